#include "EmailDraftService.h"

#include "ComposeEmailService.h"
#include "EmailLog.h"
#include "MailtoLauncher.h"

#include <QPointer>
#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcEmail, "quillet.email")

EmailDraftService &EmailDraftService::shared()
{
    static EmailDraftService instance(QDBusConnection::sessionBus());
    return instance;
}

EmailDraftService::EmailDraftService(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_portal(new ComposeEmailService(bus, this)), m_launcher(new MailtoLauncher(this))
{
}

void EmailDraftService::open(const EmailDraft &draft, QObject *context, std::function<void(Result)> done, Wait wait)
{
    const QPointer<QObject> receiver(context);
    const auto told = std::make_shared<bool>(false);
    const auto tell = [receiver, told, done = std::move(done)](Result result) {
        if (!std::exchange(*told, true) && receiver && done)
            done(result);
    };
    const auto finish = [this, tell](Result result) {
        tell(result);
        Q_EMIT draftEnded(result);
    };
    const QUrl link = draft.mailtoLink;
    const auto openLink = [this, link, finish] {
        m_launcher->open(link, this,
                         [finish](bool opened) { finish(opened ? Result::LinkOpened : Result::NotOpened); });
    };
    if (draft.files.isEmpty()) {
        openLink();
        return;
    }
    const auto handedOver = [tell, wait] {
        if (wait == Wait::UntilHandedOver)
            tell(Result::HandedOver);
    };
    m_portal->compose(draft.addresses, draft.subject, draft.body, draft.files, this, handedOver,
                      [finish, openLink](ComposeEmailService::Outcome outcome) {
                          switch (outcome) {
                          case ComposeEmailService::Outcome::Shown: finish(Result::Opened); break;
                          case ComposeEmailService::Outcome::Cancelled: finish(Result::Cancelled); break;
                          case ComposeEmailService::Outcome::NotShown: openLink(); break;
                          case ComposeEmailService::Outcome::Unconfirmed: finish(Result::Unconfirmed); break;
                          }
                      });
}
