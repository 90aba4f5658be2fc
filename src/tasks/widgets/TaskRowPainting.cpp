/*
 * Supplies the rows with fonts, symbols, capsules and colours, and keeps what is costly to make.
 * Fonts and drawn symbols live in static maps that grow with each new combination of inputs and
 * are not emptied here. Both maps are filled without a lock, so callers have to stay on one
 * thread.
 */
#include "TaskRowPainting.h"

#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <map>
#include <tuple>

namespace TaskRowPainting {

int RowFont::labelWidth(const QString &label) const
{
    auto it = labelWidths.constFind(label);
    if (it == labelWidths.cend())
        it = labelWidths.insert(label, width(label));
    return *it;
}

const RowFont &rowFont(qreal size, Fonts::Weight weight, bool struckOut)
{
    // Entries of a std::map do not move when others are added, so the returned reference stays
    // valid while more fonts are made.
    static std::map<std::tuple<qreal, Fonts::Weight, bool>, RowFont> fonts;
    const auto key = std::make_tuple(size, weight, struckOut);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        QFont font = Fonts::system(size, weight);
        font.setStrikeOut(struckOut);
        it = fonts.emplace(key, RowFont{font, QFontMetricsF(font), {}}).first;
    }
    return it->second;
}

QColor withOpacity(QColor color, qreal opacity)
{
    // The opacities multiply: a colour at 0.5 with opacity 0.4 ends at 0.2.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

void fillCapsule(QPainter *painter, const QRectF &rect, const QColor &fill)
{
    // Half the height makes each end a half circle: a capsule 18 high gets a radius of 9.
    const qreal radius = rect.height() / 2;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter->fillPath(path, fill);
}

void drawSymbol(QPainter *painter, const QRect &rect, const QString &symbolName, const QColor &color)
{
    const int side = qMin(rect.width(), rect.height());
    if (side <= 0)
        return;
    // In a rect of 20 by 14 at the origin, side is 14 and the square starts at x 3, y 0.
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Rows draw the same few symbols over and over: each one is drawn into
    // a pixmap once per colour, size and scale.
    static std::map<std::tuple<QString, QRgb, int, qreal>, QPixmap> drawn;
    const auto key = std::make_tuple(symbolName, color.rgba(), side, scale);
    auto it = drawn.find(key);
    if (it == drawn.end()) {
        // The pixmap is sized in device pixels, while the painter on it works in logical ones: a
        // side of 14 at scale 2 gives 28 by 28 pixels, still painted as 14 by 14.
        QPixmap pixmap(QSize(side, side) * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter onPixmap(&pixmap);
        Symbols::icon(symbolName, color).paint(&onPixmap, QRect(0, 0, side, side));
        // Painting has to end before the pixmap is copied into the map.
        onPixmap.end();
        it = drawn.emplace(key, pixmap).first;
    }
    painter->drawPixmap(square.topLeft(), it->second);
}

int symbolSize(qreal fontSize)
{
    return int(std::lround(fontSize));
}

QColor priorityColor(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::High: return NamedColors::color(NamedColor::SystemRed);
    case TaskPriority::Medium: return NamedColors::color(NamedColor::SystemOrange);
    case TaskPriority::Low: return NamedColors::color(NamedColor::SystemBlue);
    case TaskPriority::None: break;
    }
    return {};
}

QColor priorityMenuColor(TaskPriority priority)
{
    if (priority == TaskPriority::None)
        return withOpacity(NamedColors::color(NamedColor::SystemGray), 0.4);
    return priorityColor(priority);
}

QColor urgencyColor(DateUrgency urgency)
{
    switch (urgency) {
    case DateUrgency::Overdue: return NamedColors::color(NamedColor::SystemRed);
    case DateUrgency::Today: return NamedColors::color(NamedColor::SystemOrange);
    case DateUrgency::Tomorrow: return NamedColors::color(NamedColor::SystemYellow);
    case DateUrgency::ThisWeek: return NamedColors::color(NamedColor::SystemBlue);
    case DateUrgency::Later:
    case DateUrgency::NoDate: break;
    }
    return NamedColors::color(NamedColor::SecondaryLabel);
}

} // namespace TaskRowPainting
