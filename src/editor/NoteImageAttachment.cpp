/*
 * Lays out and paints a picture within a line of text, working from the properties that format()
 * puts on its object character. Size and paint both ask the shared preview cache for the decoded
 * picture by path. Until it is there, size falls back to the stored pixel size and paint shows
 * only the filled frame.
 */
#include "NoteImageAttachment.h"

#include "EditorAttributes.h"
#include "EditorStyle.h"
#include "FileThumbnails.h"
#include "MediaPreviewCache.h"

#include <QPainter>
#include <QPainterPath>

QTextCharFormat NoteImageAttachment::format(const QUuid &imageId, const QString &path, const QSize &pixelSize,
                                            const QString &marker)
{
    QTextCharFormat format;
    format.setObjectType(EditorAttribute::NoteImageObject);
    format.setProperty(EditorAttribute::ImageUuid, imageId.toString(QUuid::WithoutBraces));
    format.setProperty(EditorAttribute::ImagePath, path);
    format.setProperty(EditorAttribute::ImagePixelSize, QSizeF(pixelSize));
    if (!marker.isEmpty())
        format.setProperty(EditorAttribute::NoteImageId, marker);
    return format;
}

QUuid NoteImageAttachment::imageId(const QTextFormat &format)
{
    // A missing or malformed id comes back as a null QUuid.
    return QUuid::fromString(format.stringProperty(EditorAttribute::ImageUuid));
}

QString NoteImageAttachment::filePath(const QTextFormat &format)
{
    return format.stringProperty(EditorAttribute::ImagePath);
}

QImage NoteImageAttachment::originalImage(const QTextFormat &format)
{
    return FileThumbnails::imageFileThumbnail(filePath(format));
}

QSizeF NoteImageAttachment::displaySize(const QSizeF &imageSize)
{
    const qreal w = imageSize.width();
    const qreal h = imageSize.height();
    // A picture of 850 x 600 becomes 425 x 300, while one exactly 425 wide stays as it is. The
    // test also keeps a width of zero out of the division.
    if (w > MaxWidth)
        return QSizeF(MaxWidth, h * MaxWidth / w);
    return QSizeF(w, h);
}

QSizeF NoteImageAttachment::size(const QTextFormat &format) const
{
    MediaPreviewCache &cache = MediaPreviewCache::shared();
    const auto cached = cache.picture(MediaPreviewCache::Kind::Image, filePath(format));
    // A picture that is not decoded yet, or came back null, skips this and takes the stored size
    // below.
    if (cached && !cached->isNull())
        return displaySize(cache.pointSize(MediaPreviewCache::Kind::Image, filePath(format)).value_or(QSizeF()));
    return displaySize(format.property(EditorAttribute::ImagePixelSize).toSizeF());
}

qreal NoteImageAttachment::baselineOffset(const QTextFormat &) const
{
    return BaselineOffset;
}

void NoteImageAttachment::paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const
{
    const EditorStyle &style = EditorStyle::shared();
    const QPainterPath frame = fillRoundedRect(painter, rect, 12, style.color(EditorStyle::Color::ControlBackground));
    if (const auto picture = MediaPreviewCache::shared().picture(MediaPreviewCache::Kind::Image, filePath(format)))
        drawClippedImage(painter, rect, 12, *picture);
    // Stroked last, so that the picture does not cover the border.
    painter->strokePath(frame, QPen(style.color(EditorStyle::Color::Separator), 0.5));
}
