#pragma once

#include "EmailDrafts.h"

#include <QObject>

class EmailDraftService;

// The assistant's e-mail drafts, opened by the application's one draft
// service as the note screen's are: a draft with files through the desktop
// portal (the files passed as descriptors); without files, or when the portal
// does not show it, the "mailto:" draft without files. The assistant's turn
// waits for the portal to take the draft, not for the user's mail client:
// once the portal has it, the draft counts as handed over.
class PortalDraftOpener : public QObject, public EmailDraftOpener
{
    Q_OBJECT

public:
    // The shared draft service unless another is given.
    explicit PortalDraftOpener(EmailDraftService *service = nullptr, QObject *parent = nullptr);

    QFuture<EmailDraftOutcome> openDraft(const QStringList &to, const QString &subject, const QString &body,
                                         const QList<QUrl> &attachments) override;

private:
    EmailDraftService &m_service;
};
