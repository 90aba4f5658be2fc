#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// HEIC and HEIF pictures, decoded through libheif (Qt has no reader for
// them), which the HEIF module brings in on first use. The primary image only;
// nothing past maxPixels is decoded. Without the module nothing is read.
namespace HeifImageReader {

// Pictures whose name says HEIC or HEIF.
bool isHeif(const QString &path);

// A null image when the file is not HEIF, is broken or is too large.
QImage read(const QString &path, double maxPixels);

// The primary image's size without decoding it; invalid when unreadable.
QSize size(const QString &path);

} // namespace HeifImageReader
