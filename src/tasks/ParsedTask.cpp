/*
 * Reads checklist lines into tasks that point into the text they came from, and writes changes
 * back by replacing a single line. The readers share readTasks(), which leaves the grammar to
 * TaskLine and skips lines without a title. The setters share rewriteLine(), which finds the line
 * again by its index alone and then updates the note, its records and the store in that order.
 */
#include "ParsedTask.h"

#include "NoteTaskSync.h"
#include "TaskLine.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

namespace {

template<class Rewrite> void rewriteLine(const ParsedTask &task, Note *note, ModelContext *context, Rewrite rewrite)
{
    // Splitting and joining on the same character gives every other line back unchanged, empty
    // ones included.
    QStringList lines = note->content().split(u'\n');
    const int index = task.lineIndex();
    if (index < 0 || index >= lines.size())
        return;
    lines[index] = rewrite(lines.at(index));
    note->setContent(lines.join(u'\n'));
    note->setUpdatedAt(Date::now());
    // Without a context the content and date still change, but no records are synced and nothing
    // is saved. A locked note skips only the sync.
    if (!context)
        return;
    // The note's task records follow the line in the same save, whichever view changed it.
    if (!note->isLocked())
        NoteTaskSync::sync(*note, *context);
    context->save();
}

} // namespace

// The title serves as its own source text, with a range covering all of it; priority and due day
// come from the arguments instead of being read from the text.
ParsedTask::ParsedTask(const QUuid &noteId, int lineIndex, const QString &title, bool isCompleted,
                       TaskPriority priority, std::optional<QDate> dueDay)
    : ParsedTask(noteId, lineIndex, title, {0, title.size()}, isCompleted, {std::nullopt, dueDay, priority, false})
{
}

ParsedTask::ParsedTask(const QUuid &noteId, int lineIndex, const QString &source, TaskLine::Range text,
                       bool isCompleted, const TaskLine::Markers &markers)
    : m_source(source), m_text(text), m_noteId(noteId), m_lineIndex(lineIndex), m_isCompleted(isCompleted),
      m_markers(markers)
{
}

QString ParsedTask::id() const
{
    return m_noteId.toString(QUuid::WithoutBraces).toUpper() + u'-' + QString::number(m_lineIndex);
}

QString ParsedTask::title() const
{
    return TaskLine::title(text(), m_markers);
}

// The source text and range are left out: a task read again after another line was edited has a
// new source but still compares equal.
bool ParsedTask::operator==(const ParsedTask &other) const
{
    return m_noteId == other.m_noteId && m_lineIndex == other.m_lineIndex && m_isCompleted == other.m_isCompleted
        && priority() == other.priority() && dueDay() == other.dueDay() && title() == other.title();
}

std::optional<Date> ParsedTask::dueDate() const
{
    if (!m_markers.dueDay)
        return std::nullopt;
    // startOfDay() gives the first moment that exists on the day, which is later than 00:00 where
    // a clock change skips midnight.
    return Date::fromDateTime(m_markers.dueDay->startOfDay());
}

QList<ParsedTask> ParsedTask::parse(const Note *note)
{
    return parse(note->content(), note->id());
}

QList<ParsedTask> ParsedTask::parse(const QString &content, const QUuid &noteId)
{
    QList<ParsedTask> tasks;
    parseAppending(content, noteId, tasks);
    return tasks;
}

template<class Count>
void ParsedTask::readTasks(const QString &content, const QUuid &noteId, QList<ParsedTask> &tasks, Count count)
{
    TaskLine::forEachLine(content, [&](QStringView line, int lineIndex) {
        const auto mark = TaskLine::readMark(line);
        // Called before the mark is checked, so that lines that yield no task are counted as well.
        count(line, mark);
        if (!mark)
            return;
        const TaskLine::Markers markers = TaskLine::readMarkers(mark->text);
        if (!TaskLine::hasTitle(mark->text, markers))
            return;
        // The pointer difference holds only while the mark's text is a view into content's own
        // buffer. After a line of 10 characters and its line break, a text that begins 5
        // characters into the next line has start 16.
        const TaskLine::Range text{mark->text.data() - content.constData(), mark->text.size()};
        tasks.append(ParsedTask(noteId, lineIndex, content, text, mark->isCompleted, markers));
    });
}

std::optional<ParsedTask> ParsedTask::parseLine(const QString &line, int lineIndex, const QUuid &noteId)
{
    QList<ParsedTask> tasks;
    readTasks(line, noteId, tasks, [](QStringView, const std::optional<TaskLine::Mark> &) {});
    // A text with a line break is refused even if it holds just one task, since the given index
    // can name only one line.
    if (tasks.size() != 1 || line.contains(u'\n'))
        return std::nullopt;
    // readTasks() numbered the line from the start of this short text, so the real index replaces
    // that.
    tasks[0].m_lineIndex = lineIndex;
    return tasks.takeFirst();
}

void ParsedTask::parseAppending(const QString &content, const QUuid &noteId, QList<ParsedTask> &tasks)
{
    readTasks(content, noteId, tasks, [](QStringView, const std::optional<TaskLine::Mark> &) {});
}

// The counts are added to and not reset here, so one object can gather several notes.
void ParsedTask::parseAppending(const QString &content, const QUuid &noteId, QList<ParsedTask> &tasks,
                                Note::ChecklistCounts &counts)
{
    readTasks(content, noteId, tasks, [&](QStringView line, const std::optional<TaskLine::Mark> &mark) {
        // A line the reader takes for a task is a checklist line; the reader
        // is stricter only about what follows the mark.
        counts.add(mark ? std::optional(mark->isCompleted) : Note::checklistMark(line));
    });
}

void ParsedTask::setCompleted(bool completed, const ParsedTask &task, Note *note, ModelContext *context)
{
    rewriteLine(task, note, context, [&](const QString &line) { return TaskLine::withCompletion(line, completed); });
}

void ParsedTask::setPriority(TaskPriority priority, const ParsedTask &task, Note *note, ModelContext *context)
{
    rewriteLine(task, note, context, [&](const QString &line) { return TaskLine::withPriority(line, priority); });
}

void ParsedTask::setDueDate(const std::optional<Date> &dueDate, const ParsedTask &task, Note *note,
                            ModelContext *context)
{
    // The day the date falls on in the current time zone.
    const std::optional<QDate> day = dueDate ? std::optional(dueDate->toDateTime().date()) : std::nullopt;
    // Only the day is passed on: 3 May 18:30 becomes 3 May, and the time is lost.
    rewriteLine(task, note, context, [&](const QString &line) { return TaskLine::withDueDate(line, day); });
}
