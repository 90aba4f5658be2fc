#pragma once

#include "note/NoteAttachmentImports.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QMessageBox;
class QWidget;

// The alerts of a note screen about the files dropped on it: files refused
// (a drop's own refusals open a new alert, refusals its imports find later
// join the one that shows), files attached without their text, each with the
// reason (too large to read, or the reader failed), files that could not be
// attached, each with the reason (their copy failed), and files left out
// because their locked note was closed before they were in. Each alert names
// its files as plain text and takes in more files until it is closed. Main
// thread only.
class AttachmentAlerts
{
public:
    explicit AttachmentAlerts(QWidget *parent);

    void showRefused(const QList<NoteAttachmentImports::RefusedFile> &files, bool joinShown);
    void showUnread(const QList<NoteAttachmentImports::UnreadFile> &files);
    void showLockedOut(const QStringList &names);
    void showFailed(const QList<NoteAttachmentImports::FailedFile> &files);
    // Everything the note's imports had to tell.
    void show(const NoteAttachmentImports::Notices &notices);

    // The alerts while they show.
    QMessageBox *refused() const;
    QMessageBox *unread() const;
    QMessageBox *lockedOut() const;
    QMessageBox *failed() const;

private:
    struct Listing
    {
        QPointer<QMessageBox> alert;
        QStringList names;
    };

    QMessageBox *open(int icon, const char *titleId);
    void list(Listing &listing, int icon, const char *titleId, const char *messageId, const QStringList &names);

    QWidget *m_parent;
    QPointer<QMessageBox> m_refused;
    QList<NoteAttachmentImports::RefusedFile> m_refusedFiles;
    Listing m_unread;
    Listing m_lockedOut;
    Listing m_failed;
};
