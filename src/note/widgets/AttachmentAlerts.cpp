#include "AttachmentAlerts.h"

#include <QMessageBox>

AttachmentAlerts::AttachmentAlerts(QWidget *parent) : m_parent(parent) {}

QMessageBox *AttachmentAlerts::open(int icon, const char *titleId)
{
    auto *alert = new QMessageBox(QMessageBox::Icon(icon), qtTrId(titleId), QString(), QMessageBox::Ok, m_parent);
    // File names are shown as they are, never as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return alert;
}

void AttachmentAlerts::showRefused(const QList<NoteAttachmentImports::RefusedFile> &files, bool joinShown)
{
    if (files.isEmpty())
        return;
    if (!joinShown || !m_refused) {
        delete m_refused.data();
        m_refusedFiles.clear();
        m_refused = open(QMessageBox::Warning, QT_TRID_NOOP("attachment.unsupported.title"));
    }
    m_refusedFiles << files;
    m_refused->setText(NoteAttachmentImports::refusalMessage(m_refusedFiles));
}

void AttachmentAlerts::list(Listing &listing, int icon, const char *titleId, const char *messageId,
                            const QStringList &names)
{
    if (names.isEmpty())
        return;
    if (!listing.alert) {
        listing.names.clear();
        listing.alert = open(icon, titleId);
    }
    listing.names << names;
    listing.alert->setText(qtTrId(messageId) + QLatin1Char('\n') + listing.names.join(QLatin1Char('\n')));
}

void AttachmentAlerts::showUnread(const QList<NoteAttachmentImports::UnreadFile> &files)
{
    QStringList lines;
    for (const NoteAttachmentImports::UnreadFile &file : files)
        lines << qtTrId("attachments.unread.file").arg(file.fileName, file.reason);
    list(m_unread, QMessageBox::Information, QT_TRID_NOOP("attachments.unread.title"),
         QT_TRID_NOOP("attachments.unread.message"), lines);
}

void AttachmentAlerts::showLockedOut(const QStringList &names)
{
    list(m_lockedOut, QMessageBox::Warning, QT_TRID_NOOP("attachments.noteLocked.title"),
         QT_TRID_NOOP("attachments.noteLocked.message"), names);
}

void AttachmentAlerts::showFailed(const QList<NoteAttachmentImports::FailedFile> &files)
{
    QStringList lines;
    for (const NoteAttachmentImports::FailedFile &file : files)
        lines << qtTrId("attachments.failed.file").arg(file.fileName, file.reason);
    list(m_failed, QMessageBox::Warning, QT_TRID_NOOP("attachments.failed.title"),
         QT_TRID_NOOP("attachments.failed.message"), lines);
}

void AttachmentAlerts::show(const NoteAttachmentImports::Notices &notices)
{
    showRefused(notices.refusedFiles, true);
    showUnread(notices.unreadFiles);
    showLockedOut(notices.lockedOutFiles);
    showFailed(notices.failedFiles);
}

QMessageBox *AttachmentAlerts::refused() const
{
    return m_refused;
}

QMessageBox *AttachmentAlerts::unread() const
{
    return m_unread.alert;
}

QMessageBox *AttachmentAlerts::lockedOut() const
{
    return m_lockedOut.alert;
}

QMessageBox *AttachmentAlerts::failed() const
{
    return m_failed.alert;
}
