#pragma once

#include "TaskSnapshot.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class ModelContext;
class Note;
class Record;
template<class T> class LiveQuery;

// The state behind the all-tasks view: every note of the store (newest
// change first, followed live), the filter, the sort mode, the collapsed
// groups and the group to bring into view, and the snapshot of tasks that
// these give. Any change to a note's content, title or place in the list,
// and any change of filter or sort mode, rebuilds the snapshot once, at the
// end of the event-loop turn (or at once through refresh()), and so does a
// new day. Each note's tasks are read from its content once and kept until
// its content or title changes, so a rebuild reads only the notes that
// changed, and successive snapshots share the readings of the others.
// Main thread only.
class AllTasks : public QObject
{
    Q_OBJECT

public:
    // The calendar day the tasks are rated against; tests fix it.
    using TodayFunction = std::function<QDate()>;

    explicit AllTasks(ModelContext *context, QObject *parent = nullptr);
    ~AllTasks() override;

    ModelContext *context() const { return m_context; }
    LiveQuery<Note> *notes() const { return m_notes; }

    TaskFilter filter() const { return m_filter; }
    void setFilter(TaskFilter filter);
    TaskSortMode sortMode() const { return m_sortMode; }
    void setSortMode(TaskSortMode mode);

    const QSet<QUuid> &collapsedNotes() const { return m_collapsedNotes; }
    bool isCollapsed(const QUuid &noteId) const { return m_collapsedNotes.contains(noteId); }
    // Collapses an expanded group and expands a collapsed one.
    void toggleCollapsed(const QUuid &noteId);

    // A group the list should bring to its top; the list sets it back to none
    // once it has scrolled.
    std::optional<QUuid> scrollTargetNote() const { return m_scrollTargetNote; }
    void setScrollTargetNote(const std::optional<QUuid> &noteId);

    void setTodayFunction(TodayFunction today);
    QDate today() const { return m_today(); }

    // The last snapshot built; never null.
    std::shared_ptr<const TaskSnapshot> snapshot() const { return m_snapshot; }
    // Whether something changed since the last snapshot was built.
    bool isStale() const { return m_stale; }
    // Rebuilds the snapshot now when it is stale.
    void refresh();

    // What a row's checkbox does: completes an open task or reopens a done
    // one (rewriting its line, stamping and saving the note), then makes its
    // note the scroll target.
    void toggle(const ParsedTask &task, Note *note);

Q_SIGNALS:
    // After every rebuild of the snapshot.
    void snapshotChanged();
    void filterChanged();
    void sortModeChanged();
    void collapsedNotesChanged(const QUuid &noteId);
    void scrollTargetNoteChanged();

private:
    void noteChanged(Record *record, int propertyIndex);
    void scheduleRebuild();
    void rebuild();

    QPointer<ModelContext> m_context;
    LiveQuery<Note> *m_notes;
    TaskFilter m_filter = TaskFilter::All;
    TaskSortMode m_sortMode = TaskSortMode::ByNote;
    QSet<QUuid> m_collapsedNotes;
    std::optional<QUuid> m_scrollTargetNote;
    TodayFunction m_today;
    std::shared_ptr<const TaskSnapshot> m_snapshot;
    QHash<const Record *, std::shared_ptr<const TaskSnapshot::NoteTasks>> m_read;
    // Notes whose reading was dropped since the last snapshot.
    QSet<const Record *> m_readAnew;
    // Due dates are rated against the day: a new day rebuilds the snapshot.
    QTimer m_newDay;
    bool m_stale = true;
    bool m_rebuildScheduled = false;
};
