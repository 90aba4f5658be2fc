#pragma once

#include "DateUrgency.h"
#include "TaskPriority.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// Drawing pieces shared by the rows of the task lists: capsules, symbols at
// a font size, and the colours of priorities and due dates.
namespace TaskRowPainting {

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
