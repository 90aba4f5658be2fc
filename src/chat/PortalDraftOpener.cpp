#include "PortalDraftOpener.h"

#include "platform/EmailDraftService.h"

#include <QPromise>
#include <memory>

PortalDraftOpener::PortalDraftOpener(EmailDraftService *service, QObject *parent)
    : QObject(parent), m_service(service ? *service : EmailDraftService::shared())
{
}

QFuture<bool> PortalDraftOpener::openDraft(const QStringList &to, const QString &subject, const QString &body,
                                           const QList<QUrl> &attachments)
{
    EmailDraft draft;
    for (const QString &recipient : to) {
        if (EmailDrafts::isAddress(recipient))
            draft.addresses.append(recipient);
    }
    draft.subject = subject;
    draft.body = EmailDrafts::plainBody(body);
    for (const QUrl &url : attachments) {
        if (url.isLocalFile())
            draft.files.append(url.toLocalFile());
    }
    draft.mailtoLink = EmailDrafts::mailtoUrl(to, subject, body);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_service.open(draft, this, [promise](EmailDraftService::Result result) {
        promise->addResult(result == EmailDraftService::Result::Opened);
        promise->finish();
    });
    return promise->future();
}
