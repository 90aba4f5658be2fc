#pragma once

#include "chat/EmailDrafts.h"

// Records the drafts it is asked to open; answers as told.
class FakeEmailOpener : public EmailDraftOpener
{
public:
    struct Draft
    {
        QStringList to;
        QString subject;
        QString body;
        QList<QUrl> attachments;
    };

    QFuture<EmailDraftOutcome> openDraft(const QStringList &to, const QString &subject, const QString &body,
                                         const QList<QUrl> &attachments) override
    {
        drafts.append({to, subject, body, attachments});
        return QtFuture::makeReadyFuture(opens ? outcome : EmailDraftOutcome::NotOpened);
    }

    QList<Draft> drafts;
    bool opens = true;
    // How it opens, when it does.
    EmailDraftOutcome outcome = EmailDraftOutcome::Opened;
};
