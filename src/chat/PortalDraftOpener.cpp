#include "PortalDraftOpener.h"

#include "platform/ComposeEmailService.h"

#include <QDesktopServices>

PortalDraftOpener::PortalDraftOpener(ComposeEmailService *portal, QObject *parent)
    : QObject(parent), m_portal(portal ? portal : new ComposeEmailService(QDBusConnection::sessionBus(), this))
{
}

bool PortalDraftOpener::openDraft(const QStringList &to, const QString &subject, const QString &body,
                                  const QList<QUrl> &attachments)
{
    QStringList files;
    for (const QUrl &url : attachments) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    MailtoDraftOpener mailto;
    if (files.isEmpty())
        return mailto.openDraft(to, subject, body, {});
    QStringList addresses;
    for (const QString &recipient : to) {
        if (EmailDrafts::isAddress(recipient))
            addresses.append(recipient);
    }
    const QUrl link = MailtoDraftOpener::mailtoUrl(to, subject, EmailDrafts::plainBody(body));
    m_portal->compose(addresses, subject, EmailDrafts::plainBody(body), files, this, [link](bool accepted) {
        if (!accepted)
            QDesktopServices::openUrl(link);
    });
    return true;
}
