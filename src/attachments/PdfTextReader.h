#pragma once

#include "ExtractionError.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

class TesseractOcr;

// The text of a PDF: each page's text layer, and for a page without one the
// text recognised in its render. Pages are joined by a blank line.
namespace PdfTextReader {

// Renders never exceed this many pixels; only giant pages are shrunk for it.
constexpr double kMaxRenderPixels = 50e6;

// The factor a page of size points is drawn at: minimum at least 1 (unless the
// page is past the pixel cap), up to maximum, aiming at target on the longer side.
double renderScale(const QSizeF &points, double target, double maximum);

ExtractionResult read(const QString &path, TesseractOcr &ocr);

// PNG renders of the first maxPages pages for the AI to read; a page that
// cannot be rendered is left out. Empty with failedToLoad when unreadable.
struct PageRender
{
    int pageNumber; // from 1
    QByteArray png;
};
std::vector<PageRender> renderForReading(const QString &path, int maxPages, std::optional<ExtractionError> *error);

} // namespace PdfTextReader
