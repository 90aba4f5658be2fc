/*
 * Draws the items of the list and turns left clicks on their parts into signals. Painting, part
 * lookups and hit tests each build a fresh TaskItemRow or TaskGroupHeader through rowRect(), so
 * they agree on where a part is for the same item rectangle. sizeHint() adds the same
 * dividerSpace() that rowRect() takes off. Between events the delegate remembers only the pressed
 * row and part, which editorEvent() compares at release.
 */
#include "TaskListDelegate.h"

#include "platform/style/NamedColors.h"
#include "tasks/TaskItemData.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>

// The default angle jumps between 0 and 90 with the expansion. A function given to
// setChevronAngle() replaces it and must not be empty, since groupHeader() calls it unchecked.
TaskListDelegate::TaskListDelegate(QTreeView *view)
    : QStyledItemDelegate(view), m_view(view),
      m_chevronAngle([view](const QModelIndex &group) { return view->isExpanded(group) ? 90.0 : 0.0; })
{
}

bool TaskListDelegate::isGroup(const QModelIndex &index)
{
    return TaskItemData::Kind(index.data(TaskItemData::KindRole).toInt()) == TaskItemData::Kind::Group;
}

bool TaskListDelegate::closesGroup(const QModelIndex &index) const
{
    if (isGroup(index))
        return !m_view->isExpanded(index);
    // Top-level tasks have no parent, so none of them closes a group whatever the role says.
    return index.parent().isValid() && index.data(TaskItemData::IsLastInGroupRole).toBool();
}

bool TaskListDelegate::hasDivider(const QModelIndex &index) const
{
    return !isGroup(index) && !index.data(TaskItemData::IsLastInGroupRole).toBool();
}

// A closing row gets 4 blank pixels and a 1 pixel line, so a header is 5 pixels taller collapsed
// than expanded.
int TaskListDelegate::dividerSpace(const QModelIndex &index) const
{
    if (closesGroup(index))
        return kClosingSpace + 1;
    return hasDivider(index) ? 1 : 0;
}

QRect TaskListDelegate::rowRect(const QModelIndex &index, const QRect &itemRect) const
{
    const int indent = !isGroup(index) && index.parent().isValid() ? kGroupIndent : 0;
    return itemRect.adjusted(indent, 0, 0, -dividerSpace(index));
}

TaskItemRow TaskListDelegate::taskRow(const QModelIndex &index, const QRect &itemRect, bool isHovered) const
{
    return TaskItemRow(TaskItemRow::Content::fromIndex(index), rowRect(index, itemRect), isHovered);
}

TaskGroupHeader TaskListDelegate::groupHeader(const QModelIndex &index, const QRect &itemRect) const
{
    return TaskGroupHeader(TaskGroupHeader::Content::fromIndex(index, m_chevronAngle(index)), rowRect(index, itemRect));
}

void TaskListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect row = rowRect(index, option.rect);
    if (isGroup(index))
        groupHeader(index, option.rect).paint(painter);
    else
        taskRow(index, option.rect, option.state.testFlag(QStyle::State_MouseOver)).paint(painter);

    // Dividers are one pixel high: filled as rectangles, which costs far
    // less than stroking a line.
    const QColor separator = NamedColors::color(NamedColor::Separator);
    if (closesGroup(index)) {
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), separator);
    } else if (hasDivider(index)) {
        // rowRect() left one pixel free below the row: in an item 36 high from y 100 the row ends
        // at 134 and the line is at 135.
        const int left = row.left() + kDividerIndent;
        painter->fillRect(QRect(left, row.bottom() + 1, row.right() - left + 1, 1), separator);
    }
}

QSize TaskListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Heights are measured for the current viewport width, so a resize can change them, and titles
    // wrap as measured only if the item spans the viewport.
    const int width = m_view->viewport()->width();
    if (isGroup(index))
        return QSize(width, TaskGroupHeader::height() + dividerSpace(index));
    const int indent = index.parent().isValid() ? kGroupIndent : 0;
    return QSize(width,
                 TaskItemRow::height(TaskItemRow::Content::fromIndex(index), width - indent) + dividerSpace(index));
}

QRect TaskListDelegate::taskPartRect(const QModelIndex &index, TaskItemRow::Part part) const
{
    if (!index.isValid() || isGroup(index))
        return {};
    return taskRow(index, m_view->visualRect(index), false).partRect(part);
}

QRect TaskListDelegate::groupPartRect(const QModelIndex &index, TaskGroupHeader::Part part) const
{
    if (!index.isValid() || !isGroup(index))
        return {};
    return groupHeader(index, m_view->visualRect(index)).partRect(part);
}

// A point on no part gives 0, the value of None in both enums, which is why editorEvent() tests
// for part > 0. The other numbers mean different parts for headers and tasks, so they need the
// index beside them.
int TaskListDelegate::partAt(const QModelIndex &index, const QRect &itemRect, const QPoint &point) const
{
    if (isGroup(index))
        return int(groupHeader(index, itemRect).partAt(point));
    return int(taskRow(index, itemRect, false).partAt(point));
}

bool TaskListDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int part = partAt(index, option.rect, mouse->position().toPoint());
    // A double click arrives in place of the second press, so it is recorded like one and its
    // release counts as another click.
    if (type != QEvent::MouseButtonRelease) {
        m_pressedIndex = index;
        m_pressedPart = part;
        return part > 0;
    }
    // The persistent index follows its row if the model changes between press and release, and
    // turns invalid if the row is removed.
    const bool clicked = part > 0 && part == m_pressedPart && m_pressedIndex == index;
    // Cleared before the signal is sent, so code that runs in answer to it does not meet the old
    // press.
    m_pressedIndex = QPersistentModelIndex();
    m_pressedPart = -1;
    if (!clicked)
        return false;
    if (isGroup(index)) {
        const auto groupPart = TaskGroupHeader::Part(part);
        Q_EMIT groupPartClicked(index, groupPart, groupHeader(index, option.rect).partRect(groupPart));
    } else {
        const auto taskPart = TaskItemRow::Part(part);
        Q_EMIT taskPartClicked(index, taskPart, taskRow(index, option.rect, false).partRect(taskPart));
    }
    return true;
}
