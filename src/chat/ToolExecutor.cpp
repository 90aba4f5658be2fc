/*
 * Carries out the assistant's tool calls on notes, tasks and folders. A call is looked up by name
 * in a table of member functions; the chosen one reads its arguments, acts through the workspace,
 * appends lines to the results and returns an outcome telling a change, a read, a refusal or
 * nothing done. Text edits split a note into body and trailing transcripts, change the body and
 * meet again in writeContent, which saves. Sealed notes are refused before any edit. Deleting a
 * note only records it and asks for confirmation, and an e-mail draft is answered later through a
 * future.
 */
#include "ToolExecutor.h"

#include "AssistantSorting.h"
#include "AttachmentText.h"
#include "ChatWorkspace.h"
#include "EmailDrafts.h"
#include "NoteListings.h"
#include "TaskLineEditing.h"
#include "TaskListing.h"
#include "ToolTexts.h"
#include "editor/NoteBodyFormat.h"
#include "model/Attachment.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/MarkdownSharing.h"
#include "platform/FutureResult.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "tasks/NoteTaskSync.h"
#include "tasks/ParsedTask.h"
#include "tasks/TaskLine.h"

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>

// The category starts at warning level, so the debug line in createTask is silent unless logging
// rules turn it on.
Q_LOGGING_CATEGORY(lcChatTools, "quillet.chat.tools", QtWarningMsg)

