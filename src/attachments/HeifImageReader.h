#pragma once

#include <QImage>
#include <QString>

// HEIC and HEIF pictures, decoded through libheif (Qt has no reader for
// them). The primary image only; nothing past maxPixels is decoded.
namespace HeifImageReader {

// A null image when the file is not HEIF, is broken or is too large.
QImage read(const QString &path, double maxPixels);

} // namespace HeifImageReader
