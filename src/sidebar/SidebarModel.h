#pragma once

#include "FolderOperations.h"
#include "FolderTree.h"
#include "SidebarEvents.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class AppSettings;
class CalendarEvent;
class Folder;
class FolderExpansion;
class Note;
class NoteFigures;
class Preferences;

// Everything the sidebar shows and does, without widgets: the folder tree
// with its remembered expansion, the tasks badge, the events panel's lists
// and split, and the user's choices, which it writes into the app state.
// It keeps no copy of the data: folders, notes, events and the settings
// record come from live queries of the model context.
// Main thread only.
class SidebarModel : public QObject
{
    Q_OBJECT

public:
    static const QString kFoldersPanelRatioKey; // "sidebarFoldersPanelRatio"
    static constexpr double kDefaultFoldersPanelRatio = 0.6;
    // The folder list's share of the height while the events panel shows.
    static constexpr double kMinimumFoldersPanelRatio = 0.3;
    static constexpr double kMaximumFoldersPanelRatio = 0.85;

    struct TaskCounts
    {
        int completed = 0;
        int total = 0;
        bool operator==(const TaskCounts &) const = default;
    };

    // Remembers the expansion and the split in the shared preferences.
    SidebarModel(ModelContext *context, AppState *appState, QObject *parent = nullptr);
    SidebarModel(ModelContext *context, AppState *appState, Preferences &preferences, QObject *parent = nullptr);
    ~SidebarModel() override;

    ModelContext *modelContext() const { return m_context; }
    AppState *appState() const { return m_appState; }
    FolderExpansion &expansion() const { return *m_expansion; }
    const FolderOperations &operations() const { return m_operations; }

    // --- Folder tree ---
    FolderTree tree() const;
    QList<Folder *> rootFolders() const { return tree().rootFolders(); }
    QList<FlatFolderItem> flatFolders() const;
    // The list's move and delete actions, on offsets of flatFolders().
    void moveFolders(const QList<int> &offsets, int destination);
    void deleteFolders(const QList<int> &offsets);
    // The move destination for the flattened row at source dropped into the
    // gap below the row gapAfter (-1: above the first row): a downward move
    // lands after the row above the gap, an upward move before the row below
    // it. -1 when the gap touches the row itself, so nothing moves.
    static int moveDestination(int source, int gapAfter);
    // Expands every ancestor of the selected folder; run each time the
    // sidebar comes on screen.
    void expandSelectedFolderAncestors();

    // --- Tasks badge ---
    // Checklist items over all notes, completed and in all; read from the
    // note figures, so stored notes count once those have been read.
    TaskCounts taskCounts() const { return m_taskCounts; }
    // How many times a note's checklist counts were taken (for tests of the
    // badge's cost: a note's counts are taken again only when its text changes).
    qsizetype notesCounted() const { return m_notesCounted; }

    // --- Selection ---
    // Applies a choice of the list on a later turn of the event loop: home
    // first clears the selected note; then the sidebar selection is set.
    void select(const AppState::SidebarItem &item);
    // A click on the home row, also when it is already selected: clears the
    // selected note and selects home at once.
    void chooseHome();

    // --- Events panel ---
    AppSettings *settings() const;
    QList<CalendarEvent *> events() const;
    QList<CalendarEvent *> todayEvents(const Date &now = Date::now()) const;
    std::optional<SidebarEvents::EventDay> nextEventDay(const Date &now = Date::now()) const;
    bool showsEventsPanel(const Date &now = Date::now()) const;
    // Opens the event's meeting note (creating it when missing) and shows its
    // folder; started on a later turn of the event loop.
    void openNote(CalendarEvent *event);

    double foldersPanelRatio() const;
    // Stores the ratio as given.
    void setFoldersPanelRatio(double ratio);
    // The ratio after the separator was dragged by dy points in a sidebar of
    // the given height, limited to 0.3 ... 0.85.
    static double draggedFoldersPanelRatio(double ratio, double height, double dy);

Q_SIGNALS:
    // The folders, or which of them are expanded, changed.
    void foldersChanged();
    void taskCountsChanged();
    // The events or the settings record changed.
    void eventsChanged();
    void foldersPanelRatioChanged();

private:
    void applySelection(const AppState::SidebarItem &item);
    void forwardChanges(QAbstractItemModel *query, void (SidebarModel::*signal)());
    void watchNotes();
    void recountAllNotes();
    void recountNotes(int first, int last, bool leaving);
    void recountNote(const Note *note, bool leaving, TaskCounts &totals);
    void setTaskCounts(const TaskCounts &counts);

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    Preferences &m_preferences;
    FolderExpansion *m_expansion;
    FolderOperations m_operations;
    LiveQuery<Folder> *m_folders;
    LiveQuery<Note> *m_notes;
    LiveQuery<CalendarEvent> *m_events;
    LiveQuery<AppSettings> *m_settings;
    NoteFigures *m_figures;
    QHash<const Note *, TaskCounts> m_noteCounts;
    TaskCounts m_taskCounts;
    qsizetype m_notesCounted = 0;
};
