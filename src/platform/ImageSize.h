#pragma once

#include <QByteArray>
#include <QSizeF>

class QImage;
#include <optional>

// The size of an encoded image in points: pixel size × 72 / the resolution
// the file records, else the pixel size. Reads every format Qt's image
// plugins read, and HEIC/HEIF through libheif (the HEIF module).
namespace ImageSize {

// Nothing when the data is not an image that can be read.
std::optional<QSizeF> inPoints(const QByteArray &imageData);

// The same for an image already decoded by Qt, whose resolution counts as
// recorded unless it is QImage's default.
QSizeF inPoints(const QImage &image);

} // namespace ImageSize
