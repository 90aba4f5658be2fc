#pragma once

#include <QObject>
#include <QPainterPath>
#include <QTextObjectInterface>
#include <array>

// The base of the editor's inline objects: an object character of a
// QTextDocument drawn by its handler. Objects in QTextDocument stand on the
// baseline; a picture that reaches below the baseline reports a height
// reduced by that offset and paints its full height from the same top, so it
// overhangs into the line's descent. fullRect() gives that whole picture, the
// rectangle hit tests use.
class InlineAttachment : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    // The picture's whole size for an object format.
    virtual QSizeF size(const QTextFormat &format) const = 0;
    // How far the picture reaches below the baseline.
    virtual qreal baselineOffset(const QTextFormat &format) const = 0;
    // Paints the picture into rect, whose size is size(format).
    virtual void paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const = 0;

    // The whole picture of an object whose layout rectangle is layoutRect.
    QRectF fullRect(const QRectF &layoutRect, const QTextFormat &format) const;

    // The picture as an image of its size.
    QImage render(const QTextFormat &format, qreal devicePixelRatio = 1.0) const;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

protected:
    // One line of text from the top left of rect, cut with an ellipsis when too long.
    static void drawTextLine(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font,
                             const QColor &color);
    // Fills a rounded rectangle and gives back its outline, for a border.
    static QPainterPath fillRoundedRect(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color);
    // A black disc of radius at opacity around centre with a white triangle
    // whose corners are given relative to the centre.
    static void paintPlayBadge(QPainter *painter, const QPointF &centre, qreal radius, qreal opacity,
                               const std::array<QPointF, 3> &triangle);
    // Draws image into rect, clipped to a rounded rectangle of radius.
    static void drawClippedImage(QPainter *painter, const QRectF &rect, qreal radius, const QImage &image);
};
