#pragma once

#include <QListView>
#include <QPoint>
#include <QUuid>
#include <optional>

class Folder;
class SidebarItemDelegate;
class SidebarListModel;
class SidebarModel;

// The sidebar's selection list. A click chooses home, tasks or a folder (the
// choice goes to the app state through the sidebar model); a click on a
// folder's chevron expands or collapses it; the header's plus button asks
// for a new folder. Folder rows are dragged as their id's text; a drop on a
// folder row nests folders or moves notes into it, a drop between rows
// reorders a folder among its siblings. The context menu of a folder row
// renames, adds a subfolder, moves to the top level and deletes.
class SidebarListView : public QListView
{
    Q_OBJECT
    Q_MOC_INCLUDE("model/Folder.h")

public:
    explicit SidebarListView(SidebarModel *sidebar, QWidget *parent = nullptr);

    SidebarListModel *listModel() const { return m_model; }
    SidebarItemDelegate *itemDelegate() const { return m_delegate; }

    // Where a drop at a point of the viewport lands.
    struct DropPlace
    {
        int onRow = -1;    // a folder row to drop onto
        int gapAfter = -2; // or the gap below this flattened offset (-1: above the first folder)
        bool isOnRow() const { return onRow >= 0; }
        bool isGap() const { return gapAfter >= -1; }
    };
    DropPlace dropPlace(const QPoint &viewportPos, bool reordering) const;

    // The folder row's context menu, as shown on a right click.
    QMenu *createContextMenu(Folder *folder);

Q_SIGNALS:
    // Create a folder under the parent (none: a top-level folder).
    void createFolderRequested(const std::optional<QUuid> &parentId);
    void editFolderRequested(Folder *folder);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool handlePress(const QPoint &pos, bool secondOfDouble);
    void startFolderDrag(Folder *folder);
    void selectNeighbour(int step);
    void showDropPlace(const DropPlace &place);
    // The flattened offset of the folder a drag of this view carries; -1 otherwise.
    int draggedFolderOffset(const QDropEvent *event) const;

    SidebarModel *m_sidebar;
    SidebarListModel *m_model;
    SidebarItemDelegate *m_delegate;
    QPoint m_pressPos;
    int m_pressRow = -1;
    DropPlace m_dropPlace;
};
