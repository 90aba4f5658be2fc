#pragma once

#include "TaskLine.h"
#include "TaskPriority.h"
#include "model/Note.h"
#include "platform/store/Date.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class ModelContext;

// A task read from one checklist line of a note's content (see TaskLine.h
// for the grammar). It keeps no reference to its note: callers keep the note
// beside it. Tasks are read anew from the content every time; a task's id
// changes when lines are inserted or removed above it.
//
// Reading is on the hot path of every task list, so a task shares the text
// it was read from and makes its id and title when asked.
class ParsedTask
{
public:
    ParsedTask() = default;
    // A task with the given title, as if read from a line of a note.
    ParsedTask(const QUuid &noteId, int lineIndex, const QString &title, bool isCompleted, TaskPriority priority,
               std::optional<QDate> dueDay);

    // The note's id as upper-case UUID text, "-", then the line index.
    QString id() const;
    const QUuid &noteId() const { return m_noteId; }
    // The task text without the markers, trimmed; never empty.
    QString title() const;
    bool isCompleted() const { return m_isCompleted; }
    // Index of the line among all lines of the content, tasks or not.
    int lineIndex() const { return m_lineIndex; }
    // From the first priority marker; none without one.
    TaskPriority priority() const { return m_markers.priority; }
    // The day of the first due-date marker, when it names a calendar day.
    std::optional<QDate> dueDay() const { return m_markers.dueDay; }
    // The start of that day in the current time zone.
    std::optional<Date> dueDate() const;

    // The line after its mark, markers included, untrimmed: two tasks with
    // the same text have the same title and markers.
    QStringView text() const { return QStringView(m_source).sliced(m_text.start, m_text.length); }

    // Same note, line, state, markers and title.
    bool operator==(const ParsedTask &other) const;

    // The tasks of a note in line order. Reads only the note's content and id.
    static QList<ParsedTask> parse(const Note *note);
    static QList<ParsedTask> parse(const QString &content, const QUuid &noteId);
    // The same, appended to a list that the caller may have reserved; for
    // callers that gather the tasks of many notes.
    static void parseAppending(const QString &content, const QUuid &noteId, QList<ParsedTask> &tasks);
    // The same, also counting the content's checklist lines, titled or not,
    // as Note::checklistCounts() does, in the same pass.
    static void parseAppending(const QString &content, const QUuid &noteId, QList<ParsedTask> &tasks,
                               Note::ChecklistCounts &counts);
    // The task of one line of a note's content, known by its index among
    // the lines; none when the line holds no task.
    static std::optional<ParsedTask> parseLine(const QString &line, int lineIndex, const QUuid &noteId);

    // The writers rewrite the task's line (addressed by its line index alone,
    // so the task must come from the note's current content), set the note's
    // updatedAt to now, bring the note's task records in step with its lines
    // (NoteTaskSync) and save the context; a failed save is left to the
    // context's autosave. A line index outside the content changes nothing.
    static void setCompleted(bool completed, const ParsedTask &task, Note *note, ModelContext *context);
    static void setPriority(TaskPriority priority, const ParsedTask &task, Note *note, ModelContext *context);
    // An absent date removes the due date.
    static void setDueDate(const std::optional<Date> &dueDate, const ParsedTask &task, Note *note,
                           ModelContext *context);

private:
    ParsedTask(const QUuid &noteId, int lineIndex, const QString &source, TaskLine::Range text, bool isCompleted,
               const TaskLine::Markers &markers);
    // Reads the task lines of a content; count(line, mark) sees every line
    // and the mark the reader found on it, if any.
    template<class Count>
    static void readTasks(const QString &content, const QUuid &noteId, QList<ParsedTask> &tasks, Count count);

    QString m_source; // shares the content the task was read from
    TaskLine::Range m_text;
    QUuid m_noteId;
    int m_lineIndex = 0;
    bool m_isCompleted = false;
    TaskLine::Markers m_markers;
};

Q_DECLARE_TYPEINFO(ParsedTask, Q_RELOCATABLE_TYPE);
