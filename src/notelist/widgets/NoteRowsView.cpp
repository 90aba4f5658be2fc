/*
 * An item view for a flat list in one column whose rows all have the same height. Every place is
 * therefore plain arithmetic on row number, row height and scroll offset, and no geometry is
 * stored per row. rowHeight and rowAt are the base for painting, hit testing, scrolling and
 * selection. Changes to the rows pass through rowsChanged, which fits the scroll range before it
 * decides whether to repaint.
 */
#include "NoteRowsView.h"

#include <QDrag>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

NoteRowsView::NoteRowsView(QWidget *parent) : QAbstractItemView(parent) {}

// --- Rows ----------------------------------------------------------------------------------------

int NoteRowsView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Measures the first row once and keeps the result until the delegate changes or changeEvent sets
// it to 0. In an empty list the delegate is asked with an invalid index. The height is at least 1
// because rowAt divides by it.
int NoteRowsView::rowHeight() const
{
    const QAbstractItemDelegate *delegate = itemDelegate();
    if (m_rowHeight > 0 && m_rowHeightOf == delegate)
        return m_rowHeight;
    m_rowHeightOf = delegate;
    m_rowHeight = 1;
    if (delegate) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(0, 0, viewport()->width(), 0);
        const QModelIndex first = model() ? model()->index(0, 0, rootIndex()) : QModelIndex();
        m_rowHeight = std::max(1, delegate->sizeHint(option, first).height());
    }
    return m_rowHeight;
}

int NoteRowsView::rowAt(int y) const
{
    // With rows of 96 and an offset of 200, y = 100 gives 300 / 96 = row 3. The sign is tested
    // separately below because integer division rounds towards zero, so a point just above the
    // first row would otherwise count as row 0.
    const qint64 row = (qint64(y) + verticalOffset()) / rowHeight();
    return qint64(y) + verticalOffset() >= 0 && row < rowCount() ? int(row) : -1;
}

int NoteRowsView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect NoteRowsView::visualRect(const QModelIndex &index) const
{
    // Indexes of another model or parent have no place here and get an empty rectangle. A valid
    // row that is scrolled out of sight still gets its rectangle, outside the viewport.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return {};
    const int height = rowHeight();
    return QRect(0, int(qint64(index.row()) * height - verticalOffset()), viewport()->width(), height);
}

QModelIndex NoteRowsView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y());
    return row >= 0 ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void NoteRowsView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const qint64 height = rowHeight();
    const qint64 top = index.row() * height;
    const qint64 shown = viewport()->height();
    qint64 value = verticalOffset();
    // EnsureVisible moves as little as possible. With rows of 96, a viewport of 400 and offset 0,
    // row 5 ends at 576, so the offset becomes 176; a row in full view leaves it unchanged.
    switch (hint) {
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + height > value + shown)
            value = top + height - shown;
        break;
    case PositionAtTop: value = top; break;
    case PositionAtBottom: value = top + height - shown; break;
    case PositionAtCenter: value = top - (shown - height) / 2; break;
    }
    verticalScrollBar()->setValue(int(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max())));
}

void NoteRowsView::updateGeometries()
{
    const qint64 height = rowHeight();
    const qint64 shown = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(int(height));
    bar->setPageStep(int(shown));
    // The range is what does not fit: ten rows of 96 in a viewport of 400 give 960 - 400 = 560.
    // When all the rows fit, the clamp makes it 0. The product is computed in 64 bits so that long
    // lists do not overflow before the clamp.
    bar->setRange(0, int(std::clamp<qint64>(rowCount() * height - shown, 0, std::numeric_limits<int>::max())));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void NoteRowsView::rowsChanged(int first)
{
    // Has to come first: a smaller range can move the scroll value, and rowAt below reads it.
    updateGeometries();
    const int lastShown = rowAt(viewport()->height() - 1);
    // Rows above the change keep their place; below the rows in sight nothing shows.
    if (lastShown < 0 || first <= lastShown)
        viewport()->update();
}

// Listens to rowsRemoved because the base view's own hook, rowsAboutToBeRemoved, runs while the
// model still counts the old rows, which would give the wrong scroll range.
void NoteRowsView::onRowsRemoved(const QModelIndex &parent, int first, int)
{
    if (parent == rootIndex())
        rowsChanged(first);
}

void NoteRowsView::setModel(QAbstractItemModel *model)
{
    // Disconnecting first also keeps a single connection when the same model is set again.
    if (QAbstractItemModel *old = this->model())
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &NoteRowsView::onRowsRemoved);
    QAbstractItemView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::rowsRemoved, this, &NoteRowsView::onRowsRemoved);
    rowsChanged();
}

