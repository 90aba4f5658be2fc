#include "ImageSize.h"

#include "platform/modules/HeifModule.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cmath>

namespace ImageSize {

namespace {

constexpr double kInchesPerMeter = 0.0254;

// Resolutions are stored in whole dots per metre, rounded from dots per inch.
// Take the whole number of dots per inch that rounds to the stored value when
// there is one (2835 is 72 dpi), so that a 72 dpi image keeps its pixel size.
double dotsPerInch(int dotsPerMeter)
{
    const double exact = dotsPerMeter * kInchesPerMeter;
    const double whole = std::round(exact);
    return std::abs(whole / kInchesPerMeter - dotsPerMeter) <= 0.5 ? whole : exact;
}

double points(int pixels, int dotsPerMeter)
{
    return dotsPerMeter > 0 ? pixels * 72.0 / dotsPerInch(dotsPerMeter) : double(pixels);
}

// Whether decoding would pass Qt's allocation limit (a guard against images
// that claim an enormous size), at four bytes a pixel.
bool exceedsAllocationLimit(const QSize &size)
{
    const int limitMegabytes = QImageReader::allocationLimit();
    return limitMegabytes > 0 && qint64(size.width()) * size.height() * 4 > qint64(limitMegabytes) * 1024 * 1024;
}

int qImageDefaultResolution()
{
    static const int resolution = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX();
    return resolution;
}

// Reads through Qt's image plugins. The image is read into one whose
// resolution is a marker value: handlers set a resolution only when the file
// records one, so an untouched marker means none.
std::optional<QSizeF> readWithQt(const QByteArray &imageData)
{
    constexpr int kNoResolution = 1;
    QBuffer buffer;
    buffer.setData(imageData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize announced = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (announced.isValid() && exceedsAllocationLimit(announced))
        return QSizeF(announced); // too large to decode here: measured from its header
    QImage image;
    const bool marked = announced.isValid() && format != QImage::Format_Invalid;
    if (marked) {
        image = QImage(announced, format);
        image.setDotsPerMeterX(kNoResolution);
        image.setDotsPerMeterY(kNoResolution);
    }
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    // Where no marked image could be offered, the handler made its own, with
    // QImage's default resolution unless the file records one.
    const int defaultResolution = qImageDefaultResolution();
    const auto recorded = [&](int dotsPerMeter) {
        const bool none = dotsPerMeter == kNoResolution || (!marked && dotsPerMeter == defaultResolution);
        return none ? 0 : dotsPerMeter;
    };
    return QSizeF(points(image.width(), recorded(image.dotsPerMeterX())),
                  points(image.height(), recorded(image.dotsPerMeterY())));
}

// Whether the bytes open with an ISO base media file type box, as HEIC and
// HEIF files do. Only those go to libheif, so that other pictures never load
// the HEIF module.
bool startsWithFileTypeBox(const QByteArray &imageData)
{
    return imageData.size() >= 12 && imageData.mid(4, 4) == QByteArrayLiteral("ftyp");
}

// HEIC and HEIF carry their size in the container; the picture is not decoded.
std::optional<QSizeF> readWithLibheif(const QByteArray &imageData)
{
    if (!startsWithFileTypeBox(imageData))
        return std::nullopt;
    const HeifModuleTable *heif = heifModule();
    if (!heif)
        return std::nullopt;
    const QSize size = heif->sizeOfData(imageData);
    if (size.isEmpty())
        return std::nullopt;
    return QSizeF(size);
}

} // namespace

std::optional<QSizeF> inPoints(const QByteArray &imageData)
{
    if (imageData.isEmpty())
        return std::nullopt;
    if (std::optional<QSizeF> size = readWithLibheif(imageData))
        return size;
    return readWithQt(imageData);
}

QSizeF inPoints(const QImage &image)
{
    const auto recorded = [](int dotsPerMeter) { return dotsPerMeter == qImageDefaultResolution() ? 0 : dotsPerMeter; };
    return QSizeF(points(image.width(), recorded(image.dotsPerMeterX())),
                  points(image.height(), recorded(image.dotsPerMeterY())));
}

} // namespace ImageSize
