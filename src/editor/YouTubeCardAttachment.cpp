/*
 * Draws a video's inline object from what its character format holds: format() stores the id,
 * title, address and marker, and the getters read them back. The thumbnail is not in the format
 * but looked up by id in the shared cache. size(), baselineOffset() and paint() each ask that
 * cache anew, so the object's measures change once a thumbnail is stored, and text laid out before
 * then has the placeholder's size.
 */
#include "YouTubeCardAttachment.h"

#include "EditorAttributes.h"
#include "EditorStyle.h"
#include "VideoThumbnailCache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QUrlQuery>

namespace {

QFont placeholderFont()
{
    return EditorStyle::shared().systemFont(16);
}

} // namespace

QTextCharFormat YouTubeCardAttachment::format(const QString &videoId, const QString &title, const QString &marker)
{
    QTextCharFormat format;
    format.setObjectType(EditorAttribute::YouTubeCardObject);
    format.setProperty(EditorAttribute::VideoId, videoId);
    format.setProperty(EditorAttribute::VideoTitle, title);
    format.setProperty(EditorAttribute::VideoUrl, watchUrl(videoId));
    format.setProperty(EditorAttribute::YoutubeMarker, marker);
    return format;
}

QString YouTubeCardAttachment::videoId(const QTextFormat &format)
{
    return format.stringProperty(EditorAttribute::VideoId);
}

QString YouTubeCardAttachment::title(const QTextFormat &format)
{
    return format.stringProperty(EditorAttribute::VideoTitle);
}

QString YouTubeCardAttachment::videoUrl(const QTextFormat &format)
{
    return format.stringProperty(EditorAttribute::VideoUrl);
}

QString YouTubeCardAttachment::watchUrl(const QString &videoId)
{
    QUrl url(QStringLiteral("https://www.youtube.com/watch"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), videoId);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString YouTubeCardAttachment::placeholderText(const QString &title)
{
    return QStringLiteral("▶ ") + title;
}

bool YouTubeCardAttachment::showsCard(const QTextFormat &format)
{
    return VideoThumbnailCache::shared().contains(videoId(format));
}

QImage YouTubeCardAttachment::makeImage(const QString &title, const QImage &thumbnail)
{
    // Twice the pixels, 640 x 432, with a device pixel ratio of 2: the painter still works in card
    // units, so paintCard() needs no scaling.
    QImage image(QSize(int(Width), int(Height)) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCard(&painter, QRectF(0, 0, Width, Height), title, thumbnail);
    return image;
}

QSizeF YouTubeCardAttachment::size(const QTextFormat &format) const
{
    if (showsCard(format))
        return QSizeF(Width, Height);
    // The same font and text as paint() draws, or the placeholder would not fit the room laid out
    // for it.
    const QFontMetricsF metrics(placeholderFont());
    return QSizeF(metrics.horizontalAdvance(placeholderText(title(format))), metrics.ascent() + metrics.descent());
}

qreal YouTubeCardAttachment::baselineOffset(const QTextFormat &format) const
{
    // The placeholder reaches below the baseline by its font's descent, which puts its letters
    // level with the text around it.
    return showsCard(format) ? BaselineOffset : QFontMetricsF(placeholderFont()).descent();
}

void YouTubeCardAttachment::paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const
{
    if (const auto thumbnail = VideoThumbnailCache::shared().thumbnail(videoId(format))) {
        paintCard(painter, rect, title(format), *thumbnail);
        return;
    }
    const QFont font = placeholderFont();
    painter->setFont(font);
    painter->setPen(EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel));
    // drawText() takes the baseline, not the top, hence the ascent added to the rectangle's y.
    painter->drawText(QPointF(rect.x(), rect.y() + QFontMetricsF(font).ascent()), placeholderText(title(format)));
}

void YouTubeCardAttachment::paintCard(QPainter *painter, const QRectF &rect, const QString &title,
                                      const QImage &thumbnail)
{
    using C = EditorStyle::Color;
    const EditorStyle &style = EditorStyle::shared();
    fillRoundedRect(painter, rect, 10, style.color(C::ControlBackground));

    // Only the rectangle's corner counts from here on, the sizes being the constants: 216 - 36
    // leaves a picture 180 high.
    const QRectF picture(rect.x(), rect.y(), Width, Height - TitleStrip);
    drawClippedImage(painter, picture, 10, thumbnail);

    const QPointF centre = picture.center();
    // The triangle's points are offsets from the picture's centre: 8 to the left, 12 to the right,
    // 10 up and down.
    paintPlayBadge(painter, centre, 24, 0.6, {QPointF(-8, 10), QPointF(-8, -10), QPointF(12, 0)});

    // The title's line runs from 188 to 208 below the card's top, which leaves 8 above and below
    // it in the strip from 180 to 216.
    drawTextLine(painter, QRectF(rect.x() + 10, rect.y() + Height - 8 - 20, Width - 20, 20), title,
                 style.systemFont(13, QFont::Medium), style.color(C::Label));
}
