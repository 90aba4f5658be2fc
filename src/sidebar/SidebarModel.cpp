/*
 * Turns live queries of the store into what the sidebar shows, and passes the user's choices on to
 * the app state and the folder operations. Changes of folders, events and settings are merely
 * announced as signals, and their lists are built afresh on each call. The tasks badge instead
 * keeps running totals, moved by per-note differences as notes arrive, leave or get a new text. A
 * choice from the list and the opening of an event's note wait for a later turn of the event loop,
 * while a click on home acts at once.
 */
#include "SidebarModel.h"

#include "FolderExpansion.h"
#include "google/CalendarSyncManager.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/NoteFigures.h"

#include <algorithm>

const QString SidebarModel::kFoldersPanelRatioKey = QStringLiteral("sidebarFoldersPanelRatio");

SidebarModel::SidebarModel(ModelContext *context, AppState *appState, QObject *parent)
    : SidebarModel(context, appState, Preferences::shared(), parent)
{
}

SidebarModel::SidebarModel(ModelContext *context, AppState *appState, Preferences &preferences, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_preferences(preferences),
      m_expansion(new FolderExpansion(preferences, this)), m_operations(context, appState),
      m_folders(new LiveQuery<Folder>(context, {{}, {SortDescriptor<Folder>(&Folder::sortOrder)}}, this)),
      m_notes(new LiveQuery<Note>(context, {}, this)),
      m_events(new LiveQuery<CalendarEvent>(context, {{}, {SortDescriptor<CalendarEvent>(&CalendarEvent::startDate)}},
                                            this)),
      m_settings(new LiveQuery<AppSettings>(context, {}, this)), m_figures(NoteFigures::of(context))
{
    forwardChanges(m_folders, &SidebarModel::foldersChanged);
    connect(m_expansion, &FolderExpansion::changed, this, &SidebarModel::foldersChanged);
    forwardChanges(m_events, &SidebarModel::eventsChanged);
    // The settings record has a say in whether the events panel shows, so its changes go out under
    // the events' signal.
    forwardChanges(m_settings, &SidebarModel::eventsChanged);
    // Comes last because it counts the notes at once, which needs both the note query and the
    // figures in place.
    watchNotes();
}

SidebarModel::~SidebarModel() = default;

// Every change of the query's rows or their records is announced as signal.
void SidebarModel::forwardChanges(QAbstractItemModel *query, void (SidebarModel::*signal)())
{
    // These signals come after the change, so a listener that reads the query again finds the new
    // rows.
    connect(query, &QAbstractItemModel::modelReset, this, signal);
    connect(query, &QAbstractItemModel::rowsInserted, this, signal);
    connect(query, &QAbstractItemModel::rowsRemoved, this, signal);
    connect(query, &QAbstractItemModel::rowsMoved, this, signal);
    connect(query, &QAbstractItemModel::dataChanged, this, signal);
}

// --- Folder tree ------------------------------------------------------------

FolderTree SidebarModel::tree() const
{
    QList<Folder *> folders;
    folders.reserve(m_folders->rowCount());
    // The query holds Folder records only, which is what makes the static cast valid.
    for (Record *record : m_folders->records())
        folders.append(static_cast<Folder *>(record));
    return FolderTree(std::move(folders));
}

QList<FlatFolderItem> SidebarModel::flatFolders() const
{
    return tree().flatten(m_expansion->ids());
}

void SidebarModel::moveFolders(const QList<int> &offsets, int destination)
{
    // Offsets count rows of the flattened list, so they go along with the tree and the expanded
    // ids that flatFolders() uses; with other ids they would point at other folders.
    m_operations.moveFolders(tree(), m_expansion->ids(), offsets, destination);
}

void SidebarModel::deleteFolders(const QList<int> &offsets)
{
    m_operations.deleteFolders(tree(), m_expansion->ids(), offsets);
}

int SidebarModel::moveDestination(int source, int gapAfter)
{
    // The gaps right below and right above the row leave it where it is.
    if (gapAfter == source || gapAfter == source - 1)
        return -1;
    // With source 2, a drop below row 4 gives 4, a drop below row 0 gives 1, and a drop above the
    // first row (-1) gives 0.
    return gapAfter > source ? gapAfter : gapAfter + 1;
}

void SidebarModel::expandSelectedFolderAncestors()
{
    if (!m_appState || !m_appState->sidebarSelection().isFolder())
        return;
    m_expansion->insert(tree().ancestorIds(m_appState->sidebarSelection().folderId()));
}

// --- Tasks badge ------------------------------------------------------------

void SidebarModel::watchNotes()
{
    connect(m_notes, &QAbstractItemModel::modelReset, this, &SidebarModel::recountAllNotes);
    connect(m_figures, &NoteFigures::loaded, this, &SidebarModel::recountAllNotes);
    connect(m_notes, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { recountNotes(first, last, false); });
    // Taken before the removal, while the rows can still be read; afterwards m_notes->at() would
    // no longer give the leaving notes.
    connect(m_notes, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { recountNotes(first, last, true); });
    // Only a new text changes a note's counts. The note's other writes (its task records, its change date: a
    // save of a note with thousands of tasks makes them) count nothing again.
    connect(m_context, &ModelContext::recordChanged, this, [this](Record *record, int property) {
        // The property number alone does not tell the type of record, so the entity is compared
        // too before the cast to Note.
        if (property == Note::Content && &record->entity() == &Note::entityDescription()) {
            TaskCounts totals = m_taskCounts;
            recountNote(static_cast<const Note *>(record), false, totals);
            setTaskCounts(totals);
        }
    });
    recountAllNotes();
}

void SidebarModel::recountAllNotes()
{
    // The per-note counts go together with the totals; kept entries would be subtracted from
    // totals that no longer contain them.
    m_noteCounts.clear();
    m_taskCounts = {};
    // Without notes the range is 0 ... -1 and the loop does not run.
    recountNotes(0, m_notes->rowCount() - 1, false);
}

// Reads the checklist counts of the notes in rows first ... last again (or
// forgets them, for notes on their way out) and moves the totals by the
// difference.
void SidebarModel::recountNotes(int first, int last, bool leaving)
{
    // Collected in a copy, so that a batch of rows leads to at most one signal.
    TaskCounts totals = m_taskCounts;
    for (int row = first; row <= last; ++row) {
        if (const Note *note = m_notes->at(row))
            recountNote(note, leaving, totals);
    }
    setTaskCounts(totals);
}

// Each note's last counts other than none are kept, so that totals move by
// the difference. The counts come from the note figures, never from reading
// a stored body here; a note whose figures are still on the way counts as
// none until they have all come.
void SidebarModel::recountNote(const Note *note, bool leaving, TaskCounts &totals)
{
    // Removes the entry as well and gives 0/0 when there is none. A leaving note thus stays out of
    // the hash, and a later note at the same address does not inherit its counts.
    const TaskCounts before = m_noteCounts.take(note);
    TaskCounts after;
    if (!leaving) {
        const Note::ChecklistCounts counts = m_figures->checklistCounts(note).value_or(Note::ChecklistCounts{});
        ++m_notesCounted;
        after = {counts.completed, counts.total};
        // Most notes have no checklist: an absent entry counts as none.
        if (after != TaskCounts{})
            m_noteCounts.insert(note, after);
    }
    // A note going from 1/3 to 2/4 moves totals of 5/10 to 6/11. When it leaves, its new counts
    // are 0/0 and the whole 2/4 comes off again.
    totals.completed += after.completed - before.completed;
    totals.total += after.total - before.total;
}

void SidebarModel::setTaskCounts(const TaskCounts &counts)
{
    if (counts == m_taskCounts)
        return;
    m_taskCounts = counts;
    Q_EMIT taskCountsChanged();
}

// --- Selection --------------------------------------------------------------

void SidebarModel::select(const AppState::SidebarItem &item)
{
    // The lambda keeps its own copy of the item, since the reference may be gone when it runs.
    // With this as context, the call is dropped if the model is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, item] { applySelection(item); }, Qt::QueuedConnection);
}

void SidebarModel::chooseHome()
{
    applySelection(AppState::SidebarItem::home());
}

void SidebarModel::applySelection(const AppState::SidebarItem &item)
{
    if (!m_appState)
        return;
    // Cleared before the selection changes, so that whoever reacts to the new selection already
    // finds no selected note.
    if (item == AppState::SidebarItem::home())
        m_appState->setSelectedNote(nullptr);
    m_appState->setSidebarSelection(item);
}

// --- Events panel -----------------------------------------------------------

AppSettings *SidebarModel::settings() const
{
    // The first record counts as the settings; null as long as there is none.
    return m_settings->rowCount() > 0 ? m_settings->at(0) : nullptr;
}

QList<CalendarEvent *> SidebarModel::events() const
{
    QList<CalendarEvent *> events;
    events.reserve(m_events->rowCount());
    for (Record *record : m_events->records())
        events.append(static_cast<CalendarEvent *>(record));
    return events;
}

QList<CalendarEvent *> SidebarModel::todayEvents(const Date &now) const
{
    return SidebarEvents::todayEvents(events(), now);
}

std::optional<SidebarEvents::EventDay> SidebarModel::nextEventDay(const Date &now) const
{
    return SidebarEvents::nextEventDay(events(), now);
}

bool SidebarModel::showsEventsPanel(const Date &now) const
{
    const bool hasToday = !todayEvents(now).isEmpty();
    // The next day is only looked up when today has no events, so the last two arguments are never
    // both true.
    return SidebarEvents::showsEventsPanel(settings(), hasToday, !hasToday && nextEventDay(now).has_value());
}

void SidebarModel::openNote(CalendarEvent *event)
{
    QPointer<CalendarEvent> target(event);
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            // By the time this runs the event may have been destroyed, or marked deleted with its
            // object still there; the two checks cover both cases.
            if (!target || target->isDeleted() || !m_context || !m_appState)
                return;
            CalendarSyncManager::shared().openNote(target, settings(), m_context, m_appState, true);
        },
        Qt::QueuedConnection);
}

double SidebarModel::foldersPanelRatio() const
{
    return m_preferences.doubleValue(kFoldersPanelRatioKey).value_or(kDefaultFoldersPanelRatio);
}

void SidebarModel::setFoldersPanelRatio(double ratio)
{
    m_preferences.setValue(kFoldersPanelRatioKey, ratio);
    Q_EMIT foldersPanelRatioChanged();
}

double SidebarModel::draggedFoldersPanelRatio(double ratio, double height, double dy)
{
    // A sidebar without height yet would mean a division by zero.
    if (height <= 0)
        return ratio;
    // A ratio of 0.6 at height 500 is 300 points; dragged by 50 it becomes 350 / 500 = 0.7, and
    // dragged by 200 it would be 1.0 and is held at 0.85.
    return std::clamp((ratio * height + dy) / height, kMinimumFoldersPanelRatio, kMaximumFoldersPanelRatio);
}
