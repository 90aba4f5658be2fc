#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

class Note;

// Opening an e-mail draft in the user's mail application; Quillet never
// sends mail. The assistant calls it through this interface, so tests and
// other openers (the desktop portal) can stand in.
class EmailDraftOpener
{
public:
    virtual ~EmailDraftOpener() = default;
    // True once a draft was handed to the mail application, false when
    // nothing could take it. Answered on the main thread.
    virtual QFuture<bool> openDraft(const QStringList &to, const QString &subject, const QString &body,
                                    const QList<QUrl> &attachments) = 0;
};

namespace EmailDrafts {

// Every address in text, in order; a later spelling differing only in case is dropped.
QStringList emailAddresses(const QString &text);
// The "mailto:" draft: recipients that are no plain address are dropped, the
// body becomes plain text (HTML read with resource loading off) cut at 6000
// characters, and every character of subject and body arrives as written.
QUrl mailtoUrl(const QStringList &to, const QString &subject, const QString &body);
// Whether the whole text is one plain address.
bool isAddress(const QString &text);
// The pieces between commas, semicolons and spaces, trimmed, empty ones dropped.
QStringList splitRecipients(const QString &text);
// The UUIDs of "{{img:" or "{{attachment:" markers, in order.
QList<QUuid> markerIds(const QString &text, const QString &prefix);
// The files a note's markers name that exist on disk, each once: its images
// (inside "NoteImages/") in marker order, then its attachments (inside
// "Attachments/"). Records no marker names are left out.
QList<QUrl> attachmentFileURLs(const Note &note);
// HTML (a document, or a fragment) as plain text; plain text stays as it is.
QString plainBody(const QString &body);

} // namespace EmailDrafts
