#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

class Note;

// What became of a draft by the time the assistant's turn goes on.
enum class EmailDraftOutcome {
    Opened,      // the mail application shows it, with its files
    LinkOpened,  // the mail application took it as a "mailto:" link: without files, the body perhaps cut
    HandedOver,  // the desktop's e-mail service has it; the user's mail application is not waited for
    Dismissed,   // the user dismissed it
    NotOpened,   // nothing could take it
    Unconfirmed, // the desktop's e-mail service had it but stopped before it said whether it shows it
};

// Opening an e-mail draft in the user's mail application; Quillet never
// sends mail. The assistant calls it through this interface, so tests and
// other openers (the desktop portal) can stand in.
class EmailDraftOpener
{
public:
    virtual ~EmailDraftOpener() = default;
    // The draft's outcome, answered on the main thread without waiting on the
    // user. body is plain text.
    virtual QFuture<EmailDraftOutcome> openDraft(const QStringList &to, const QString &subject, const QString &body,
                                                 const QList<QUrl> &attachments) = 0;
};

namespace EmailDrafts {

// Every address in text, in order; a later spelling differing only in case is dropped.
QStringList emailAddresses(const QString &text);
// The "mailto:" draft: recipients that are no plain address are dropped, the
// plain body is cut at MarkdownSharing::MailBodyLimit characters, and every
// character of subject and body arrives as written.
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
// A body the assistant wrote: HTML (a document, or a fragment) as plain text,
// read with resource loading off; plain text stays as it is.
QString plainBody(const QString &body);
// A note's own text (Markdown) as the plain body of its draft; never read as HTML.
QString plainNoteBody(const QString &markdown);

} // namespace EmailDrafts
