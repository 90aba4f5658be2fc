#pragma once

#include "ExtractionError.h"

#include <QString>

// The text of a Word document (DOCX): the paragraphs of word/document.xml,
// one per line. The XML is inflated up to a cap; a larger one is not read,
// and the result says it is past the cap.
namespace DocxTextReader {

constexpr qint64 kMaxInflatedBytes = 100LL * 1024 * 1024;

ExtractionResult read(const QString &path, qint64 maxInflatedBytes = kMaxInflatedBytes);

} // namespace DocxTextReader
