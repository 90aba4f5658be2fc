/*
 * Keeps a snapshot of the tasks in all notes up to date with few readings of note content. Signals
 * from the live query, the context and the setters end in scheduleRebuild(), which marks the
 * snapshot stale and queues one refresh(). rebuild() then takes each note's reading from the
 * previous snapshot, from m_read, or from the note itself, in that order. m_readAnew overrules the
 * first source, so whatever invalidates a reading must update both containers.
 */
#include "AllTasks.h"

#include "model/Note.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"

namespace {

FetchDescriptor<Note> newestChangeFirst()
{
    return FetchDescriptor<Note>{{}, {SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}};
}

} // namespace

AllTasks::AllTasks(ModelContext *context, QObject *parent)
    : QObject(parent), m_context(context), m_notes(new LiveQuery<Note>(context, newestChangeFirst(), this)),
      m_today([] { return QDate::currentDate(); })
{
    // Rows coming, going or moving change the lists; a write changes them
    // only when it touches what the lists show.
    connect(m_notes, &QAbstractItemModel::rowsInserted, this, &AllTasks::scheduleRebuild);
    connect(m_notes, &QAbstractItemModel::rowsRemoved, this, &AllTasks::scheduleRebuild);
    connect(m_notes, &QAbstractItemModel::rowsMoved, this, &AllTasks::scheduleRebuild);
    connect(m_notes, &QAbstractItemModel::modelReset, this, &AllTasks::scheduleRebuild);
    connect(context, &ModelContext::recordChanged, this, &AllTasks::noteChanged);
    // Records are told apart by address, so a forgotten one must leave no reading behind that a
    // later record at the same address could pick up.
    connect(context, &ModelContext::recordRemoved, this, [this](Record *record) {
        m_read.remove(record);
        m_readAnew.insert(record);
    });
    m_newDay.setSingleShot(true);
    // Qt's coarse timers may be off by 5 percent, more than an hour on a wait of a whole day.
    m_newDay.setTimerType(Qt::PreciseTimer);
    connect(&m_newDay, &QTimer::timeout, this, &AllTasks::scheduleRebuild);
    // Called directly rather than queued, so that a snapshot exists as soon as the constructor
    // returns.
    rebuild();
}

AllTasks::~AllTasks() = default;

void AllTasks::noteChanged(Record *record, int propertyIndex)
{
    if (&record->entity() != &Note::entityDescription())
        return;
    if (propertyIndex == Note::Content || propertyIndex == Note::Title) {
        m_read.remove(record);
        m_readAnew.insert(record);
        scheduleRebuild();
    }
}

void AllTasks::setFilter(TaskFilter filter)
{
    m_filter = filter;
    Q_EMIT filterChanged();
    scheduleRebuild();
}

void AllTasks::setSortMode(TaskSortMode mode)
{
    // Listeners of the signal still see the snapshot built with the old mode; the new one is
    // announced by snapshotChanged().
    m_sortMode = mode;
    Q_EMIT sortModeChanged();
    scheduleRebuild();
}

void AllTasks::toggleCollapsed(const QUuid &noteId)
{
    if (!m_collapsedNotes.remove(noteId))
        m_collapsedNotes.insert(noteId);
    Q_EMIT collapsedNotesChanged(noteId);
}

void AllTasks::setScrollTargetNote(const std::optional<QUuid> &noteId)
{
    m_scrollTargetNote = noteId;
    Q_EMIT scrollTargetNoteChanged();
}

void AllTasks::setTodayFunction(TodayFunction today)
{
    m_today = std::move(today);
    scheduleRebuild();
}

void AllTasks::refresh()
{
    if (m_stale)
        rebuild();
}

void AllTasks::toggle(const ParsedTask &task, Note *note)
{
    ParsedTask::setCompleted(!task.isCompleted(), task, note, m_context);
    // Set even when the note already is the target, so the signal goes out for every toggle.
    setScrollTargetNote(note->id());
}

void AllTasks::scheduleRebuild()
{
    m_stale = true;
    if (m_rebuildScheduled)
        return;
    // Separate from m_stale: a direct refresh() may rebuild before the queued call arrives, which
    // then finds nothing stale and does nothing.
    m_rebuildScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildScheduled = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void AllTasks::rebuild()
{
    m_stale = false;
    const QList<Record *> &records = m_notes->records();
    QList<Note *> notes;
    notes.reserve(records.size());
    for (Record *record : records)
        notes.append(static_cast<Note *>(record));
    // Most notes keep their place and their reading: those are taken from
    // the last snapshot as they stand.
    const TaskSnapshot *previous = m_snapshot.get();
    const QList<TaskSnapshot::NoteSlot> noSlots;
    const QList<TaskSnapshot::NoteSlot> &before = previous ? previous->notes() : noSlots;
    // A cursor that walks the old slots alongside the new order. If D of A, B, C, D moves to the
    // front, D matches neither A nor B and comes from m_read, then A, B and C match in turn. If A
    // is removed, B is found one slot on and the cursor steps past both.
    qsizetype next = 0;
    const auto read = [this, &before, &next](Note *note) {
        // Where it stood, give or take the one note that moved.
        qsizetype from = -1;
        if (next < before.size() && before.at(next).note == note) {
            from = next++;
        } else if (next + 1 < before.size() && before.at(next + 1).note == note) {
            from = next + 1;
            next += 2;
        }
        if (from >= 0 && !m_readAnew.contains(note))
            return before.at(from).read;
        auto it = m_read.find(note);
        if (it == m_read.end())
            it = m_read.insert(note, TaskSnapshot::NoteTasks::of(note));
        return *it;
    };
    // The old snapshot must outlive the build, as previous and before point into it; it is
    // released only by this assignment.
    m_snapshot = std::make_shared<const TaskSnapshot>(
        TaskSnapshot::build(notes, m_filter, m_sortMode, DateUrgencyRater(m_today()), read, previous));
    // Cleared only now, because read consults it during the build.
    m_readAnew.clear();
    const QDateTime now = QDateTime::currentDateTime();
    // Aims one second past midnight: at 23:59:50 the wait is 11 seconds. Each rebuild restarts the
    // timer, so one deadline is pending at a time.
    m_newDay.start(std::chrono::milliseconds(now.msecsTo(now.date().addDays(1).startOfDay()) + 1000));
    Q_EMIT snapshotChanged();
}
