#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

class QPainter;

// How a task pill looks: its text, colours and size. Both pills are 18 high,
// a rounded capsule of radius 9 with the text at textX; the date pill also
// shows the calendar symbol at x 5, y 3, 12 by 12.
struct TaskPillAppearance
{
    static constexpr qreal Height = 18;

    QString text;
    QColor textColor;
    QColor fillColor;
    qreal textX = 7;
    bool showsIcon = false;
    qreal iconOpacity = 0;
    QSizeF size;

    // The system font of size 11, medium weight.
    static QFont font();
    static qreal textWidth(const QString &text);

    void paint(QPainter *painter, const QRectF &rect) const;
};
