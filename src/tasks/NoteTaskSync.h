#pragma once

#include <QList>
#include <QString>

class ModelContext;
class Note;

// Keeps a note's task records in step with its checklist lines. A task line,
// trimmed of horizontal whitespace, starts with "- [ ] " (open) or "- [x] "
// (done; a capital X does not count here) and has a non-empty title after
// the box; the whole content counts, transcripts included. Lines and records
// are matched by exact title: a reworded line replaces its record, a ticked
// line toggles it in place, a moved line only changes its position. Nothing
// is saved here. Main thread only.
namespace NoteTaskSync {

struct TaskLine
{
    QString title;
    bool done = false;
    int line = 0;

    bool operator==(const TaskLine &other) const = default;
};

QList<TaskLine> parse(const QString &content);

// Deletes the records whose title no line has, updates the first record of
// each title, and inserts a record for every other line.
void sync(Note &note, ModelContext &context);

// Writes content as the note's body with its task records in step: the way
// every writer outside the editor changes a body. A note in no context gets
// its records when it is inserted (insert()).
void setContent(Note &note, const QString &content);
// Inserts a new note into the context with the task records of its body.
void insert(Note *note, ModelContext &context);

} // namespace NoteTaskSync
