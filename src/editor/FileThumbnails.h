#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// Pictures that file cards and inline images show. Each function reads one
// file, may take a while and touches nothing shared, so it can run on a
// worker thread; a null image means the picture cannot be made.
namespace FileThumbnails {

// The frame at `seconds` (the last one when the video is shorter), turned by
// the video track's display matrix, at the frame's pixel size.
QImage videoFrameThumbnail(const QString &path, double seconds = 0.3);

// The first page fitted into a side x side square (transparent around it).
QImage pdfPageThumbnail(const QString &path, int side = 128);

// HEIC and HEIF pictures past this many pixels are not decoded.
constexpr double MaxDecodedPixels = 50e6;

// The image turned upright by its orientation tag (HEIC and HEIF through
// libheif). One that Qt would refuse to decode whole (its allocation limit) is
// decoded smaller: as large as may be decoded, and no larger than `bound`
// (upright pixels, fitted by `mode`) when one is given.
QImage imageFileThumbnail(const QString &path, const QSize &bound = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// An image for showing, decoded no wider than maxPixelWidth (never enlarged),
// with the point size of the whole image.
struct DisplayPicture
{
    QImage picture;
    QSizeF pointSize;
};
DisplayPicture imageFileDisplayPicture(const QString &path, int maxPixelWidth);

// An image file's upright pixel size, read from its header only; invalid when
// the file cannot be read as an image.
QSize imageFileHeaderSize(const QString &path);

// An image's size in points: pixel size x 72 / the resolution the file
// records, else the pixel size.
QSizeF imagePointSize(const QImage &image);

// The preview form's size for a thumbnail size: at most 425 wide (never
// enlarged), at least 120 wide and 80 high for the picture, plus the 38-point
// caption; 425 x 293 when the size is unusable.
QSizeF fileCardPreviewSize(const QSizeF &thumbnailSize);

} // namespace FileThumbnails
