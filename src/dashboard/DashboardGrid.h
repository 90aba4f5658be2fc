#pragma once

#include <QList>
#include <QPointF>

// The geometry of the dashboard's widget grid: how many columns a width
// holds, and where the masonry packing puts each widget.
namespace DashboardGrid {

constexpr double kMinColumnWidth = 300;
constexpr double kSpacing = 16;

// The columns of at least 300 points, 16 apart, that fit in width; at least
// one (also for 0, negative widths and NaN).
int columnCount(double width);

// Where one widget goes: its top-left corner and width.
struct Placement
{
    QPointF topLeft;
    double width = 0;
};

// The packing of widgets of the given heights into columns of equal width
// across width: each goes to the bottom of the shortest column (the leftmost
// of equal ones), followed by spacing.
struct Packing
{
    QList<Placement> placements;
    // The tallest column, trailing spacing included; 0 with no widgets.
    double height = 0;
};
double columnWidth(double width, int columns, double spacing);
// heightForWidth answers each widget's height at the column width.
template<class HeightForWidth>
Packing pack(double width, int columns, double spacing, qsizetype count, HeightForWidth heightForWidth)
{
    Packing packing;
    const double cw = columnWidth(width, columns, spacing);
    QList<double> heights(columns, 0.0);
    for (qsizetype i = 0; i < count; ++i) {
        int target = 0;
        for (int c = 1; c < columns; ++c) {
            if (heights[c] < heights[target])
                target = c;
        }
        const double h = heightForWidth(i, cw);
        packing.placements.append({QPointF(target * (cw + spacing), heights[target]), cw});
        heights[target] += h + spacing;
    }
    for (double h : heights)
        packing.height = qMax(packing.height, h);
    return packing;
}

} // namespace DashboardGrid
