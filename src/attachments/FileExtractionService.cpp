/*
 * Picks a reader by the file's extension and returns its text or its error as one
 * ExtractionResult. extractText lends the cancel flag to the shared recogniser m_ocr and hands
 * over to readWithReader, which passes m_ocr on to the readers for PDF and Pages; pictures go
 * through readImage, which decodes them and gives the image to m_ocr itself. The size caps are
 * tested here for plain text and pictures, and passed along as arguments to the other readers that
 * take one.
 */
#include "FileExtractionService.h"

#include "DocTextReader.h"
#include "DocxTextReader.h"
#include "PagesTextReader.h"
#include "PdfTextReader.h"
#include "RtfTextReader.h"
#include "TextFileReader.h"
#include "platform/HeifImageReader.h"
#include "platform/modules/HeifModule.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

namespace {

// A picture that did not load: damaged when its bytes begin as a picture's
// do, else no picture at all.
ExtractionResult unloadablePicture(const QString &path)
{
    // MatchContent leaves the name out of the decision: plain text renamed to "photo.png" gives
    // NotPicture, while a PNG cut off halfway still begins with its signature and gives Damaged.
    const bool looksLikePicture =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).name().startsWith(QLatin1String("image/"));
    return ExtractionResult::failure(
        ExtractionError::failedToLoad(looksLikePicture ? ExtractionError::Damaged : ExtractionError::NotPicture));
}

const QStringList kTextExtensions{QStringLiteral("txt"),  QStringLiteral("md"),  QStringLiteral("markdown"),
                                  QStringLiteral("json"), QStringLiteral("csv"), QStringLiteral("xml")};
const QStringList kImageExtensions{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("tiff"),
                                   QStringLiteral("bmp"),  QStringLiteral("gif")};

} // namespace

ExtractionResult FileExtractionService::extractText(const QString &path, const std::atomic_bool *cancel)
{
    m_ocr.setCancelFlag(cancel);
    const ExtractionResult result = readWithReader(path);
    // m_ocr keeps a pointer to the caller's flag, so it is cleared before returning; the flag need
    // not outlive the call.
    m_ocr.setCancelFlag(nullptr);
    return result;
}

ExtractionResult FileExtractionService::readWithReader(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return PdfTextReader::read(path, m_ocr);
    if (kTextExtensions.contains(extension)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return ExtractionResult::failure(ExtractionError::failedToLoad());
        if (file.size() > m_maxTextBytes)
            return ExtractionResult::tooLarge();
        // The read is bounded as well, so a file that grows after the size test still yields at
        // most m_maxTextBytes bytes.
        return ExtractionResult::success(TextFileReader::decode(file.read(m_maxTextBytes)));
    }
    if (extension == QLatin1String("rtf") || extension == QLatin1String("rtfd"))
        return RtfTextReader::read(path, m_maxTextBytes);
    if (extension == QLatin1String("docx"))
        return DocxTextReader::read(path, m_maxTextBytes);
    if (extension == QLatin1String("doc"))
        return DocTextReader::read(path, m_docConverter, m_docTimeoutMs);
    if (extension == QLatin1String("pages"))
        return PagesTextReader::read(path, m_ocr, m_maxTextBytes);
    if (kImageExtensions.contains(extension))
        return readImage(path);
    return ExtractionResult::failure(ExtractionError::unsupportedFormat(extension));
}

ExtractionResult FileExtractionService::readImage(const QString &path)
{
    if (QFileInfo(path).size() > kMaxImageBytes)
        return ExtractionResult::tooLarge();
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("heic") || extension == QLatin1String("heif")) {
        const QImage image = HeifImageReader::read(path, PdfTextReader::kMaxRenderPixels);
        if (image.isNull()) // without the module no picture of the kind can be read, whole or not
            return heifModule() ? unloadablePicture(path) : ExtractionResult::failure(ExtractionError::failedToLoad());
        return ExtractionResult::success(m_ocr.recognise(image));
    }
    QImageReader reader(path);
    // Applies the orientation stored in the picture, so that recognition gets the text upright.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The product is taken in double because two ints can overflow: 50000 by 50000 is 2.5 billion,
    // past the 2147483647 of a 32-bit int. An invalid size goes on to read(), whose null image
    // leads to unloadablePicture.
    if (size.isValid() && double(size.width()) * size.height() > PdfTextReader::kMaxRenderPixels)
        return ExtractionResult::tooLarge();
    const QImage image = reader.read();
    if (image.isNull())
        return unloadablePicture(path);
    return ExtractionResult::success(m_ocr.recognise(image));
}
