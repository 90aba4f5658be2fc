/*
 * Turns clicks, keys, menus and drags on the sidebar list into calls on the sidebar model and its
 * folder operations, or into signals that ask for a folder to be created or edited. The selection
 * is read from the app state, never from the view. Rows mix folders with other entries, so moves
 * and deletes first translate a row into an offset in the flat folder list, where a negative value
 * means no folder. A press arms a drag that a later mouse move starts; during a drag, the current
 * drop place is shared with the delegate and paintEvent().
 */
#include "SidebarListView.h"

#include "SidebarItemDelegate.h"
#include "model/Folder.h"
#include "platform/UuidText.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "sidebar/FolderExpansion.h"
#include "sidebar/FolderOperations.h"
#include "sidebar/SidebarListModel.h"
#include "sidebar/SidebarModel.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A drop this close to a row's top or bottom edge goes between rows.
constexpr int kGapZone = 6;

} // namespace

SidebarListView::SidebarListView(SidebarModel *sidebar, QWidget *parent)
    : QListView(parent), m_sidebar(sidebar), m_model(new SidebarListModel(sidebar, this)),
      m_delegate(new SidebarItemDelegate(this))
{
    // setModel() and setItemDelegate() take no ownership; both objects are freed with the view
    // because it is their parent.
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection); // the app state holds the selection
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setAcceptDrops(true);
    setDragEnabled(false); // folder drags start in mouseMoveEvent
    // The insertion line is drawn in paintEvent() instead.
    setDropIndicatorShown(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

// --- Mouse and keyboard -----------------------------------------------------

void SidebarListView::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    // Must be set before handlePress(), which resets it to -1 for a chevron. On empty space
    // indexAt() is invalid and the row is -1, so no drag is armed.
    m_pressRow = indexAt(m_pressPos).row();
    if (event->button() == Qt::LeftButton && handlePress(m_pressPos, false)) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

// A press selects its row; on the header's plus button it asks for a new
// folder and on a chevron it expands or collapses, but not for the second
// press of a double click.
bool SidebarListView::handlePress(const QPoint &pos, bool secondOfDouble)
{
    // Returns whether the press was used up; false only for empty space, which mousePressEvent()
    // passes on to the base class. The position is in viewport coordinates, like visualRect().
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return false;
    const QRect row = visualRect(index);
    switch (m_model->kindAt(index.row())) {
    case SidebarListModel::RowKind::FoldersHeader:
        // No parent id is passed, unlike the context menu's subfolder action.
        if (!secondOfDouble && SidebarItemDelegate::plusButtonRect(row).contains(pos))
            Q_EMIT createFolderRequested(std::nullopt);
        return true;
    case SidebarListModel::RowKind::Folder: {
        const int depth = index.data(SidebarListModel::DepthRole).toInt();
        // The chevron slot exists in childless rows too, but a press there simply selects the
        // folder.
        if (index.data(SidebarListModel::HasChildrenRole).toBool()
            && SidebarItemDelegate::chevronRect(row, depth).contains(pos)) {
            if (!secondOfDouble)
                m_sidebar->expansion().toggle(m_model->folderAt(index.row())->id());
            m_pressRow = -1; // a chevron press starts no drag
            return true;
        }
        break;
    }
    case SidebarListModel::RowKind::Home:
        setCurrentIndex(index);
        m_sidebar->chooseHome();
        return true;
    case SidebarListModel::RowKind::Tasks: break;
    }
    // Moves only the view's current item; the selection itself changes through select().
    setCurrentIndex(index);
    if (const std::optional<AppState::SidebarItem> item = m_model->itemAt(index.row()))
        m_sidebar->select(*item);
    return true;
}

void SidebarListView::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking also delivers moves without a button, so the left button is checked. The
    // distance is horizontal plus vertical: with a drag distance of 10, a move of 6 across and 4
    // down is enough.
    if ((event->buttons() & Qt::LeftButton) && m_pressRow >= 0
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        Folder *folder = m_model->folderAt(m_pressRow);
        // Disarmed before the drag starts, because the drag runs its own event loop and the
        // release may not arrive here. One press thus tries a drag at most once.
        m_pressRow = -1;
        if (folder) {
            startFolderDrag(folder);
            return;
        }
    }
    QListView::mouseMoveEvent(event);
}

void SidebarListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressRow = -1;
    QListView::mouseReleaseEvent(event);
}

// Qt sends this event in place of the second press, so the press handling is repeated here.
void SidebarListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click selects again (home clears the note again).
    m_pressPos = event->position().toPoint();
    m_pressRow = indexAt(m_pressPos).row();
    if (event->button() == Qt::LeftButton && handlePress(m_pressPos, true))
        event->accept();
}

void SidebarListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up: selectNeighbour(-1); return;
    case Qt::Key_Down: selectNeighbour(+1); return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        const AppState::SidebarItem selection = m_sidebar->appState()->sidebarSelection();
        // Deleting needs both a selected folder and a place for it in the list; otherwise the key
        // goes to the base class.
        const int offset = m_model->flatOffset(m_model->rowOf(selection));
        if (selection.isFolder() && offset >= 0) {
            m_sidebar->deleteFolders({offset});
            return;
        }
        break;
    }
    default: break;
    }
    QListView::keyPressEvent(event);
}

// Walks in the given direction to the next row that has an item, stepping over those without one.
// At either end nothing happens; there is no wrapping round.
void SidebarListView::selectNeighbour(int step)
{
    int row = m_model->rowOf(m_sidebar->appState()->sidebarSelection());
    // With no selected row, start just outside the list: Down then begins at row 0, and Up in a
    // list of 5 rows goes from 5 to 4.
    if (row < 0)
        row = step > 0 ? -1 : m_model->rowCount();
    for (row += step; row >= 0 && row < m_model->rowCount(); row += step) {
        if (const std::optional<AppState::SidebarItem> item = m_model->itemAt(row)) {
            setCurrentIndex(m_model->index(row));
            scrollTo(m_model->index(row));
            m_sidebar->select(*item);
            return;
        }
    }
}

// --- Context menu -----------------------------------------------------------

