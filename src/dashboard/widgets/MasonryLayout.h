#pragma once

#include "dashboard/DashboardGrid.h"

#include <QLayout>
#include <QList>

// The dashboard's widget grid: a fixed number of equally wide columns, each
// item going to the bottom of the shortest column (the leftmost of equal
// ones), items and columns spacing() apart. Height for width: the packing
// depends only on the columns, the spacing and each item's height at the
// column width (DashboardGrid::pack).
class MasonryLayout : public QLayout
{
    Q_OBJECT

public:
    explicit MasonryLayout(QWidget *parent = nullptr);
    ~MasonryLayout() override;

    int columns() const { return m_columns; }
    void setColumns(int columns);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    static int itemHeight(QLayoutItem *item, int width);
    DashboardGrid::Packing packing(int width) const;

    QList<QLayoutItem *> m_items;
    int m_columns = 1;
};
