#pragma once

#include "platform/style/Fonts.h"
#include "tasks/DateUrgency.h"
#include "tasks/TaskPriority.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRect>
#include <QString>
#include <cmath>

class QPainter;

// Drawing pieces shared by the rows of the task lists: capsules, symbols at
// a font size, and the colours of priorities and due dates.
namespace TaskRowPainting {

// A font of the rows with its metrics. Rows are measured for every line of
// a long list, so each font is made once.
struct RowFont
{
    QFont font;
    QFontMetricsF metrics;
    // Widths of the short texts that recur on many rows (priority names,
    // due dates, badges), measured once.
    mutable QHash<QString, int> labelWidths;

    int height() const { return int(std::ceil(metrics.height())); }
    int lineSpacing() const { return int(std::ceil(metrics.lineSpacing())); }
    int width(const QString &text) const { return int(std::ceil(metrics.horizontalAdvance(text))); }
    // The width of a recurring label.
    int labelWidth(const QString &label) const;
};
// The system font at a size and weight, struck through or not. Main thread only.
const RowFont &rowFont(qreal size, Fonts::Weight weight = Fonts::Weight::Regular, bool struckOut = false);

// The colour with its opacity multiplied by opacity.
QColor withOpacity(QColor color, qreal opacity);

// A rounded-end capsule filling rect.
void fillCapsule(QPainter *painter, const QRectF &rect, const QColor &fill);
// A symbol drawn in one colour, square, size pixels wide, centred in rect.
void drawSymbol(QPainter *painter, const QRect &rect, const QString &symbolName, const QColor &color);
// The square a symbol takes at a font size.
int symbolSize(qreal fontSize);

// The label colour of a priority: high red, medium orange, low blue; none
// has no colour (an invalid QColor).
QColor priorityColor(TaskPriority priority);
// Its colour in the priority menu: as above, none gray at opacity 0.4.
QColor priorityMenuColor(TaskPriority priority);
// The colour of a due-date pill: overdue red, today orange, tomorrow
// yellow, this week blue, later and no date the secondary colour.
QColor urgencyColor(DateUrgency urgency);

} // namespace TaskRowPainting
