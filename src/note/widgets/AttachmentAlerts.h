#pragma once

#include "editor/ChosenPicture.h"
#include "note/NoteAttachmentImports.h"
#include "shell/widgets/NoticeStrip.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// What a note screen tells of the files dropped on it: files refused (a
// drop's own refusals open a new notice, refusals its imports find later join
// the one that shows), files attached without their text, each with the
// reason (too large to read, or the reader failed), files that could not be
// attached, each with the reason (their copy failed), and files left out
// because their locked note was closed before they were in. Each names its
// files as plain text and takes in more files until it is closed. Refusals
// found by the imports come while the user may be typing, and join those of
// the drop, so each is a NoticeStrip on the screen, which takes no key. Main
// thread only.
class AttachmentAlerts
{
public:
    explicit AttachmentAlerts(NoticeStrip::Place placeNotice);

    void showRefused(const QList<NoteAttachmentImports::RefusedFile> &files, bool joinShown);
    void showUnread(const QList<NoteAttachmentImports::UnreadFile> &files);
    void showLockedOut(const QStringList &names);
    void showFailed(const QList<NoteAttachmentImports::FailedFile> &files);
    void showUnreadPictures(const QList<ChosenPicture> &pictures);
    // Everything the note's imports had to tell.
    void show(const NoteAttachmentImports::Notices &notices);

    // The notices while they show.
    NoticeStrip *refused() const;
    NoticeStrip *unread() const;
    NoticeStrip *lockedOut() const;
    NoticeStrip *failed() const;
    NoticeStrip *unreadPictures() const;

private:
    struct Listing
    {
        QPointer<NoticeStrip> notice;
        QStringList names;
    };

    void list(Listing &listing, const QString &symbol, NamedColor tint, const char *titleId, const char *messageId,
              const QStringList &names);

    NoticeStrip::Place m_placeNotice;
    QPointer<NoticeStrip> m_refused;
    QList<NoteAttachmentImports::RefusedFile> m_refusedFiles;
    Listing m_unread;
    Listing m_lockedOut;
    Listing m_failed;
    Listing m_unreadPictures;
};
