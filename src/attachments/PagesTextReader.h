#pragma once

#include "ExtractionError.h"

#include <QString>

class TesseractOcr;

// The text of a Pages document, read from the preview PDF it carries
// (QuickLook/Preview.pdf), in a ZIP file or in a document folder. A document
// saved without a preview has no text we can read.
namespace PagesTextReader {

constexpr qint64 kMaxPreviewBytes = 100LL * 1024 * 1024;

ExtractionResult read(const QString &path, TesseractOcr &ocr, qint64 maxPreviewBytes = kMaxPreviewBytes);

} // namespace PagesTextReader
