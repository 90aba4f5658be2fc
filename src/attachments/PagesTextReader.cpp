/*
 * Finds the preview PDF by the kind of path, straight in a folder or inflated from a ZIP file into
 * a temporary copy, and hands it to PdfTextReader, whose result is returned unchanged.
 */
#include "PagesTextReader.h"

#include "PdfTextReader.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

constexpr char kPreviewEntry[] = "QuickLook/Preview.pdf";

} // namespace

namespace PagesTextReader {

ExtractionResult read(const QString &path, TesseractOcr &ocr, qint64 maxPreviewBytes)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        const QString preview = QDir(path).filePath(QString::fromLatin1(kPreviewEntry));
        if (!QFileInfo(preview).isFile())
            return ExtractionResult::failure(ExtractionError::failedToExtract());
        return PdfTextReader::read(preview, ocr);
    }
    const std::optional<ZipArchive> archive = ZipArchive::open(path);
    if (!archive)
        return ExtractionResult::failure(ExtractionError::failedToLoad());
    bool pastCap = false;
    const std::optional<QByteArray> pdf = archive->inflate(kPreviewEntry, maxPreviewBytes, &pastCap);
    // pastCap tells a preview larger than maxPreviewBytes from one that could not be had
    // otherwise; only the former is reported as tooLarge.
    if (!pdf)
        return pastCap ? ExtractionResult::tooLarge(ExtractionError::failedToExtract())
                       : ExtractionResult::failure(ExtractionError::failedToExtract());
    // Poppler reads from a file: a private temporary copy, removed when done.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/quillet-pages-XXXXXX.pdf"));
    // Writes are buffered, so without the flush PdfTextReader, which opens the file by name, could
    // see a short PDF. The copy lives until that read has returned.
    if (!copy.open() || copy.write(*pdf) != pdf->size() || !copy.flush())
        return ExtractionResult::failure(ExtractionError::failedToExtract());
    return PdfTextReader::read(copy.fileName(), ocr);
}

} // namespace PagesTextReader