void NoteRowsView::reset()
{
    QAbstractItemView::reset();
    rowsChanged();
}

void NoteRowsView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex())
        rowsChanged(start);
}

// --- Keys and selection -------------------------------------------------------------------------

QModelIndex NoteRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    // A page is the number of whole rows in sight, 400 / 96 = 4, and at least 1 so that the page
    // keys still move in a very low viewport.
    const int page = std::max(1, viewport()->height() / rowHeight());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: --row; break;
    case MoveDown:
    case MoveNext: ++row; break;
    case MovePageUp: row -= page; break;
    case MovePageDown: row += page; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    case MoveLeft:
    case MoveRight: break;
    }
    // The clamp stops at the ends instead of wrapping around: moving up from row 0 stays at row 0.
    return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

void NoteRowsView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    const int first = rowAt(std::max(0, area.top()));
    // No row lies under the rectangle. The command is still carried out with an empty selection,
    // so one that clears also clears here.
    if (first < 0) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    // A rectangle that reaches below the last row ends at that row.
    int last = rowAt(area.bottom());
    if (last < 0)
        last = rowCount() - 1;
    selectionModel()->select(
        QItemSelection(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex())), command);
}

QRegion NoteRowsView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const qint64 height = rowHeight();
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const qint64 top = range.top() * height - verticalOffset();
        // The bottom is the first pixel after the range, so from and to below give the height
        // without a + 1. Cutting to the viewport before the conversion keeps the values within
        // int.
        const qint64 bottom = (range.bottom() + 1) * height - verticalOffset();
        if (bottom <= shown.top() || top > shown.bottom())
            continue;
        const int from = int(std::max<qint64>(top, shown.top()));
        const int to = int(std::min<qint64>(bottom, shown.bottom() + 1));
        region += QRect(0, from, shown.width(), to - from);
    }
    return region;
}

// --- Drawing and the pointer ------------------------------------------------------------------

void NoteRowsView::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already drawn, so that only the uncovered strip has to be painted.
    viewport()->scroll(dx, dy);
}

bool NoteRowsView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    // The point is kept rather than the row, so paintEvent finds the row under the pointer with
    // the scroll offset of that moment.
    case QEvent::HoverMove: m_hoverPoint = static_cast<QHoverEvent *>(event)->position().toPoint(); break;
    case QEvent::HoverLeave:
    case QEvent::Leave: m_hoverPoint.reset(); break;
    default: break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void NoteRowsView::paintEvent(QPaintEvent *event)
{
    // Only the rows that touch the area to repaint are drawn. Without a model or rows rowAt
    // returns -1, and the early return keeps model() from being used below.
    const int first = rowAt(std::max(0, event->rect().top()));
    if (first < 0)
        return;
    int last = rowAt(event->rect().bottom());
    if (last < 0)
        last = rowCount() - 1;
    const int hovered = m_hoverPoint ? rowAt(m_hoverPoint->y()) : -1;
    const QModelIndex current = currentIndex();
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        // This flag is what makes NoteRowDelegate show its pin and delete buttons.
        if (row == hovered)
            option.state |= QStyle::State_MouseOver;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void NoteRowsView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void NoteRowsView::changeEvent(QEvent *event)
{
    // The height depends on the font and style, so 0 makes the next rowHeight call ask the
    // delegate again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_rowHeight = 0;
    QAbstractItemView::changeEvent(event);
}

// --- Dragging ---------------------------------------------------------------------------------

QMimeData *NoteRowsView::dragData() const
{
    // The row being dragged is taken to be the current index; without one there is nothing to drag
    // and startDrag stops at the null data.
    const QModelIndex pressed = currentIndex();
    if (!pressed.isValid() || !model())
        return nullptr;
    return model()->mimeData({pressed});
}

void NoteRowsView::startDrag(Qt::DropActions supportedActions)
{
    QMimeData *data = dragData();
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect row = visualRect(currentIndex());
    drag->setPixmap(viewport()->grab(row));
    // The pointer's place within the row, so the picture stays under the pointer where the row was
    // grabbed.
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft());
    // When set, this function receives the prepared drag in place of exec(). The drag is then
    // deleted here, because exec(), which otherwise leads to its deletion, is not run.
    if (m_runDrag) {
        m_runDrag(drag);
        drag->deleteLater();
        return;
    }
    drag->exec(supportedActions, Qt::CopyAction);
}
