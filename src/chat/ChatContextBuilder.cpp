/*
 * Turns the workspace's notes, files, transcripts and tasks into plain text for the assistant. The
 * open note's content is divided by AttachmentText::split(): noteText() uses the body,
 * transcriptsSection() the tail, so saved transcripts do not appear twice. folderSection() spends
 * a shared character budget on the other notes, newest update first, and tasksOverview() parses
 * the tasks out of each note's content. The methods are const and hold no cache, so each call
 * reads the workspace again.
 */
#include "ChatContextBuilder.h"

#include "AssistantSorting.h"
#include "AttachmentText.h"
#include "ChatWorkspace.h"
#include "GraphemeCut.h"
#include "editor/NoteBodyFormat.h"
#include "model/Attachment.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/locale/DateTimeFormat.h"
#include "tasks/ParsedTask.h"

namespace {

QString folderNoteHeader(int position, const Note *note)
{
    const auto when = [](const Date &date) {
        return DateTimeFormat::withStyles(date, DateTimeFormat::Style::Short, DateTimeFormat::Style::Short);
    };
    return QString::number(position) + QStringLiteral(". ") + note->title() + QStringLiteral(" (created: ")
        + when(note->createdAt()) + QStringLiteral(" | updated: ") + when(note->updatedAt()) + u')';
}

// "yyyy-MM-dd" of the Gregorian calendar, without parsing a format each time.
void appendIsoDay(QString &to, const QDate &day)
{
    // Padding keeps the fixed width: 7 March 2025 becomes "2025-03-07", not "2025-3-7".
    to += QString::number(day.year()).rightJustified(4, u'0');
    to += u'-';
    to += QString::number(day.month()).rightJustified(2, u'0');
    to += u'-';
    to += QString::number(day.day()).rightJustified(2, u'0');
}

// A finished task "Call Ana" without priority, due on 7 March 2025, gives "- [x] Call Ana
// @due(2025-03-07)". When both markers are present, priority comes before the due day.
void appendTaskLine(QString &to, const ParsedTask &task)
{
    to += task.isCompleted() ? QLatin1String("- [x] ") : QLatin1String("- [ ] ");
    to += task.title();
    if (task.priority() != TaskPriority::None) {
        to += QLatin1String(" @p(");
        to += rawValue(task.priority());
        to += u')';
    }
    if (const std::optional<QDate> due = task.dueDay()) {
        to += QLatin1String(" @due(");
        appendIsoDay(to, *due);
        to += u')';
    }
}

} // namespace

QString ChatContextBuilder::noteText() const
{
    const Note *note = m_workspace.activeNote();
    if (!note)
        return {};
    // An open locked note is read through its draft, as the tools change it.
    return AttachmentText::split(m_workspace.noteText(note).value_or(QString())).body + attachmentsSection();
}

QString ChatContextBuilder::attachmentsSection() const
{
    const Note *note = m_workspace.activeNote();
    if (!note)
        return {};
    QStringList entries;
    const QList<Attachment *> attachments = note->attachments();
    for (const Attachment *attachment : attachments) {
        const QString text = AttachmentText::fileText(attachment);
        // nameAndKind() leaves its parenthesis open, so the file size and the closing one are
        // added here. A file without text gets no entry, and without entries the heading is left
        // out too.
        if (!text.isEmpty())
            entries.append(QStringLiteral("--- Attachment: ") + AttachmentText::nameAndKind(attachment)
                           + QStringLiteral(", ") + attachment->formattedFileSize() + QStringLiteral(") ---\n") + text);
    }
    if (entries.isEmpty())
        return {};
    return QStringLiteral("\n\nATTACHMENTS CONTEXT:\n") + entries.join(QStringLiteral("\n\n"));
}

QString ChatContextBuilder::transcriptsSection(std::optional<qsizetype> maxCharacters) const
{
    QStringList parts;
    if (const Note *note = m_workspace.activeNote()) {
        for (const Transcription *transcription : AssistantSorting::byStart(note->transcriptions())) {
            if (transcription->content().isEmpty())
                continue;
            parts.append(QStringLiteral("--- Transcripción (")
                         + DateTimeFormat::withSkeleton(transcription->startedAt(), QStringLiteral("dMMMjmm"))
                         + QStringLiteral(") ---\n") + transcription->content());
        }
        // The tail still begins with the marker, which is cut off by its length. A marker followed
        // by nothing but spaces therefore adds no part.
        const std::optional<QString> tail = AttachmentText::split(m_workspace.noteText(note).value_or(QString())).tail;
        const QString saved = tail ? tail->mid(NoteBodyFormat::TranscriptsMarker.size()).trimmed() : QString();
        if (!saved.isEmpty())
            parts.append(QStringLiteral("--- Transcripción guardada en la nota (texto completo) ---\n") + saved);
    }
    // Stands outside the branch for the active note, so a recording in progress is included even
    // when no note is open.
    if (const QString live = liveTranscriptPart(); !live.isEmpty())
        parts.append(live);
    QString text = parts.join(QStringLiteral("\n\n"));
    // Without a limit the text stays whole. The Spanish note comes on top of the limit, so a cut
    // result is longer than maxCharacters.
    if (maxCharacters && GraphemeCut::isLonger(text, *maxCharacters))
        text = GraphemeCut::left(text, *maxCharacters)
            + QStringLiteral("\n…[transcripción recortada por longitud — pide una parte concreta si necesitas más]");
    return text;
}

