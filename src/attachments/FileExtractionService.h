#pragma once

#include "ExtractionError.h"
#include "TesseractOcr.h"

#include <QString>

// Reads an attached file's text, choosing the reader by the lower-cased
// extension: PDF (text layer, recognition of textless pages), plain text,
// RTF, DOCX, DOC (catdoc) and images (recognition). Blocking: used by the
// extraction worker only, one call at a time.
class FileExtractionService
{
public:
    // Images past this size are not decoded.
    static constexpr qint64 kMaxImageBytes = 100LL * 1024 * 1024;

    ExtractionResult extractText(const QString &path);

    // The program that reads DOC files ("catdoc" on the path by default).
    void setDocConverter(const QString &program) { m_docConverter = program; }
    TesseractOcr &ocr() { return m_ocr; }

private:
    ExtractionResult readImage(const QString &path);

    TesseractOcr m_ocr;
    QString m_docConverter = QStringLiteral("catdoc");
};