namespace {

// Both key lists are read by ToolArguments::first, so the order is the precedence: a filled
// "task_title" wins over "title".
const QStringList kTaskKeys{QStringLiteral("task_title"), QStringLiteral("title"), QStringLiteral("name"),
                            QStringLiteral("task")};
const QStringList kDateKeys{QStringLiteral("due_date"), QStringLiteral("due"), QStringLiteral("date"),
                            QStringLiteral("dueDate")};

QString arg(const char *key)
{
    return QString::fromLatin1(key);
}

// What a due-date value asks for: a day, a removal, or nothing understood.
struct DueChange
{
    std::optional<Date> due;
    bool refused = false;
};

// An absent value counts as a removal too. Callers read it with ToolArguments::first, which gives
// nothing for a blank text, so an empty date argument also removes the date.
bool isRemoval(const std::optional<QString> &value)
{
    static const QStringList removals{QStringLiteral("none"),    QStringLiteral("remove"),  QStringLiteral("clear"),
                                      QStringLiteral("null"),    QStringLiteral("quitar"),  QStringLiteral("sin fecha"),
                                      QStringLiteral("ninguna"), QStringLiteral("ninguno"), QStringLiteral("sin")};
    return !value || removals.contains(TaskLineEditing::trimmedSpaces(value->toLower()));
}

// A value that names no real day is refused, never taken for a removal.
DueChange dueChangeFrom(const std::optional<QString> &value, const QDate &today)
{
    // Three results are possible: no date and not refused means remove, no date and refused means
    // the text was not understood, and a date means set it. The removal words have to be tested
    // first, because normalizedDueDate gives nothing for "none" and the value would be refused.
    if (isRemoval(value))
        return {};
    const std::optional<QString> iso = ToolArguments::normalizedDueDate(value, today);
    const QDate day = iso ? QDate::fromString(*iso, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!day.isValid())
        return {std::nullopt, true};
    // The day is stored as its local midnight; updateTaskDueDate turns it back into a local day.
    return {Date::fromDateTime(day.startOfDay()), false};
}

QString withoutTrailingSpace(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Joins a body and the transcripts after it. The body's trailing blank lines
// are dropped first, so that repeated edits do not push the transcripts down,
// and a code fence it leaves open is closed, so that the marker stays one. A
// marker written in the body is the body's text.
QString withTail(const QString &body, const std::optional<QString> &tail)
{
    const QString stored = NoteBodyFormat::storedBody(body);
    return tail ? NoteBodyFormat::withClosedFence(withoutTrailingSpace(stored)) + QStringLiteral("\n\n") + *tail
                : stored;
}

} // namespace

// Pairs a task with the note it was parsed from. The task's line index holds only as long as that
// note's text stays unchanged, so a found task is used at once and not kept.
struct ToolExecutor::FoundTask
{
    Note *note;
    ParsedTask task;
};

ToolExecutor::ToolExecutor(ChatWorkspace &workspace, EmailDraftOpener &email, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_email(email)
{
}

// This list is separate from the table in execute; a tool added there is not an information tool
// until it is named here as well.
bool ToolExecutor::isInformationTool(const QString &name)
{
    static const QStringList names{QStringLiteral("read_note"), QStringLiteral("list_notes"),
                                   QStringLiteral("search_notes"), QStringLiteral("list_tasks"),
                                   QStringLiteral("list_calendar_events")};
    return names.contains(name);
}

// All tools in the table share one signature, so adding one takes a member function and an entry
// here. E-mail drafts are not among them, since createEmailDraft returns a future instead of an
// outcome.
ToolOutcome ToolExecutor::execute(const QString &name, const ToolArgumentMap &arguments, QStringList &results)
{
    static const QHash<QString, Tool> tools{
        {QStringLiteral("mark_task_complete"), &ToolExecutor::markTaskComplete},
        {QStringLiteral("mark_task_incomplete"), &ToolExecutor::markTaskIncomplete},
        {QStringLiteral("update_task_priority"), &ToolExecutor::updateTaskPriority},
        {QStringLiteral("update_task_due_date"), &ToolExecutor::updateTaskDueDate},
        {QStringLiteral("create_task"), &ToolExecutor::createTask},
        {QStringLiteral("delete_task"), &ToolExecutor::deleteTask},
        {QStringLiteral("append_to_note"), &ToolExecutor::appendToNote},
        {QStringLiteral("update_note_title"), &ToolExecutor::updateNoteTitle},
        {QStringLiteral("replace_note_content"), &ToolExecutor::replaceNoteContent},
        {QStringLiteral("find_and_replace"), &ToolExecutor::findAndReplace},
        {QStringLiteral("create_note"), &ToolExecutor::createNote},
        {QStringLiteral("create_folder"), &ToolExecutor::createFolder},
        {QStringLiteral("move_note_to_folder"), &ToolExecutor::moveNoteToFolder},
        {QStringLiteral("rename_folder"), &ToolExecutor::renameFolder},
        {QStringLiteral("open_note"), &ToolExecutor::openNote},
        {QStringLiteral("list_folders"), &ToolExecutor::listFolders},
        {QStringLiteral("open_folder"), &ToolExecutor::openFolder},
        {QStringLiteral("delete_note"), &ToolExecutor::deleteNote},
        {QStringLiteral("read_note"), &ToolExecutor::readNote},
        {QStringLiteral("replace_other_note_content"), &ToolExecutor::replaceOtherNoteContent},
        {QStringLiteral("list_notes"), &ToolExecutor::listNotes},
        {QStringLiteral("search_notes"), &ToolExecutor::searchNotes},
        {QStringLiteral("list_tasks"), &ToolExecutor::listTasks},
    };
    const Tool tool = tools.value(name);
    // For an unknown name value() gives a null member pointer, and the call ends as Nothing
    // without a result line.
    return tool ? (this->*tool)(arguments, results) : ToolOutcome::Nothing;
}

// A note whose text cannot be read gives an empty body here, the same as an empty note. Editing
// methods therefore check for a sealed note before they build new text from this.
AttachmentText::Split ToolExecutor::partsOf(const Note *note) const
{
    return AttachmentText::split(m_workspace.noteText(note).value_or(QString()));
}

QString ToolExecutor::body() const
{
    return partsOf(m_workspace.activeNote()).body;
}

QStringList ToolExecutor::bodyLines() const
{
    return body().split(u'\n');
}

// Takes the body alone, without transcripts: the tail is read again from the note's current text
// and joined on. Passing the full text would put the transcripts in twice. Without an active note
// nothing happens.
void ToolExecutor::setBody(const QString &newBody, QStringList *results)
{
    Note *note = m_workspace.activeNote();
    if (!note)
        return;
    writeContent(note, withTail(TaskLineEditing::normalizeChecklist(newBody), partsOf(note).tail), results);
}

// Every change of a note's text goes through here: an open locked note takes it into its draft, sealed at once;
// no tool drops an attached file's marker (which would have the next save delete the file): lost markers go
// back at the end of the body and results says so. Callers refuse sealed notes first (refusesSealed).
void ToolExecutor::writeContent(Note *note, const QString &content, QStringList *results)
{
    const std::optional<QString> current = m_workspace.noteText(note);
    // No readable text means there is nothing to compare markers with, so the note stays as it is.
    // The caller is not told, which is why the sealed check has to come before this call.
    if (!current)
        return;
    qsizetype added = 0;
    // The current text is passed along with the new one so that markers lost between the two can
    // be found and counted in added.
    m_workspace.setNoteText(note, AttachmentText::keepingAttachmentMarkers(note, *current, content, &added));
    note->setUpdatedAt(m_workspace.nowDate());
    m_workspace.save();
    // The extra line is written only when markers were put back and the caller passed a list.
    // Callers that pass one append their own result first where this line should follow it.
    if (added > 0 && results)
        results->append(ToolTexts::countedLine("chat.tool.attachmentsKept", int(added), {}));
}

// Returns true when the caller has to stop; the line for the user has then been added already.
bool ToolExecutor::refusesSealed(const Note *note, QStringList &results) const
{
    if (!m_workspace.isSealed(note))
        return false;
    results.append(ToolTexts::line("chat.tool.noteLocked", {note->title()}));
    return true;
}

// An empty return means go on. Otherwise the caller returns the value as it is: Nothing without an
// active note, Refused with a result line when the note is sealed. After an empty return the
// active note is not null.
std::optional<ToolOutcome> ToolExecutor::stopsAtActiveNote(QStringList &results) const
{
    const Note *note = m_workspace.activeNote();
    if (!note)
        return ToolOutcome::Nothing;
    if (refusesSealed(note, results))
        return ToolOutcome::Refused;
    return std::nullopt;
}

// Needed by tools that look a task up with findTask. That search passes over a sealed active note
// and goes on to the other notes, so without this stop a similar task elsewhere could be changed
// while the user is looking at the sealed one. In the tasks view no single note is meant, and the
// search may range over all of them.
bool ToolExecutor::refusesSealedActiveNote(QStringList &results) const
{
    return !m_workspace.isTasksView() && refusesSealed(m_workspace.activeNote(), results);
}

// A failed search proves nothing about notes whose text could not be searched. With sealed notes
// present the answer is a refusal that lists their titles; only without them is it Nothing.
ToolOutcome ToolExecutor::taskNotFoundBeyondSealed(QStringList &results) const
{
    QStringList sealed;
    const QList<Note *> notes = m_workspace.notes();
    for (const Note *note : notes) {
        if (m_workspace.isSealed(note))
            sealed.append(ToolTexts::line("chat.tool.quotedTitle", {note->title()}));
    }
    if (sealed.isEmpty())
        return ToolOutcome::Nothing;
    results.append(
        ToolTexts::countedLine("chat.tool.tasksLocked", int(sealed.size()), {sealed.join(QStringLiteral(", "))}));
    return ToolOutcome::Refused;
}

// For a locked note, even one that is open at the moment, the line carries only the note's title.
// Task titles and search texts in values stay out of the results that way. The note may be null,
// as when createTask makes a new one.
QString ToolExecutor::lineAbout(const Note *note, const char *key, const QStringList &values, const char *lockedKey)
{
    if (note && note->isLocked())
        return ToolTexts::line(lockedKey, {note->title()});
    return ToolTexts::line(key, values);
}

// A task's line rewritten in its note's text (the task was read from that text).
void ToolExecutor::rewriteTaskLine(const FoundTask &found, const std::function<QString(const QString &)> &rewrite,
                                   QStringList *results)
{
    // The line index counts from the start of the whole text, transcripts included, so the split
    // is made on noteText and not on body(). The result goes straight to writeContent for the same
    // reason.
    QStringList lines = m_workspace.noteText(found.note).value_or(QString()).split(u'\n');
    const int index = found.task.lineIndex();
    // An index outside the text leaves the note untouched.
    if (index < 0 || index >= lines.size())
        return;
    lines[index] = rewrite(lines.at(index));
    writeContent(found.note, lines.join(u'\n'), results);
}

// Looks in the active note first, then in the others, newest update first. Inside a note an equal
// title wins over a partial one, but a partial match in the active note wins over an equal title
// in another note.
std::optional<ToolExecutor::FoundTask> ToolExecutor::findTask(const std::optional<QString> &title) const
{
    if (!title)
        return std::nullopt;
    const QString query = TaskLineEditing::trimmedSpaces(*title).toLower();
    // An empty query would be contained in every title and match the first task found.
    if (query.isEmpty())
        return std::nullopt;
    // A sealed note has no text to look in.
    const auto inNote = [this, &query](Note *note) -> std::optional<FoundTask> {
        const std::optional<QString> text = m_workspace.noteText(note);
        if (!text)
            return std::nullopt;
        const QList<ParsedTask> tasks = ParsedTask::parse(*text, note->id());
        for (const ParsedTask &task : tasks) {
            if (task.title().toLower() == query)
                return FoundTask{note, task};
        }
        for (const ParsedTask &task : tasks) {
            const QString lowered = task.title().toLower();
            // Containment counts in both directions, so the query "buy milk tomorrow" finds the
            // task "Buy milk" just as "milk" does.
            if (lowered.contains(query) || query.contains(lowered))
                return FoundTask{note, task};
        }
        return std::nullopt;
    };
    if (Note *active = m_workspace.activeNote()) {
        if (std::optional<FoundTask> found = inNote(active))
            return found;
    }
    for (Note *note : AssistantSorting::newestUpdatedFirst(m_workspace.notes())) {
        if (std::optional<FoundTask> found = inNote(note))
            return found;
    }
    return std::nullopt;
}

ToolOutcome ToolExecutor::markTaskComplete(const ToolArgumentMap &arguments, QStringList &results)
{
    return switchTask(arguments, results, true);
}

ToolOutcome ToolExecutor::markTaskIncomplete(const ToolArgumentMap &arguments, QStringList &results)
{
    return switchTask(arguments, results, false);
}

// Works in two ways. In the tasks view one task is searched for across the notes and its line
// rewritten; elsewhere the open or done lines of the active note's body that contain the title are
// all switched, which can be more than one.
ToolOutcome ToolExecutor::switchTask(const ToolArgumentMap &arguments, QStringList &results, bool done)
{
    const std::optional<QString> title = ToolArguments::first(arguments, kTaskKeys);
    if (!title)
        return ToolOutcome::Nothing;
    const char *doneKey = done ? "chat.tool.taskCompleted" : "chat.tool.taskUncompleted";
    if (m_workspace.isTasksView()) {
        const std::optional<FoundTask> found = findTask(title);
        if (!found)
            return taskNotFoundBeyondSealed(results);
        rewriteTaskLine(*found, [done](const QString &line) { return TaskLine::withCompletion(line, done); });
        results.append(lineAbout(found->note, doneKey, {found->task.title()}, "chat.tool.lockedNoteChanged"));
        return ToolOutcome::Changed;
    }
    if (const std::optional<ToolOutcome> stop = stopsAtActiveNote(results))
        return *stop;
    Note *note = m_workspace.activeNote();
    const QStringList lines = bodyLines();
    const QStringList changed =
        done ? TaskLineEditing::markCompleted(lines, *title) : TaskLineEditing::markPending(lines, *title);
    // Equal lists mean that no line was switched. That includes a matching task that is already in
    // the requested state.
    if (changed == lines) {
        results.append(lineAbout(note, "chat.tool.taskNotFound", {*title}, "chat.tool.lockedTaskNotFound"));
        return ToolOutcome::Refused;
    }
    setBody(changed.join(u'\n'));
    results.append(lineAbout(note, doneKey, {*title}, "chat.tool.lockedNoteChanged"));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::updateTaskPriority(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> title = ToolArguments::first(arguments, kTaskKeys);
    if (!title)
        return ToolOutcome::Nothing;
    if (refusesSealedActiveNote(results))
        return ToolOutcome::Refused;
    const std::optional<FoundTask> found = findTask(title);
    if (!found)
        return taskNotFoundBeyondSealed(results);
    const std::optional<QString> word =
        ToolArguments::normalizedPriority(ToolArguments::first(arguments, {arg("priority"), arg("p"), arg("level")}));
    // No priority argument, or a word that is not known, ends as None, and the line is rewritten
    // with that value.
    const TaskPriority priority =
        word ? taskPriorityFromRawValue(*word).value_or(TaskPriority::None) : TaskPriority::None;
    rewriteTaskLine(*found, [priority](const QString &line) { return TaskLine::withPriority(line, priority); });
    results.append(
        lineAbout(found->note, "chat.tool.taskPriorityChanged", {found->task.title()}, "chat.tool.lockedNoteChanged"));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::updateTaskDueDate(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> title = ToolArguments::first(arguments, kTaskKeys);
    if (!title)
        return ToolOutcome::Nothing;
    if (refusesSealedActiveNote(results))
        return ToolOutcome::Refused;
    const std::optional<FoundTask> found = findTask(title);
    if (!found)
        return taskNotFoundBeyondSealed(results);
    const std::optional<QString> value = ToolArguments::first(arguments, kDateKeys);
    // The current day comes from the workspace clock, so "tomorrow" is resolved against the same
    // time source as elsewhere in this class.
    const DueChange change = dueChangeFrom(value, m_workspace.now().date());
    // The refusal is reported before the line is rewritten, so a date that was not understood
    // leaves the old one in place.
    if (change.refused) {
        results.append(lineAbout(found->note, "chat.tool.dueDateRefused",
                                 {found->task.title(), value.value_or(QString())}, "chat.tool.lockedDueDateRefused"));
        return ToolOutcome::Refused;
    }
    // The day the date falls on in the current time zone.
    const std::optional<QDate> day = change.due ? std::optional(change.due->toDateTime().date()) : std::nullopt;
    rewriteTaskLine(*found, [day](const QString &line) { return TaskLine::withDueDate(line, day); });
    results.append(
        lineAbout(found->note, "chat.tool.taskDueChanged", {found->task.title()}, "chat.tool.lockedNoteChanged"));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::createTask(const ToolArgumentMap &arguments, QStringList &results)
{
    qCDebug(lcChatTools) << "create_task with" << (arguments ? arguments->size() : 0) << "arguments";
    // The broader keys "content" and "description" come last and serve as the title only when no
    // proper title key is filled.
    const QString title =
        ToolArguments::first(
            arguments, {arg("title"), arg("task_title"), arg("name"), arg("task"), arg("content"), arg("description")})
            .value_or(qtTrId("chat.tool.untitledTask"));
    // The line is put together in the order box, title, priority, date, for example "- [ ] Call
    // Ana @p(high) @due(2025-03-14)". An unknown priority word is left out without a message.
    QString line = QStringLiteral("- [ ] ") + title;
    if (const std::optional<QString> p =
            ToolArguments::normalizedPriority(ToolArguments::first(arguments, {arg("priority"), arg("p")})))
        line += QStringLiteral(" @p(") + *p + u')';
    const std::optional<QString> dateValue = ToolArguments::first(arguments, kDateKeys);
    const std::optional<QString> due = ToolArguments::normalizedDueDate(dateValue, m_workspace.now().date());
    if (due)
        line += QStringLiteral(" @due(") + *due + u')';
    Note *active = m_workspace.activeNote();
    if (active) {
        if (refusesSealed(active, results))
            return ToolOutcome::Refused;
        // The task is added at the end of the body, so it lands before the transcripts, and
        // trailing blank lines are dropped first so that it follows the last line directly.
        setBody(withoutTrailingSpace(body()) + u'\n' + line);
    } else {
        // Without an active note the task becomes the whole text of a new note that belongs to no
        // folder.
        NoteTaskSync::insert(new Note(qtTrId("note.new"), line, std::nullopt), *m_workspace.context());
        m_workspace.save();
    }
    results.append(lineAbout(active, "chat.tool.taskCreated", {title}, "chat.tool.lockedNoteChanged"));
    // The task is created even when its date was not understood; a second line then says so.
    // isRemoval is true for an absent value, so dateValue is set wherever it is dereferenced here,
    // and a word such as "none" brings no complaint.
    if (!due && !isRemoval(dateValue))
        results.append(
            lineAbout(active, "chat.tool.dueDateRefused", {title, *dateValue}, "chat.tool.lockedDueDateRefused"));
    return ToolOutcome::Changed;
}

// As with switchTask, the tasks view removes the one task that was found, while elsewhere each
// checklist line of the active body containing the title goes.
ToolOutcome ToolExecutor::deleteTask(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> title = ToolArguments::first(arguments, kTaskKeys);
    if (!title)
        return ToolOutcome::Nothing;
    if (m_workspace.isTasksView()) {
        const std::optional<FoundTask> found = findTask(title);
        if (!found)
            return taskNotFoundBeyondSealed(results);
        QStringList lines = m_workspace.noteText(found->note).value_or(QString()).split(u'\n');
        // An index past the end means there is no line to remove, and the note is left alone.
        if (found->task.lineIndex() >= lines.size())
            return ToolOutcome::Nothing;
        lines.removeAt(found->task.lineIndex());
        // The result line goes in before the write, so that a note about kept attachments comes
        // after it.
        results.append(
            lineAbout(found->note, "chat.tool.taskDeleted", {found->task.title()}, "chat.tool.lockedNoteChanged"));
        writeContent(found->note, lines.join(u'\n'), &results);
        return ToolOutcome::Changed;
    }
    if (const std::optional<ToolOutcome> stop = stopsAtActiveNote(results))
        return *stop;
    Note *note = m_workspace.activeNote();
    const QStringList lines = bodyLines();
    const QStringList kept = TaskLineEditing::removeTaskLines(lines, *title);
    // Lines are only ever removed, so an equal count means that nothing matched.
    if (kept.size() == lines.size()) {
        results.append(lineAbout(note, "chat.tool.taskNotFound", {*title}, "chat.tool.lockedTaskNotFound"));
        return ToolOutcome::Refused;
    }
    results.append(lineAbout(note, "chat.tool.taskDeleted", {*title}, "chat.tool.lockedNoteChanged"));
    setBody(kept.join(u'\n'), &results);
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::appendToNote(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> content = ToolArguments::direct(arguments, arg("content"));
    if (!content)
        return ToolOutcome::Nothing;
    if (const std::optional<ToolOutcome> stop = stopsAtActiveNote(results))
        return *stop;
    // The new text goes between the body and the transcripts, one blank line after the last text,
    // however many blank lines the body ended with.
    setBody(withoutTrailingSpace(body()) + QStringLiteral("\n\n") + TaskLineEditing::normalizeTaskMarkers(*content));
    results.append(ToolTexts::line("chat.tool.contentAppended"));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::updateNoteTitle(const ToolArgumentMap &arguments, QStringList &results)
{
    // The title is used exactly as given, so an empty one is accepted; only an absent argument
    // does nothing.
    const std::optional<QString> title = ToolArguments::direct(arguments, arg("new_title"));
    if (!title)
        return ToolOutcome::Nothing;
    if (const std::optional<ToolOutcome> stop = stopsAtActiveNote(results))
        return *stop;
    Note *note = m_workspace.activeNote();
    note->setTitle(*title);
    note->setUpdatedAt(m_workspace.nowDate());
    // This does not pass through writeContent since the text stays the same, so the update time
    // and the save are done here.
    m_workspace.save();
    results.append(ToolTexts::line("chat.tool.titleChanged", {*title}));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::replaceNoteContent(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> content = ToolArguments::direct(arguments, arg("new_content"));
    if (!content)
        return ToolOutcome::Nothing;
    if (const std::optional<ToolOutcome> stop = stopsAtActiveNote(results))
        return *stop;
    results.append(ToolTexts::line("chat.tool.noteUpdated"));
    // Only the body is replaced; setBody joins the existing transcripts on again.
    setBody(TaskLineEditing::normalizeTaskMarkers(*content), &results);
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::findAndReplace(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> find = ToolArguments::direct(arguments, arg("find"));
    const std::optional<QString> replacement = ToolArguments::direct(arguments, arg("replace"));
    if (!find || !replacement)
        return ToolOutcome::Nothing;
    if (const std::optional<ToolOutcome> stop = stopsAtActiveNote(results))
        return *stop;
    Note *note = m_workspace.activeNote();
    const QString current = body();
    // An empty search text is refused because it is contained in every string and would insert the
    // replacement between all characters.
    if (find->isEmpty() || !current.contains(*find)) {
        results.append(lineAbout(note, "chat.tool.findReplaceNoMatch", {*find}, "chat.tool.lockedTextNotFound"));
        return ToolOutcome::Refused;
    }
    results.append(lineAbout(note, "chat.tool.findReplace", {*find, *replacement}, "chat.tool.lockedNoteChanged"));
    // Replace works in place, hence the copy of the constant text. All occurrences change and case
    // counts: "cat" to "dog" turns "cat Cat cat" into "dog Cat dog". Transcripts are not searched.
    setBody(QString(current).replace(*find, *replacement), &results);
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::createNote(const ToolArgumentMap &arguments, QStringList &results)
{
    QString title = ToolArguments::direct(arguments, arg("title")).value_or(QString()).trimmed();
    if (title.isEmpty())
        title = qtTrId("note.new");
    const QString content =
        TaskLineEditing::normalizeTaskMarkers(ToolArguments::direct(arguments, arg("content")).value_or(QString()));
    std::optional<QUuid> folderId;
    const QString folderName = ToolArguments::direct(arguments, arg("folder_name")).value_or(QString());
    // A folder name that matches no folder leaves the note without one; the folder in scope is
    // used only when no name was given.
    if (!folderName.isEmpty()) {
        if (const Folder *folder = ToolArguments::folderNamed(folderName, m_workspace.folders()))
            folderId = folder->id();
    } else {
        folderId = m_workspace.scopeFolderId();
    }
    auto *note = new Note(title, content, folderId);
    NoteTaskSync::insert(note, *m_workspace.context());
    m_workspace.save();
    // The note is selected after it has been inserted and saved. A workspace may have no app
    // state, and the note is then created without being shown.
    if (m_workspace.appState())
        m_workspace.appState()->setSelectedNote(note);
    results.append(ToolTexts::line("chat.tool.noteCreated", {title}));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::createFolder(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> name = ToolArguments::direct(arguments, arg("name"));
    if (!name)
        return ToolOutcome::Nothing;
    const QString icon = ToolArguments::direct(arguments, arg("icon")).value_or(QStringLiteral("folder"));
    const QString color = ToolArguments::direct(arguments, arg("color")).value_or(QStringLiteral("#007AFF"));
    std::optional<QUuid> parentId;
    const QString parentName = ToolArguments::direct(arguments, arg("parent_folder_name")).value_or(QString());
    // A parent name that matches no folder is not an error; the new folder is then made without a
    // parent.
    if (!parentName.isEmpty()) {
        if (const Folder *parent = ToolArguments::folderNamed(parentName, m_workspace.folders()))
            parentId = parent->id();
    }
    m_workspace.context()->insert(new Folder(*name, icon, color, parentId, 0));
    m_workspace.save();
    results.append(ToolTexts::line("chat.tool.folderCreated", {*name}));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::moveNoteToFolder(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> folderName = ToolArguments::direct(arguments, arg("folder_name"));
    if (!folderName)
        return ToolOutcome::Nothing;
    if (const std::optional<ToolOutcome> stop = stopsAtActiveNote(results))
        return *stop;
    Note *note = m_workspace.activeNote();
    // The destination needs its full name, apart from case, so "Work" does not move the note into
    // "Workshop".
    const Folder *folder = ToolArguments::folderNamed(*folderName, m_workspace.folders());
    if (!folder) {
        results.append(ToolTexts::line("chat.tool.folderNotFound", {*folderName}));
        return ToolOutcome::Refused;
    }
    note->setFolderId(folder->id());
    note->setUpdatedAt(m_workspace.nowDate());
    m_workspace.save();
    results.append(ToolTexts::line("chat.tool.noteMoved", {*folderName}));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::renameFolder(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> current = ToolArguments::direct(arguments, arg("current_name"));
    const std::optional<QString> newName = ToolArguments::direct(arguments, arg("new_name"));
    if (!current || !newName)
        return ToolOutcome::Nothing;
    // Here a partial name is enough, unlike in moveNoteToFolder; an equal name still wins.
    Folder *folder = ToolArguments::findFolder(*current, m_workspace.folders());
    if (!folder) {
        results.append(ToolTexts::line("chat.tool.folderNotFound", {*current}));
        return ToolOutcome::Refused;
    }
    const QString trimmed = TaskLineEditing::trimmedSpaces(*newName);
    // A new name of spaces and tabs alone changes nothing, so a folder does not end up with a
    // blank name.
    if (trimmed.isEmpty())
        return ToolOutcome::Nothing;
    folder->setName(trimmed);
    m_workspace.save();
    results.append(ToolTexts::line("chat.tool.folderRenamed", {*newName}));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::openNote(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> title = ToolArguments::direct(arguments, arg("title"));
    if (!title)
        return ToolOutcome::Nothing;
    // Sealed notes are not refused, since opening reads and changes no text; the result line holds
    // only the title.
    Note *note = ToolArguments::findNote(*title, m_workspace.notes());
    if (!note) {
        results.append(ToolTexts::line("chat.tool.noteNotFound", {*title}));
        return ToolOutcome::Refused;
    }
    if (m_workspace.appState())
        m_workspace.appState()->setSelectedNote(note);
    results.append(ToolTexts::line("chat.tool.noteOpened", {note->title()}));
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::listFolders(const ToolArgumentMap &, QStringList &results)
{
    results.append(NoteListings::listFolders(m_workspace.notes(), m_workspace.folders()));
    return ToolOutcome::Read;
}

ToolOutcome ToolExecutor::openFolder(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> name = ToolArguments::direct(arguments, arg("name"));
    if (!name)
        return ToolOutcome::Nothing;
    Folder *folder = ToolArguments::findFolder(*name, m_workspace.folders());
    if (!folder) {
        results.append(ToolTexts::line("chat.tool.folderNotFound", {*name}));
        return ToolOutcome::Refused;
    }
    // The open note is deselected before the folder is selected, and the sidebar entry is set to
    // match the folder.
    if (AppState *state = m_workspace.appState()) {
        state->setSelectedNote(nullptr);
        state->setIsNoteMaximized(false);
        state->setSelectedFolder(folder);
        state->setSidebarSelection(AppState::SidebarItem::folder(folder->id()));
    }
    QList<Note *> members = NoteListings::candidates(m_workspace.notes(), folder->id());
    members = AssistantSorting::newestUpdatedFirst(members);
    QString line = ToolTexts::line("chat.tool.folderOpened", {folder->name()});
    if (members.isEmpty())
        line += QStringLiteral(" (the folder is empty).");
    else
        line += u' ' + QString::number(members.size()) + QStringLiteral(" notes:\n")
            + NoteListings::numberedTitleLines(members.first(std::min<qsizetype>(members.size(), 50))).join(u'\n');
    results.append(line);
    return ToolOutcome::Changed;
}

// Nothing is deleted here. The note is remembered and a confirmation asked for; the deletion
// itself is up to whoever calls takePendingDeletion.
ToolOutcome ToolExecutor::deleteNote(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> title = ToolArguments::direct(arguments, arg("title"));
    const QList<Note *> pending = pendingDeletion();
    if (!pending.isEmpty()) {
        // While a deletion waits, a call without a title or with the title of a waiting note
        // counts as a repeat. Another title is refused, so one confirmation cannot come to cover
        // several notes requested in turn.
        const bool same = !title || std::any_of(pending.cbegin(), pending.cend(), [&title](const Note *note) {
            return note->title().toLower() == title->toLower();
        });
        if (!same) {
            results.append(ToolTexts::line("chat.tool.deleteBulkRefused"));
            return ToolOutcome::Refused;
        }
        // A repeat asks for the confirmation again and leaves the waiting list as it is.
        Q_EMIT deletionConfirmationRequested();
        results.append(ToolTexts::line("chat.tool.deleteAlreadyPending", {pending.constFirst()->title()}));
        return ToolOutcome::Changed;
    }
    if (!title)
        return ToolOutcome::Nothing;
    Note *note = ToolArguments::findNote(*title, m_workspace.notes());
    if (!note) {
        results.append(ToolTexts::line("chat.tool.noteNotFound", {*title}));
        return ToolOutcome::Refused;
    }
    // The deletion would not take a sealed note (AssistantNoteDeletion): it is not offered.
    if (refusesSealed(note, results))
        return ToolOutcome::Refused;
    // The list is filled before the signal goes out, because a directly connected slot runs at
    // once and may ask for pendingDeletion.
    m_pendingDeletion = {note};
    Q_EMIT deletionConfirmationRequested();
    results.append(ToolTexts::line("chat.tool.deleteConfirmRequested", {note->title()}));
    return ToolOutcome::Changed;
}

QList<Note *> ToolExecutor::pendingDeletion() const
{
    QList<Note *> notes;
    // The entries are QPointers, which turn null when their note is destroyed. Such notes are left
    // out, so callers get live pointers, and a list whose notes are all gone counts as nothing
    // pending.
    for (const QPointer<Note> &note : m_pendingDeletion) {
        if (note)
            notes.append(note);
    }
    return notes;
}

// Hands the notes over and clears the list in one step, so a second confirmation finds nothing to
// delete.
QList<Note *> ToolExecutor::takePendingDeletion()
{
    const QList<Note *> notes = pendingDeletion();
    m_pendingDeletion.clear();
    return notes;
}

void ToolExecutor::cancelDeletion()
{
    m_pendingDeletion.clear();
}

namespace {

// What a draft's outcome comes to: one handed to the mail application is a change; one the user dismissed or that
// could not be opened is not; one the portal never confirmed is neither, and its line says so.
ToolOutcome emailDraftOutcome(EmailDraftOutcome outcome)
{
    // There is no default label, so a compiler that checks switches can point out an outcome added
    // to the enum later.
    switch (outcome) {
    case EmailDraftOutcome::Opened:
    case EmailDraftOutcome::HandedOver:
    case EmailDraftOutcome::LinkOpened: return ToolOutcome::Changed;
    case EmailDraftOutcome::Dismissed:
    case EmailDraftOutcome::NotOpened: return ToolOutcome::Refused;
    case EmailDraftOutcome::Unconfirmed: break;
    }
    return ToolOutcome::Nothing;
}

// The tool's line for a draft's outcome: a link without the files the draft had, or with a cut body, says so.
QString emailDraftLine(EmailDraftOutcome outcome, bool hadFiles, bool cut)
{
    switch (outcome) {
    case EmailDraftOutcome::Opened: return ToolTexts::line("chat.tool.emailDraftCreated");
    case EmailDraftOutcome::HandedOver: return ToolTexts::line("chat.tool.emailDraftHandedOver");
    case EmailDraftOutcome::Dismissed: return ToolTexts::line("chat.tool.emailDraftDismissed");
    case EmailDraftOutcome::Unconfirmed: return ToolTexts::line("chat.tool.emailDraftUnconfirmed");
    case EmailDraftOutcome::NotOpened: return ToolTexts::line("chat.tool.emailDraftFailed");
    // Only the link case can lose files or part of the body, so the two flags are looked at after
    // this switch alone. With both set, the line is made of three sentences joined by spaces.
    case EmailDraftOutcome::LinkOpened: break;
    }
    QStringList line{ToolTexts::line("chat.tool.emailDraftCreated")};
    if (hadFiles)
        line.append(ToolTexts::line("chat.tool.emailDraftWithoutFiles"));
    if (cut)
        line.append(ToolTexts::countedLine("chat.tool.emailBodyCut", int(MarkdownSharing::MailBodyLimit), {}));
    return line.join(u' ');
}

} // namespace

// Subject, recipients, text and files are all gathered before the draft is opened. Given arguments
// come first, and the active note fills in what they leave out.
QFuture<ToolExecutor::DraftResult> ToolExecutor::createEmailDraft(const ToolArgumentMap &arguments)
{
    const Note *note = m_workspace.activeNote();
    const QString noteBody = body();
    const QString subject =
        ToolArguments::first(arguments, {arg("subject"), arg("title")}).value_or(note ? note->title() : QString());
    QStringList recipients = EmailDrafts::splitRecipients(
        ToolArguments::first(arguments, {arg("to"), arg("recipient"), arg("recipients"), arg("email")})
            .value_or(QString()));
    for (const QString &address : EmailDrafts::emailAddresses(noteBody)) {
        const bool known = std::any_of(recipients.cbegin(), recipients.cend(), [&address](const QString &r) {
            return r.compare(address, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            recipients.append(address);
    }
    // The model writes its body as HTML; the note's own text is Markdown, never read as HTML.
    const std::optional<QString> written =
        ToolArguments::first(arguments, {arg("body"), arg("html"), arg("content"), arg("message")});
    const QString text = written ? EmailDrafts::plainBody(*written) : EmailDrafts::plainNoteBody(noteBody);
    QList<QUrl> files;
    // Attachments go along unless the argument is exactly "false" in any case; absent or unknown
    // values mean yes.
    const bool withFiles =
        ToolArguments::first(arguments, {arg("include_attachments")}).value_or(QStringLiteral("true")).toLower()
        != QLatin1String("false");
    if (note && withFiles)
        files = EmailDrafts::attachmentFileURLs(*note);
    // Both flags are worked out now and captured by value, because the outcome arrives later. The
    // continuation therefore does not depend on the note still existing.
    const bool hadFiles = !files.isEmpty();
    const bool cut = MarkdownSharing::isCutForMailLink(text);
    return FutureResult::then(
        m_email.openDraft(recipients, subject, text, files), this, [hadFiles, cut](EmailDraftOutcome outcome) {
            return DraftResult{emailDraftLine(outcome, hadFiles, cut), emailDraftOutcome(outcome)};
        });
}

ToolOutcome ToolExecutor::readNote(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> title = ToolArguments::direct(arguments, arg("title"));
    if (!title)
        return ToolOutcome::Nothing;
    // The title has to match fully apart from case. A failed lookup still counts as Read, with the
    // answer in the result line, so the assistant learns of it as it would of a text.
    const Note *note = ToolArguments::noteTitled(*title, m_workspace.notes());
    if (!note) {
        results.append(QStringLiteral("read_note(") + *title + QStringLiteral("): NOT FOUND"));
        return ToolOutcome::Read;
    }
    const std::optional<QString> noteText = m_workspace.noteText(note);
    if (!noteText) {
        results.append(QStringLiteral("read_note(") + *title
                       + QStringLiteral("): LOCKED — the note is locked; its text can be read and changed only "
                                        "after the user opens it."));
        return ToolOutcome::Read;
    }
    const AttachmentText::Split split = AttachmentText::split(*noteText);
    // With transcripts present only the trimmed body is given; without them the text goes out
    // unchanged. What attachedFilesText returns for the note is added behind it.
    const QString text = split.tail ? split.body.trimmed() : *noteText;
    results.append(QStringLiteral("read_note(") + *title + QStringLiteral("): ") + text
                   + AttachmentText::attachedFilesText(note));
    // A locked note gets this far only while its text is readable; the separate outcome lets the
    // caller tell that the results now hold text from a locked note.
    return note->isLocked() ? ToolOutcome::ReadLocked : ToolOutcome::Read;
}

ToolOutcome ToolExecutor::replaceOtherNoteContent(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> title = ToolArguments::direct(arguments, arg("title"));
    const std::optional<QString> content = ToolArguments::direct(arguments, arg("new_content"));
    if (!title || !content)
        return ToolOutcome::Nothing;
    // An exact title is required because the text is overwritten: "Plan" must not land on
    // "Planning".
    Note *note = ToolArguments::noteTitled(*title, m_workspace.notes());
    if (!note) {
        results.append(QStringLiteral("Note \"") + *title + QStringLiteral("\" not found"));
        return ToolOutcome::Refused;
    }
    if (refusesSealed(note, results))
        return ToolOutcome::Refused;
    results.append(ToolTexts::line("chat.tool.noteUpdated") + QStringLiteral(" (") + *title + u')');
    // The target need not be the active note, so setBody cannot be used; the same steps are taken
    // here for the note that was found, and its transcripts are kept.
    writeContent(note, withTail(TaskLineEditing::normalizeChecklist(*content), partsOf(note).tail), &results);
    return ToolOutcome::Changed;
}

ToolOutcome ToolExecutor::listNotes(const ToolArgumentMap &arguments, QStringList &results)
{
    const QString sortBy = ToolArguments::direct(arguments, arg("sort_by")).value_or(QStringLiteral("created"));
    bool ok = false;
    qsizetype limit = ToolArguments::direct(arguments, arg("limit")).value_or(QString()).toLongLong(&ok);
    // An absent or non-numeric limit fails the conversion, which gives 0, so the default of 20 has
    // to be set explicitly.
    if (!ok)
        limit = 20;
    results.append(NoteListings::listNotes(m_workspace.notes(), m_workspace.folders(), m_workspace.scopeFolderId(),
                                           sortBy, limit));
    return ToolOutcome::Read;
}

ToolOutcome ToolExecutor::searchNotes(const ToolArgumentMap &arguments, QStringList &results)
{
    const std::optional<QString> query = ToolArguments::direct(arguments, arg("query"));
    if (!query)
        return ToolOutcome::Nothing;
    results.append(NoteListings::searchNotes(m_workspace.notes(), m_workspace.scopeFolderId(), *query));
    return ToolOutcome::Read;
}

ToolOutcome ToolExecutor::listTasks(const ToolArgumentMap &arguments, QStringList &results)
{
    // The scope is lower-cased here because TaskListing compares it case-sensitively; without an
    // argument "all" applies, which filters nothing by date.
    const QString scope = ToolArguments::first(arguments, {arg("scope"), arg("range"), arg("filter")})
                              .value_or(QStringLiteral("all"))
                              .toLower();
    // Only "true", in any case, brings in completed tasks; other values such as "yes" leave them
    // out.
    const bool includeCompleted =
        ToolArguments::first(arguments, {arg("include_completed"), arg("completed")}).value_or(QString()).toLower()
        == QLatin1String("true");
    results.append(TaskListing::listTasks(m_workspace.notes(), scope, includeCompleted, m_workspace.now().date()));
    return ToolOutcome::Read;
}
