/*
 * Places layout items into equally wide columns by handing their heights to DashboardGrid::pack.
 * Both heightForWidth() and setGeometry() go through packing(), so the height promised to the
 * parent and the rectangles given to the items come from the same computation. Nothing is cached
 * here, so a height query measures the items again.
 */
#include "MasonryLayout.h"

#include "dashboard/DashboardGrid.h"

#include <QWidget>
#include <cmath>

MasonryLayout::MasonryLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(int(DashboardGrid::kSpacing));
}

MasonryLayout::~MasonryLayout()
{
    // The layout owns its items, and takeAt(0) returns null once the list is empty, which ends the
    // loop. Deleting a widget item leaves its widget alone.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void MasonryLayout::setColumns(int columns)
{
    if (columns == m_columns)
        return;
    // At least one column remains: a request for 0 or -2 is stored as 1.
    m_columns = qMax(1, columns);
    // Without this the parent would keep the height it worked out for the old column count.
    invalidate();
}

void MasonryLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *MasonryLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *MasonryLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize MasonryLayout::sizeHint() const
{
    return minimumSize();
}

QSize MasonryLayout::minimumSize() const
{
    // One column is the least width. The height stays 0 because the real one depends on the width
    // and comes from heightForWidth().
    return QSize(int(DashboardGrid::kMinColumnWidth), 0);
}

int MasonryLayout::itemHeight(QLayoutItem *item, int width)
{
    // Hidden widgets make their item empty, and such an item counts as 0 high.
    if (item->isEmpty())
        return 0;
    // A widget item answers -1 for a width when its layout has no height
    // for width: its size hint holds then.
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : -1;
    return height >= 0 ? height : item->sizeHint().height();
}

DashboardGrid::Packing MasonryLayout::packing(int width) const
{
    return DashboardGrid::pack(width, m_columns, spacing(), m_items.size(), [this](qsizetype i, double columnWidth) {
        // Measured at the floored column width, as in setGeometry(): a column of 310.5 measures
        // and places its items at 310, so wrapped text gets the height it was measured for.
        return double(itemHeight(m_items.at(i), int(std::floor(columnWidth))));
    });
}

int MasonryLayout::heightForWidth(int width) const
{
    // Rounded up so that the last row is not cut: 640.2 becomes 641.
    return int(std::ceil(packing(width).height));
}

void MasonryLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const DashboardGrid::Packing packing = this->packing(rect.width());
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const DashboardGrid::Placement &place = packing.placements.at(i);
        const int width = int(std::floor(place.width));
        // Placements are relative to the grid, so the origin of the rectangle is added.
        m_items.at(i)->setGeometry(QRect(rect.x() + int(std::round(place.topLeft.x())),
                                         rect.y() + int(std::round(place.topLeft.y())), width,
                                         itemHeight(m_items.at(i), width)));
    }
}
