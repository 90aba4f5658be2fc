#include "FileThumbnails.h"

#include "platform/HeifImageReader.h"
#include "platform/ImageSize.h"
#include "platform/modules/PdfModule.h"
#include "platform/modules/VideoModule.h"

#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <limits>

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
    const std::unique_ptr<PdfDocument> document = pdf->open(path, nullptr);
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

namespace {

// Whether Qt refuses to decode a picture of this size whole (its allocation
// limit, at four bytes a pixel).
bool pastAllocationLimit(const QSize &stored)
{
    const int limitMegabytes = QImageReader::allocationLimit();
    return limitMegabytes > 0 && double(stored.width()) * stored.height() * 4 > double(limitMegabytes) * 1024 * 1024;
}

// A size of the stored picture's shape that may be decoded. JPEG decoders
// first decode at up to twice the asked width and height and then scale, so
// a quarter of the limit is asked for.
QSize decodableSize(const QSize &stored)
{
    const double allowedPixels = double(QImageReader::allocationLimit()) * 1024 * 1024 / 4 / 4;
    const double scale = std::sqrt(allowedPixels / (double(stored.width()) * stored.height()));
    return QSize(qMax(1, int(stored.width() * scale)), qMax(1, int(stored.height() * scale)));
}

} // namespace

QImage imageFileThumbnail(const QString &path, const QSize &bound, Qt::AspectRatioMode mode)
{
    if (HeifImageReader::isHeif(path))
        return HeifImageReader::read(path, MaxDecodedPixels);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty() && pastAllocationLimit(stored)) {
        // Too large to decode whole: decoded smaller. The reader scales the
        // picture as stored, before turning it upright.
        QSize wanted = decodableSize(stored);
        if (bound.isValid()) {
            const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
            const QSize fitted = stored.scaled(turned ? bound.transposed() : bound, mode);
            if (fitted.width() < wanted.width())
                wanted = fitted;
        }
        reader.setScaledSize(wanted);
    }
    return reader.read();
}

// The original is decoded once, measured and let go; only the shown size is
// kept. One too large to decode whole is decoded at the shown size, and
// measured by what it was read at.
DisplayPicture imageFileDisplayPicture(const QString &path, int maxPixelWidth)
{
    const QImage shown = imageFileThumbnail(path, QSize(maxPixelWidth, std::numeric_limits<int>::max()));
    if (shown.isNull())
        return {};
    const QSize whole = imageFileHeaderSize(path);
    const qreal scale = whole.isValid() && shown.width() > 0 ? qreal(whole.width()) / shown.width() : 1.0;
    const QSizeF points = imagePointSize(shown) * scale;
    if (shown.width() <= maxPixelWidth)
        return {shown, points};
    return {shown.scaledToWidth(maxPixelWidth, Qt::SmoothTransformation), points};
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
