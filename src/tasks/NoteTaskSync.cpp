/*
 * Reconciles a note's stored task records with the checklist lines in its body. parse() turns the
 * text into titled lines, and sync() looks each one up among the note's records by title, then
 * updates, creates or deletes records. setContent() and insert() run that sync after a body is
 * replaced or a new note arrives.
 */
#include "NoteTaskSync.h"

#include "model/Note.h"
#include "model/NoteTask.h"
#include "platform/store/ModelContext.h"

#include <QHash>
#include <QSet>

namespace NoteTaskSync {

namespace {

// QChar::isSpace() also accepts line separators, so these are ruled out first and trimming stops
// at them.
bool isHorizontalSpace(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029: return false;
    default: return c.isSpace();
    }
}

QStringView trimmedHorizontally(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text[start]))
        ++start;
    while (end > start && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// parse() cuts either box with kOpenBox.size(), so both must keep the same length.
const QString kOpenBox = QStringLiteral("- [ ] ");
const QString kDoneBox = QStringLiteral("- [x] ");

} // namespace

QList<TaskLine> parse(const QString &content)
{
    QList<TaskLine> lines;
    int index = 0;
    for (QStringView line : QStringView(content).split(u'\n')) {
        // Trimming the end as well means a box with nothing after it is cut to "- [ ]", which
        // lacks the final space and matches neither prefix.
        const QStringView trimmed = trimmedHorizontally(line);
        const bool open = trimmed.startsWith(kOpenBox);
        const bool done = trimmed.startsWith(kDoneBox);
        if (open || done) {
            const QStringView title = trimmedHorizontally(trimmed.sliced(kOpenBox.size()));
            if (!title.isEmpty())
                lines.append({title.toString(), done, index});
        }
        ++index;
    }
    return lines;
}

void sync(Note &note, ModelContext &context)
{
    const QList<TaskLine> lines = parse(note.content());
    QSet<QString> titles;
    titles.reserve(lines.size());
    for (const TaskLine &line : lines)
        titles.insert(line.title);

    const QList<NoteTask *> records = note.tasks();
    QList<NoteTask *> tasks;
    QList<NoteTask *> gone;
    QHash<QString, NoteTask *> byTitle;
    for (NoteTask *record : records) {
        if (!titles.contains(record->title())) {
            gone.append(record);
            continue;
        }
        tasks.append(record);
        // With several records of one title the first is the one updated; the others stay in the
        // list untouched.
        if (!byTitle.contains(record->title()))
            byTitle.insert(record->title(), record);
    }

    const qsizetype keptCount = tasks.size();
    for (const TaskLine &line : lines) {
        if (NoteTask *record = byTitle.value(line.title)) {
            // Each value is written only when it differs, so a line that agrees with its record
            // leaves the record alone.
            if (record->isCompleted() != line.done)
                record->toggleCompletion();
            if (record->position() != line.line)
                record->setPosition(line.line);
            continue;
        }
        auto *record = new NoteTask(line.title, QString(), std::nullopt, line.line);
        if (line.done)
            record->toggleCompletion();
        context.insert(record);
        tasks.append(record);
    }
    // The list is written once and the records that went are deleted together,
    // however many came and went: each write of the list tells every follower
    // of the note, and each deletion every follower of the task records.
    if (!gone.isEmpty() || tasks.size() != keptCount) {
        // The note's list drops the records before the context deletes them.
        note.setTasks(tasks);
        context.remove(QList<Record *>(gone.cbegin(), gone.cend()));
    }
}

void setContent(Note &note, const QString &content)
{
    // The content goes first because sync() reads the lines back from the note.
    note.setContent(content);
    if (ModelContext *context = note.modelContext())
        sync(note, *context);
}

void insert(Note *note, ModelContext &context)
{
    context.insert(note);
    sync(*note, context);
}

} // namespace NoteTaskSync
