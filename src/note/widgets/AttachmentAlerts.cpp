/*
 * Turns reports about a note's files into notice strips, adding to a strip that still shows
 * instead of opening a second one. Each kind keeps a weak pointer to its strip beside the files
 * listed in it; a null pointer means the strip is gone and the next report starts afresh. Refusals
 * have their own path because they can replace the shown strip and their message is worded from
 * the whole list, while the other kinds share list().
 */
#include "AttachmentAlerts.h"

AttachmentAlerts::AttachmentAlerts(NoticeStrip::Place placeNotice) : m_placeNotice(std::move(placeNotice)) {}

void AttachmentAlerts::showRefused(const QList<NoteAttachmentImports::RefusedFile> &files, bool joinShown)
{
    // An empty report must not open an empty notice, and without a place function there is nowhere
    // to put one.
    if (files.isEmpty() || !m_placeNotice)
        return;
    // With "a" showing, refusing "b" with joinShown lists a and b; refusing "c" without it
    // dismisses that strip and lists c alone.
    if (!joinShown || !m_refused) {
        if (m_refused)
            m_refused->dismiss();
        m_refusedFiles.clear();
        m_refused = new NoticeStrip(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
                                    qtTrId("attachment.unsupported.title"), QString());
        m_refused->addButton(qtTrId("action.ok"), QStringLiteral("attachmentNoticeOk"));
        m_placeNotice(m_refused);
    }
    m_refusedFiles << files;
    // The message is made anew from all files so far, not appended to.
    m_refused->setText(NoteAttachmentImports::refusalMessage(m_refusedFiles));
}

void AttachmentAlerts::list(Listing &listing, const QString &symbol, NamedColor tint, const char *titleId,
                            const char *messageId, const QStringList &names)
{
    if (names.isEmpty() || !m_placeNotice)
        return;
    // Names are cleared when a strip opens, since nothing here hears of one closing; otherwise
    // files the user has already dismissed would come back.
    if (!listing.notice) {
        listing.names.clear();
        listing.notice = new NoticeStrip(symbol, tint, qtTrId(titleId), QString());
        listing.notice->addButton(qtTrId("action.ok"), QStringLiteral("attachmentNoticeOk"));
        m_placeNotice(listing.notice);
    }
    listing.names << names;
    listing.notice->setText(qtTrId(messageId) + QLatin1Char('\n') + listing.names.join(QLatin1Char('\n')));
}

namespace {

// One line a file: its name and the reason, as lineId words them.
QStringList reasonLines(const QList<NoteAttachmentImports::FileReason> &files, const char *lineId)
{
    QStringList lines;
    // The two-argument arg() fills both places in one pass, so a file name that itself contains
    // "%2" stays as it is. The text of lineId takes the name first, then the reason.
    for (const NoteAttachmentImports::FileReason &file : files)
        lines << qtTrId(lineId).arg(file.fileName, file.reason);
    return lines;
}

} // namespace

void AttachmentAlerts::showUnread(const QList<NoteAttachmentImports::UnreadFile> &files)
{
    // QT_TRID_NOOP only marks the ids for translation; the lookup happens in list() and
    // reasonLines(), in the language then in use.
    list(m_unread, QStringLiteral("exclamationmark.circle.fill"), NamedColor::SystemBlue,
         QT_TRID_NOOP("attachments.unread.title"), QT_TRID_NOOP("attachments.unread.message"),
         reasonLines(files, QT_TRID_NOOP("attachments.unread.file")));
}

void AttachmentAlerts::showLockedOut(const QStringList &names)
{
    list(m_lockedOut, QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
         QT_TRID_NOOP("attachments.noteLocked.title"), QT_TRID_NOOP("attachments.noteLocked.message"), names);
}

void AttachmentAlerts::showFailed(const QList<NoteAttachmentImports::FailedFile> &files)
{
    list(m_failed, QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
         QT_TRID_NOOP("attachments.failed.title"), QT_TRID_NOOP("attachments.failed.message"),
         reasonLines(files, QT_TRID_NOOP("attachments.failed.file")));
}

void AttachmentAlerts::showUnreadPictures(const QList<ChosenPicture> &pictures)
{
    // Words its lines like unread attachments but keeps a listing of its own, so pictures and
    // files do not mix in one strip.
    QStringList lines;
    for (const ChosenPicture &picture : pictures)
        lines << qtTrId("attachments.unread.file").arg(picture.fileName, picture.problem);
    list(m_unreadPictures, QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange,
         QT_TRID_NOOP("pictures.unread.title"), QT_TRID_NOOP("pictures.unread.message"), lines);
}

void AttachmentAlerts::show(const NoteAttachmentImports::Notices &notices)
{
    // Refusals join because they may follow those of the drop itself. Kinds with no files return
    // early and open nothing.
    showRefused(notices.refusedFiles, true);
    showUnread(notices.unreadFiles);
    showLockedOut(notices.lockedOutFiles);
    showFailed(notices.failedFiles);
}

NoticeStrip *AttachmentAlerts::refused() const
{
    // Null again once the strip has been destroyed, as with the getters below.
    return m_refused;
}

NoticeStrip *AttachmentAlerts::unread() const
{
    return m_unread.notice;
}

NoticeStrip *AttachmentAlerts::lockedOut() const
{
    return m_lockedOut.notice;
}

NoticeStrip *AttachmentAlerts::failed() const
{
    return m_failed.notice;
}

NoticeStrip *AttachmentAlerts::unreadPictures() const
{
    return m_unreadPictures.notice;
}
