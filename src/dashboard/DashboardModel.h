#pragma once

#include "DashboardFigures.h"
#include "platform/store/ModelContext.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class NoteFigures;
class Note;
class Record;
template<class T> class LiveQuery;

// The dashboard's data: every note of the store, followed live, and the figures of all cards worked out from them once per
// event-loop turn after a change (or at once through refresh()). What a note
// contributes from its text (checklist counts, open tasks) is kept per note
// until its content changes, so an edit reads one note again. "Now" comes
// from a clock that tests replace; days are calendar days in the local time
// zone. One per model context (of()); main thread only.
class DashboardModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static DashboardModel *of(ModelContext *context);
    explicit DashboardModel(ModelContext *context, QObject *parent = nullptr);
    ~DashboardModel() override;

    ModelContext *context() const { return m_context; }
    void setClock(Clock clock);
    QDateTime now() const { return m_clock(); }

    // The last figures; recomputed first when stale.
    const DashboardFigures &figures();
    bool isStale() const { return m_stale; }
    // Recomputes now when something changed (or always, with force).
    void refresh(bool force = false);

    // What one note's text gives: its checklist counts and open tasks.
    struct NoteText
    {
        Note::ChecklistCounts counts;
        QList<DashboardTask> openTasks;
    };
    using NoteTextPointer = std::shared_ptr<const NoteText>;
    static NoteTextPointer readText(Note *note);
    // Works the figures out for notes in any order (of notes changed at the
    // same moment, the one earlier in notes counts as newer); textOf gives
    // each note's text, which stays until compute returns.
    static DashboardFigures compute(const QList<Note *> &notes, const QDateTime &now,
                                    const std::function<const NoteText &(Note *)> &textOf);

Q_SIGNALS:
    // After every recompute.
    void figuresChanged();

private:
    void noteChanged(Record *record, int property);
    void scheduleRecompute();
    // Kept in m_texts, or none yet; valid until the next change of m_texts.
    const NoteText &textOf(Note *note);
    // The note's text as the note figures give it, without reading a stored
    // body here; none while its figures are still on the way.
    NoteTextPointer figuresText(Note *note) const;

    QPointer<ModelContext> m_context;
    NoteFigures *m_noteFigures;
    LiveQuery<Note> *m_notes;
    Clock m_clock;
    DashboardFigures m_figures;
    QHash<const Note *, NoteTextPointer> m_texts;
    bool m_stale = true;
    bool m_scheduled = false;
    bool m_pruneTexts = false;
};
