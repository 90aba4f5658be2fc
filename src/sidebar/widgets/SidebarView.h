#pragma once

#include <QUuid>
#include <QWidget>
#include <optional>

class AppState;
class EventsPanelView;
class Folder;
class FolderSheet;
class ModelContext;
class Preferences;
class SidebarListView;
class SidebarModel;
class SidebarSplitHandle;
class SidebarSplitShadow;

// The first column of the main window: home, tasks with its badge and the
// folder tree, and, while a Google calendar is connected and synchronised
// and there is anything to show, today's events (or the next day's) under a
// separator that shares the height between the two lists. The selection is
// the app state's sidebar selection. Everything follows the store live.
//
// Self-contained: the window gives it the model context and the app state
// and a place in its first column, and nothing else.
class SidebarView : public QWidget
{
    Q_OBJECT

public:
    // Remembers expansion and split in the shared preferences.
    SidebarView(ModelContext *context, AppState *appState, QWidget *parent = nullptr);
    SidebarView(ModelContext *context, AppState *appState, Preferences &preferences, QWidget *parent = nullptr);
    ~SidebarView() override;

    SidebarModel *sidebarModel() const { return m_sidebar; }
    SidebarListView *listView() const { return m_list; }
    EventsPanelView *eventsPanel() const { return m_events; }
    SidebarSplitHandle *splitHandle() const { return m_handle; }
    bool showsEventsPanel() const { return m_showsEvents; }

    // Opens the folder sheets (window-modal); they close and delete themselves.
    FolderSheet *openCreateFolderSheet(const std::optional<QUuid> &parentId = std::nullopt);
    FolderSheet *openEditFolderSheet(Folder *folder);

    QSize sizeHint() const override { return {220, 500}; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void refreshEvents(bool force);
    void relayout();
    void separatorDragged(qreal dy);

    SidebarModel *m_sidebar;
    SidebarListView *m_list = nullptr;
    SidebarSplitShadow *m_shadow = nullptr;
    SidebarSplitHandle *m_handle = nullptr;
    EventsPanelView *m_events = nullptr;
    bool m_showsEvents = false;
};
