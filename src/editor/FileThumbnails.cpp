#include "FileThumbnails.h"

#include "platform/HeifImageReader.h"
#include "platform/ImageSize.h"
#include "platform/modules/PdfModule.h"
#include "platform/modules/VideoModule.h"

#include <QImageReader>
#include <QPainter>

namespace FileThumbnails {

QImage videoFrameThumbnail(const QString &path, double seconds)
{
    const VideoModuleTable *video = videoModule();
    return video ? video->frame(path, seconds) : QImage();
}

QImage pdfPageThumbnail(const QString &path, int side)
{
    const PdfModuleTable *pdf = pdfModule();
    if (!pdf)
        return {};
    const std::unique_ptr<PdfDocument> document = pdf->open(path);
    if (!document)
        return {};
    const std::unique_ptr<PdfPage> page = document->page(0);
    if (!page)
        return {};
    const QSizeF pageSize = page->size();
    if (pageSize.width() <= 0 || pageSize.height() <= 0)
        return {};
    document->setAntialiased(true);
    constexpr qreal ratio = 2.0;
    const qreal scale = side / qMax(pageSize.width(), pageSize.height());
    const qreal dpi = 72.0 * scale * ratio;
    const QImage rendered = page->render(dpi);
    if (rendered.isNull())
        return {};
    QImage thumbnail(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.drawImage(
        QPointF((thumbnail.width() - rendered.width()) / 2.0, (thumbnail.height() - rendered.height()) / 2.0),
        rendered);
    painter.end();
    thumbnail.setDevicePixelRatio(ratio);
    return thumbnail;
}

QImage imageFileThumbnail(const QString &path)
{
    if (HeifImageReader::isHeif(path))
        return HeifImageReader::read(path, MaxDecodedPixels);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

// The original is decoded once, measured and let go; only the shown size is kept.
DisplayPicture imageFileDisplayPicture(const QString &path, int maxPixelWidth)
{
    const QImage original = imageFileThumbnail(path);
    if (original.isNull())
        return {};
    const QSizeF points = imagePointSize(original);
    if (original.width() <= maxPixelWidth)
        return {original, points};
    return {original.scaledToWidth(maxPixelWidth, Qt::SmoothTransformation), points};
}

QSize imageFileHeaderSize(const QString &path)
{
    if (HeifImageReader::isHeif(path))
        return HeifImageReader::size(path);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

QSizeF imagePointSize(const QImage &image)
{
    return ImageSize::inPoints(image);
}

QSizeF fileCardPreviewSize(const QSizeF &thumbnailSize)
{
    const qreal w = thumbnailSize.width();
    const qreal h = thumbnailSize.height();
    if (!(w > 0) || !(h > 0))
        return QSizeF(425, 293);
    const qreal scale = 425.0 / w;
    qreal width = w;
    qreal pictureHeight = h;
    if (scale < 1) {
        width = 425;
        pictureHeight = h * scale;
    }
    return QSizeF(qMax<qreal>(width, 120), qMax<qreal>(pictureHeight, 80) + 38);
}

} // namespace FileThumbnails
