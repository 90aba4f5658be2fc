#pragma once

#include "EmailDrafts.h"

#include <QObject>

class ComposeEmailService;

// The assistant's e-mail drafts as the note screen makes them: a draft with
// files goes to the desktop portal's Email interface (the files passed as
// descriptors); without files, or when the portal does not take it within its
// time, the "mailto:" draft without files opens instead. A draft counts as
// opened only once the portal took it or a mail application took the link.
class PortalDraftOpener : public QObject, public EmailDraftOpener
{
    Q_OBJECT

public:
    explicit PortalDraftOpener(ComposeEmailService *portal = nullptr, QObject *parent = nullptr);

    QFuture<bool> openDraft(const QStringList &to, const QString &subject, const QString &body,
                            const QList<QUrl> &attachments) override;

private:
    ComposeEmailService *m_portal;
};
