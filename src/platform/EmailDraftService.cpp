#include "EmailDraftService.h"

#include "ComposeEmailService.h"
#include "MailtoLauncher.h"

#include <QPointer>

EmailDraftService &EmailDraftService::shared()
{
    static EmailDraftService instance(QDBusConnection::sessionBus());
    return instance;
}

EmailDraftService::EmailDraftService(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_portal(new ComposeEmailService(bus, this)), m_launcher(new MailtoLauncher(this))
{
}

void EmailDraftService::open(const EmailDraft &draft, QObject *context, std::function<void(Result)> done)
{
    const QPointer<QObject> receiver(context);
    const auto finish = [receiver, done = std::move(done)](Result result) {
        if (receiver && done)
            done(result);
    };
    const QUrl link = draft.mailtoLink;
    const auto openLink = [this, link, finish] {
        m_launcher->open(link, this, [finish](bool opened) { finish(opened ? Result::Opened : Result::Failed); });
    };
    if (draft.files.isEmpty()) {
        openLink();
        return;
    }
    m_portal->compose(draft.addresses, draft.subject, draft.body, draft.files, this,
                      [finish, openLink](ComposeEmailService::Outcome outcome) {
                          switch (outcome) {
                          case ComposeEmailService::Outcome::Shown: finish(Result::Opened); break;
                          case ComposeEmailService::Outcome::Cancelled: finish(Result::Cancelled); break;
                          case ComposeEmailService::Outcome::Failed: openLink(); break;
                          case ComposeEmailService::Outcome::NoAnswer:
                              // The portal's dialog may still show the draft: a link would make a second one.
                              finish(Result::Failed);
                              break;
                          }
                      });
}