void SidebarListView::contextMenuEvent(QContextMenuEvent *event)
{
    // On empty space the row is -1, so this relies on folderAt() giving null for it.
    Folder *folder = m_model->folderAt(indexAt(event->pos()).row());
    if (!folder)
        return;
    QMenu *menu = createContextMenu(folder);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu *SidebarListView::createContextMenu(Folder *folder)
{
    auto *menu = new QMenu(this);
    // The folder may be deleted while the menu is open. The guarded pointer then turns null, and
    // each action checks it before use.
    const QPointer<Folder> target(folder);
    // The lambdas below capture this by reference, so the operations object must outlive the menu.
    const FolderOperations &operations = m_sidebar->operations();
    menu->addAction(Symbols::icon(QStringLiteral("pencil")), qtTrId("action.rename"), this, [this, target] {
        if (target)
            Q_EMIT editFolderRequested(target);
    });
    menu->addAction(Symbols::icon(QStringLiteral("folder.badge.plus")), qtTrId("folder.newSubfolder"), this,
                    [this, target] {
                        if (target)
                            Q_EMIT createFolderRequested(target->id());
                    });
    menu->addSeparator();
    // Only a folder that has a parent can move to the top level.
    if (folder->parentId()) {
        menu->addAction(Symbols::icon(QStringLiteral("arrow.up.to.line")), qtTrId("folder.moveToRoot"), this,
                        [&operations, target] {
                            if (target)
                                operations.moveToRoot(target);
                        });
        menu->addSeparator();
    }
    QAction *remove =
        menu->addAction(Symbols::icon(QStringLiteral("trash")), qtTrId("action.delete"), this, [&operations, target] {
            if (target)
                operations.deleteFolder(target);
        });
    remove->setObjectName(QStringLiteral("deleteFolder"));
    return menu;
}

// --- Drag and drop ----------------------------------------------------------

void SidebarListView::startFolderDrag(Folder *folder)
{
    auto *mime = new QMimeData;
    mime->setText(UuidText::format(folder->id()));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(Symbols::icon(folder->icon()).pixmap(SidebarItemDelegate::kIconSize));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// Gives the flat offset of a folder dragged within this view, or a negative value for another
// source, text that is no id, or a folder not in the list. Callers take a value of 0 or more as
// permission to reorder.
int SidebarListView::draggedFolderOffset(const QDropEvent *event) const
{
    if (event->source() != this)
        return -1;
    const std::optional<QUuid> id = UuidText::parse(event->mimeData()->text().trimmed());
    if (!id)
        return -1;
    return m_model->flatOffset(m_model->rowOf(AppState::SidebarItem::folder(*id)));
}

// Decides between dropping onto a row and into a gap. For a row from 100 to 127, y below 106 is
// the gap above, y over 121 the gap below, and 106 to 121 the row itself. When not reordering, the
// whole row counts as a target.
SidebarListView::DropPlace SidebarListView::dropPlace(const QPoint &pos, bool reordering) const
{
    DropPlace place;
    const QModelIndex index = indexAt(pos);
    const int offset = m_model->flatOffset(index.row());
    if (offset < 0) {
        // Below the last row: the gap after it; above the folders: nothing.
        const int folders = int(m_model->flatFolders().size());
        if (reordering && !index.isValid() && folders > 0
            && pos.y() > visualRect(m_model->index(m_model->rowCount() - 1)).bottom())
            place.gapAfter = folders - 1;
        return place;
    }
    const QRect row = visualRect(index);
    // Above the first folder this gives -1, a real gap that DropPlace has to keep apart from
    // having none.
    if (reordering && pos.y() < row.top() + kGapZone)
        place.gapAfter = offset - 1;
    else if (reordering && pos.y() > row.bottom() - kGapZone)
        place.gapAfter = offset;
    else
        place.onRow = index.row();
    return place;
}

void SidebarListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Any text may enter; dragMoveEvent() then accepts or refuses it by position.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidebarListView::dragMoveEvent(QDragMoveEvent *event)
{
    const DropPlace place = dropPlace(event->position().toPoint(), draggedFolderOffset(event) >= 0);
    showDropPlace(place);
    if (place.isOnRow() || place.isGap())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidebarListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    showDropPlace({});
    QListView::dragLeaveEvent(event);
}

void SidebarListView::dropEvent(QDropEvent *event)
{
    const int source = draggedFolderOffset(event);
    // Worked out afresh from the drop position rather than taken from the last move.
    const DropPlace place = dropPlace(event->position().toPoint(), source >= 0);
    // Cleared before anything is moved, since the row numbers in it may no longer fit afterwards.
    showDropPlace({});
    if (place.isOnRow()) {
        if (Folder *target = m_model->folderAt(place.onRow))
            m_sidebar->operations().handleDrop(FolderOperations::droppedTexts(event->mimeData()->text()), target,
                                               m_sidebar->expansion());
        event->acceptProposedAction();
        return;
    }
    if (place.isGap() && source >= 0) {
        const int destination = SidebarModel::moveDestination(source, place.gapAfter);
        // A negative destination means there is nothing to move, yet the drop still counts as
        // handled.
        if (destination >= 0)
            m_sidebar->moveFolders({source}, destination);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void SidebarListView::showDropPlace(const DropPlace &place)
{
    m_dropPlace = place;
    m_delegate->setDropTargetRow(place.onRow);
    // The delegate only stores the row, so this repaint is what shows or clears both the row tint
    // and the insertion line.
    viewport()->update();
}

void SidebarListView::paintEvent(QPaintEvent *event)
{
    // The rows are painted first so that the line lies on top of them.
    QListView::paintEvent(event);
    if (!m_dropPlace.isGap())
        return;
    // The insertion line between two rows.
    const int rows = m_model->rowCount();
    // The line goes on the top edge of the row below the gap. If no row follows, it goes just
    // under the last one: for a bottom() of 167, at 168.
    const int below = m_model->rowOfFlatOffset(m_dropPlace.gapAfter + 1);
    const int y =
        below < rows ? visualRect(m_model->index(below)).top() : visualRect(m_model->index(rows - 1)).bottom() + 1;
    // A scroll area's paint events are for its viewport, so the painter must be opened on that and
    // not on the view.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(NamedColors::color(NamedColor::Accent), 2));
    painter.drawLine(QPointF(8, y), QPointF(viewport()->width() - 8, y));
}
