#pragma once

#include "ExtractionError.h"
#include "TesseractOcr.h"

#include <QString>
#include <atomic>

// Reads an attached file's text, choosing the reader by the lower-cased
// extension: PDF (text layer, recognition of textless pages), plain text,
// RTF, DOCX, DOC (catdoc) and images (recognition). Blocking: used by the
// extraction worker only, one call at a time.
class FileExtractionService
{
public:
    // Images past this size are not decoded.
    static constexpr qint64 kMaxImageBytes = 100LL * 1024 * 1024;

    // A cancel flag that becomes set stops the text recognition under way
    // (the result is then of no use).
    ExtractionResult extractText(const QString &path, const std::atomic_bool *cancel = nullptr);

    // The program that reads DOC files ("catdoc" on the path by default).
    void setDocConverter(const QString &program) { m_docConverter = program; }
    TesseractOcr &ocr() { return m_ocr; }

private:
    ExtractionResult readWithReader(const QString &path);
    ExtractionResult readImage(const QString &path);

    TesseractOcr m_ocr;
    QString m_docConverter = QStringLiteral("catdoc");
};
