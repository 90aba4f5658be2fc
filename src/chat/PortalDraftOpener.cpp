#include "PortalDraftOpener.h"

#include "platform/ComposeEmailService.h"

#include <QPromise>
#include <memory>

PortalDraftOpener::PortalDraftOpener(ComposeEmailService *portal, QObject *parent)
    : QObject(parent), m_portal(portal ? portal : new ComposeEmailService(QDBusConnection::sessionBus(), this))
{
}

QFuture<bool> PortalDraftOpener::openDraft(const QStringList &to, const QString &subject, const QString &body,
                                           const QList<QUrl> &attachments)
{
    QStringList files;
    for (const QUrl &url : attachments) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    if (files.isEmpty())
        return MailtoDraftOpener().openDraft(to, subject, body, {});
    QStringList addresses;
    for (const QString &recipient : to) {
        if (EmailDrafts::isAddress(recipient))
            addresses.append(recipient);
    }
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_portal->compose(addresses, subject, EmailDrafts::plainBody(body), files, this,
                      [promise, to, subject, body](bool accepted) {
                          promise->addResult(accepted || MailtoDraftOpener::openLink(to, subject, body));
                          promise->finish();
                      });
    return promise->future();
}
