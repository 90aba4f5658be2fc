#pragma once

#include "DocTextReader.h"
#include "ExtractionError.h"
#include "TesseractOcr.h"

#include <QString>
#include <atomic>

// Reads an attached file's text, choosing the reader by the lower-cased
// extension: PDF (text layer, recognition of textless pages), plain text,
// RTF, DOCX, DOC (catdoc) and images (recognition). A file past a cap of its
// reader is not read, whatever its kind, and its result says so
// (overSizeCap). Blocking: used by the extraction worker only, one call at
// a time; the caps are set before it is used.
class FileExtractionService
{
public:
    // Images past this size are not decoded.
    static constexpr qint64 kMaxImageBytes = 100LL * 1024 * 1024;
    // Text held in a file or inflated from it (plain text, RTF, the XML of a
    // DOCX, the preview of a Pages document) past this size is not read.
    static constexpr qint64 kMaxTextBytes = 100LL * 1024 * 1024;

    // A cancel flag that becomes set stops the text recognition under way
    // (the result is then of no use).
    ExtractionResult extractText(const QString &path, const std::atomic_bool *cancel = nullptr);

    // The program that reads DOC files ("catdoc" on the path by default).
    void setDocConverter(const QString &program) { m_docConverter = program; }
    // Lower caps than the defaults, for tests.
    void setMaxTextBytes(qint64 bytes) { m_maxTextBytes = bytes; }
    void setDocTimeout(int milliseconds) { m_docTimeoutMs = milliseconds; }
    TesseractOcr &ocr() { return m_ocr; }

private:
    ExtractionResult readWithReader(const QString &path);
    ExtractionResult readImage(const QString &path);

    TesseractOcr m_ocr;
    QString m_docConverter = QStringLiteral("catdoc");
    qint64 m_maxTextBytes = kMaxTextBytes;
    int m_docTimeoutMs = DocTextReader::kTimeoutMs;
};
