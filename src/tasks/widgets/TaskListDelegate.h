#pragma once

#include "TaskGroupHeader.h"
#include "TaskItemRow.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <functional>

class QTreeView;

// Paints the rows of the all-tasks list (group headers and task rows, with
// the dividers between them) and turns clicks on their parts into signals.
// Works with the grouped and the flat task models; task rows under a group
// are indented.
class TaskListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kGroupIndent = 10;
    static constexpr int kDividerIndent = 46;
    static constexpr int kClosingSpace = 4;

    // The chevron's turn of a group header row, in degrees.
    using ChevronAngle = std::function<qreal(const QModelIndex &group)>;

    explicit TaskListDelegate(QTreeView *view);

    void setChevronAngle(ChevronAngle angle) { m_chevronAngle = std::move(angle); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a part of a row is, in the list's viewport coordinates.
    QRect taskPartRect(const QModelIndex &index, TaskItemRow::Part part) const;
    QRect groupPartRect(const QModelIndex &index, TaskGroupHeader::Part part) const;

    static bool isGroup(const QModelIndex &index);

Q_SIGNALS:
    // A press and release on the same part of a row; partRect is in
    // viewport coordinates.
    void taskPartClicked(const QModelIndex &index, TaskItemRow::Part part, const QRect &partRect);
    void groupPartClicked(const QModelIndex &index, TaskGroupHeader::Part part, const QRect &partRect);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    // The row's own rectangle inside the item: indentation and dividers off.
    QRect rowRect(const QModelIndex &index, const QRect &itemRect) const;
    TaskItemRow taskRow(const QModelIndex &index, const QRect &itemRect, bool isHovered) const;
    TaskGroupHeader groupHeader(const QModelIndex &index, const QRect &itemRect) const;
    // The row that closes a group: a collapsed header or a group's last task.
    bool closesGroup(const QModelIndex &index) const;
    // Whether a thin divider follows the row.
    bool hasDivider(const QModelIndex &index) const;
    int dividerSpace(const QModelIndex &index) const;
    // Which part a point is on, or -1.
    int partAt(const QModelIndex &index, const QRect &itemRect, const QPoint &point) const;

    QTreeView *m_view;
    ChevronAngle m_chevronAngle;
    QPersistentModelIndex m_pressedIndex;
    int m_pressedPart = -1;
};
