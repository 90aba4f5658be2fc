/*
 * Turns the assistant's draft into a request to the draft service and hands the service's answer
 * back as a future. The service calls back with its own result, which outcomeOf() translates
 * before the future finishes.
 */
#include "PortalDraftOpener.h"

#include "platform/EmailDraftService.h"

#include <QPromise>
#include <memory>

namespace {

EmailDraftOutcome outcomeOf(EmailDraftService::Result result)
{
    switch (result) {
    case EmailDraftService::Result::Opened: return EmailDraftOutcome::Opened;
    case EmailDraftService::Result::LinkOpened: return EmailDraftOutcome::LinkOpened;
    case EmailDraftService::Result::HandedOver: return EmailDraftOutcome::HandedOver;
    case EmailDraftService::Result::Cancelled: return EmailDraftOutcome::Dismissed;
    case EmailDraftService::Result::Unconfirmed: return EmailDraftOutcome::Unconfirmed;
    case EmailDraftService::Result::NotOpened: break;
    }
    // Reached for NotOpened, and for a value outside the enumeration.
    return EmailDraftOutcome::NotOpened;
}

} // namespace

PortalDraftOpener::PortalDraftOpener(EmailDraftService *service, QObject *parent)
    : QObject(parent), m_service(service ? *service : EmailDraftService::shared())
{
}

QFuture<EmailDraftOutcome> PortalDraftOpener::openDraft(const QStringList &to, const QString &subject,
                                                        const QString &body, const QList<QUrl> &attachments)
{
    EmailDraft draft;
    for (const QString &recipient : to) {
        // Recipients that are no address are dropped from this list, while the link below is built
        // from the full one.
        if (EmailDrafts::isAddress(recipient))
            draft.addresses.append(recipient);
    }
    draft.subject = subject;
    draft.body = body;
    for (const QUrl &url : attachments) {
        // Files are passed on by path, so a URL that is not a local file is left out.
        if (url.isLocalFile())
            draft.files.append(url.toLocalFile());
    }
    draft.mailtoLink = EmailDrafts::mailtoUrl(to, subject, body);
    // Shared with the callback, so the promise lives on when this function has returned.
    auto promise = std::make_shared<QPromise<EmailDraftOutcome>>();
    promise->start();
    m_service.open(
        draft, this,
        [promise](EmailDraftService::Result result) {
            promise->addResult(outcomeOf(result));
            promise->finish();
        },
        EmailDraftService::Wait::UntilHandedOver);
    return promise->future();
}
