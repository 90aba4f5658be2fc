#include "ChatContextBuilder.h"

#include "AssistantSorting.h"
#include "AttachmentText.h"
#include "ChatWorkspace.h"
#include "model/Attachment.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/locale/Graphemes.h"
#include "tasks/ParsedTask.h"

namespace {

// Counts graphemes only up to limit + 1.
qsizetype lengthUpTo(const QString &text, qsizetype limit)
{
    return Graphemes::count(Graphemes::left(text, limit + 1));
}

QString folderNoteHeader(int position, const Note *note)
{
    const auto when = [](const Date &date) {
        return DateTimeFormat::withStyles(date, DateTimeFormat::Style::Short, DateTimeFormat::Style::Short);
    };
    return QString::number(position) + QStringLiteral(". ") + note->title() + QStringLiteral(" (created: ")
        + when(note->createdAt()) + QStringLiteral(" | updated: ") + when(note->updatedAt()) + u')';
}

QString taskLine(const ParsedTask &task)
{
    QString line = QStringLiteral("- [") + (task.isCompleted() ? u'x' : u' ') + QStringLiteral("] ") + task.title();
    if (task.priority() != TaskPriority::None)
        line += QStringLiteral(" @p(") + rawValue(task.priority()) + u')';
    if (task.dueDay())
        line += QStringLiteral(" @due(") + task.dueDay()->toString(QStringLiteral("yyyy-MM-dd")) + u')';
    return line;
}

} // namespace

QString ChatContextBuilder::noteText() const
{
    const Note *note = m_workspace.activeNote();
    if (!note)
        return {};
    return AttachmentText::split(note->content()).body + attachmentsSection();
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
        const std::optional<QString> tail = AttachmentText::split(note->content()).tail;
        const QString saved = tail ? tail->mid(AttachmentText::kTranscriptsMarker.size()).trimmed() : QString();
        if (!saved.isEmpty())
            parts.append(QStringLiteral("--- Transcripción guardada en la nota (texto completo) ---\n") + saved);
    }
    QString text = parts.join(QStringLiteral("\n\n"));
    if (maxCharacters && lengthUpTo(text, *maxCharacters) > *maxCharacters)
        text = Graphemes::left(text, *maxCharacters)
            + QStringLiteral("\n…[transcripción recortada por longitud — pide una parte concreta si necesitas más]");
    return text;
}

ChatContextBuilder::FolderSection ChatContextBuilder::folderSection(bool force) const
{
    const Note *panelNote = m_workspace.panelNote();
    if (!force && !m_workspace.isFolderMode())
        return {};
    const std::optional<QUuid> folderId = m_workspace.scopeFolderId();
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
        if (note->folderId() == folderId && (!panelNote || note->id() != panelNote->id()))
            members.append(note);
    }
    QStringList entries;
    qsizetype used = 0;
    int position = 1;
    for (const Note *note : AssistantSorting::newestUpdatedFirst(members)) {
        const QString header = folderNoteHeader(position++, note);
        if (used >= kFolderBudget) {
            entries.append(header + QStringLiteral(" — use read_note to open"));
            continue;
        }
        const QString files = AttachmentText::attachedFilesText(note);
        const QString text = AttachmentText::noteBody(note) + files;
        const qsizetype limit = std::min(kFolderBudget - used, kFolderNoteCut);
        QString shown;
        if (text.isEmpty()) {
            shown = QStringLiteral("(empty note)");
            used += 12;
        } else if (const qsizetype length = lengthUpTo(text, limit); length <= limit) {
            shown = text;
            used += length;
        } else {
            shown = Graphemes::left(text, limit) + QStringLiteral("…");
            used += limit + 1;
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
    QStringList blocks;
    for (const Note *note : AssistantSorting::newestUpdatedFirst(m_workspace.notes())) {
        const QList<ParsedTask> tasks = ParsedTask::parse(note);
        if (tasks.isEmpty())
            continue;
        QStringList lines;
        for (const ParsedTask &task : tasks)
            lines.append(taskLine(task));
        blocks.append(QStringLiteral("Note \"") + note->title() + QStringLiteral("\":\n") + lines.join(u'\n'));
    }
    return blocks.join(QStringLiteral("\n\n"));
}