QString ChatContextBuilder::liveTranscriptPart() const
{
    const std::optional<QList<ConversationTurn>> turns = m_workspace.liveTranscript();
    if (!turns || turns->isEmpty())
        return {};
    QString part = QStringLiteral("--- Transcripción EN CURSO (en vivo) ---\n");
    // The line break goes before each turn but the first, so the part ends without one and joins
    // evenly with the others.
    for (qsizetype i = 0; i < turns->size(); ++i) {
        const ConversationTurn &turn = turns->at(i);
        if (i > 0)
            part += u'\n';
        part += u'[' + turn.speaker + QStringLiteral("]: ") + turn.text;
    }
    return part;
}

ChatContextBuilder::FolderSection ChatContextBuilder::folderSection(bool force) const
{
    const Note *panelNote = m_workspace.panelNote();
    // Outside folder mode the folder name comes back empty as well, not just the text.
    if (!force && !m_workspace.isFolderMode())
        return {};
    const std::optional<QUuid> folderId = m_workspace.scopeFolderId();
    // The "all notes" title remains when there is no scope folder or its id matches none of the
    // folders.
    FolderSection section{QString(), qtTrId("sidebar.allNotes")};
    const QList<Folder *> folders = m_workspace.folders();
    for (const Folder *folder : folders) {
        if (folderId && folder->id() == *folderId) {
            section.folderName = folder->name();
            break;
        }
    }
    QList<Note *> members;
    const QList<Note *> notes = m_workspace.notes();
    for (Note *note : notes) {
        // The panel's own note is kept out of the list, compared by id.
        if (note->folderId() == folderId && (!panelNote || note->id() != panelNote->id()))
            members.append(note);
    }
    QStringList entries;
    // Counts the characters shown so far, without headers, separators or the truncation notice.
    // With notes of 5000 characters, the first five show 4000 each plus the ellipsis, making
    // 20005; the sixth gets the remaining 3995 and brings the count to 24001; from the seventh on
    // there is just a header.
    qsizetype used = 0;
    int position = 1;
    for (const Note *note : AssistantSorting::newestUpdatedFirst(members)) {
        // The number goes up before the budget is checked, so notes listed by header alone
        // continue the numbering.
        const QString header = folderNoteHeader(position++, note);
        if (used >= kFolderBudget) {
            entries.append(header + QStringLiteral(" — use read_note to open"));
            continue;
        }
        const QString files = AttachmentText::attachedFilesText(note);
        const QString text = AttachmentText::noteBody(note) + files;
        // Stays at least 1, because a spent budget has already been handled above.
        const qsizetype limit = std::min(kFolderBudget - used, kFolderNoteCut);
        QString shown;
        if (text.isEmpty()) {
            shown = QStringLiteral("(empty note)");
            // 12 is the length of "(empty note)".
            used += 12;
        } else if (const qsizetype length = GraphemeCut::countUpTo(text, limit); length <= limit) {
            shown = text;
            used += length;
        } else {
            shown = GraphemeCut::left(text, limit) + QStringLiteral("…");
            used += limit + 1;
            // The files follow the body in the text, so a cut falls on them first; the notice
            // tells the model how to fetch them before it answers.
            if (!files.isEmpty())
                shown += QStringLiteral("\n[NOTE TRUNCATED — this note has attached files; call read_note(\"")
                    + note->title()
                    + QStringLiteral("\") to get the COMPLETE note and the full text of its attachments before "
                                     "answering about file contents.]");
        }
        entries.append(header + u'\n' + shown);
    }
    section.text = entries.join(QStringLiteral("\n\n---\n\n"));
    return section;
}

QString ChatContextBuilder::tasksOverview() const
{
    QString overview;
    QList<ParsedTask> tasks;
    for (const Note *note : AssistantSorting::newestUpdatedFirst(m_workspace.notes())) {
        // parseAppending() adds to the list it is given. Without the clearing, a note would repeat
        // the tasks of the notes before it.
        tasks.clear();
        ParsedTask::parseAppending(note->content(), note->id(), tasks);
        if (tasks.isEmpty())
            continue;
        if (!overview.isEmpty())
            overview += QLatin1String("\n\n");
        overview += QLatin1String("Note \"");
        overview += note->title();
        overview += QLatin1String("\":");
        for (const ParsedTask &task : std::as_const(tasks)) {
            overview += u'\n';
            appendTaskLine(overview, task);
        }
    }
    return overview;
}
