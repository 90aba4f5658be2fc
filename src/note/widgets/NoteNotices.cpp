/*
 * Turns the outcomes of a note's slow work into notice strips, with one tracked pointer for each
 * kind. The public methods only choose the texts and the pointer; replace() dismisses the old
 * strip, builds the new one and hands it to the place callback. The pointers are QPointers, so
 * they read null once a strip is destroyed.
 */
#include "NoteNotices.h"

#include "note/MarkdownSharing.h"

#include <QStringList>

NoteNotices::NoteNotices(NoticeStrip::Place place) : m_place(std::move(place)) {}

void NoteNotices::replace(QPointer<NoticeStrip> &shown, const QString &title, const QString &text,
                          const QString &objectName)
{
    // The old strip has to go before the pointer is overwritten, as no other handle to it is kept
    // here.
    if (shown)
        shown->dismiss();
    shown = new NoticeStrip(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange, title, text);
    shown->setObjectName(objectName);
    shown->addButton(qtTrId("action.ok"), objectName + QStringLiteral("Ok"));
    if (m_place)
        m_place(shown);
}

void NoteNotices::showSummaryFailure(const QString &message)
{
    replace(m_summary, qtTrId("summary.error.title"), message.isEmpty() ? qtTrId("summary.error.message") : message,
            QStringLiteral("summaryFailedNotice"));
}

void NoteNotices::showEmailFailure(const QString &title, const QString &message)
{
    replace(m_email, title, message, QStringLiteral("emailDraftNotice"));
}

void NoteNotices::showEmailPartial(bool bodyCut, bool withoutFiles)
{
    QStringList lines;
    if (bodyCut)
        lines.append(qtTrId("note.emailDraftPartial.bodyCut", MarkdownSharing::MailBodyLimit));
    if (withoutFiles)
        lines.append(qtTrId("note.emailDraftPartial.withoutFiles"));
    // Goes through the same pointer as a failed draft, so either notice replaces the other. With
    // both flags set the text has two lines, the cut body first.
    showEmailFailure(qtTrId("note.emailDraftPartial.title"), lines.join(QLatin1Char('\n')));
}

void NoteNotices::showExportFailure(const QString &fileName, const QString &reason)
{
    QString text = qtTrId("note.exportFailed.message").arg(fileName);
    // Appended after arg() has run, so a percent sign in the reason is never taken for a
    // placeholder.
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    replace(m_export, qtTrId("note.exportFailed.title"), text, QStringLiteral("exportFailedNotice"));
}

void NoteNotices::showFileNotOpened(const QString &fileName, bool noApplication)
{
    replace(
        m_file, qtTrId(noApplication ? "note.fileNotOpened.noApplication.title" : "note.fileNotOpened.title"),
        qtTrId(noApplication ? "note.fileNotOpened.noApplication.message" : "note.fileNotOpened.message").arg(fileName),
        QStringLiteral("fileNotOpenedNotice"));
}
