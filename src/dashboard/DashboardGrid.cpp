/*
 * Works out column counts and widths, given that n columns have n - 1 gaps between them.
 */
#include "DashboardGrid.h"

#include <cmath>

namespace DashboardGrid {

int columnCount(double width)
{
    if (!(width > 0))
        return 1;
    // The added spacing makes up for the missing last gap: 616 gives 632 / 316 = 2 columns.
    const double columns = std::trunc((width + kSpacing) / (kMinColumnWidth + kSpacing));
    return columns >= 2 ? int(qMin(columns, 1.0e6)) : 1;
}

double columnWidth(double width, int columns, double spacing)
{
    return (width - (columns - 1) * spacing) / columns;
}

} // namespace DashboardGrid
