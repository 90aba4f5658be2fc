#include "PdfTextReader.h"

#include "PageRecognisers.h"
#include "TesseractOcr.h"
#include "platform/modules/PdfModule.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QtMath>
#include <map>

namespace {

QImage renderPage(const PdfPage &page, double scale)
{
    QImage image = page.render(72.0 * scale);
    if (image.isNull())
        return image;
    // Transparent pages read best on white.
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    {
        QPainter painter(&onWhite);
        painter.drawImage(0, 0, image);
    }
    return onWhite;
}

// Whether the file carries a PDF's header where readers look for it: anywhere
// in its first 1024 bytes, so after a preamble of other bytes too.
bool hasPdfHeader(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1024).contains("%PDF-");
}

// Why Poppler could not open the file: a lock, or its bytes; a file with a
// PDF's header is a damaged PDF, any other no PDF at all.
ExtractionError openFailure(const QString &path, PdfOpenFailure failure)
{
    if (failure == PdfOpenFailure::Locked)
        return ExtractionError::failedToLoad(ExtractionError::PasswordProtected);
    return ExtractionError::failedToLoad(hasPdfHeader(path) ? ExtractionError::Damaged : ExtractionError::NotPdf);
}

// Null, with *error set, when the file cannot be read, is locked, or PDFs
// cannot be read here at all.
std::unique_ptr<PdfDocument> open(const QString &path, std::optional<ExtractionError> *error)
{
    const PdfModuleTable *pdf = pdfModule();
    if (!pdf) {
        *error = ExtractionError::failedToLoad();
        return nullptr;
    }
    PdfOpenFailure failure = PdfOpenFailure::Unreadable;
    std::unique_ptr<PdfDocument> document = pdf->open(path, &failure);
    if (!document)
        *error = openFailure(path, failure);
    return document;
}

} // namespace

namespace PdfTextReader {

double renderScale(const QSizeF &points, double target, double maximum)
{
    const double longer = qMax(points.width(), points.height());
    if (points.width() <= 0 || points.height() <= 0)
        return 0;
    double scale = qMin(maximum, qMax(1.0, target / longer));
    const double pixels = points.width() * points.height() * scale * scale;
    if (pixels > kMaxRenderPixels)
        scale *= qSqrt(kMaxRenderPixels / pixels);
    return scale;
}

ExtractionResult read(const QString &path, TesseractOcr &ocr)
{
    std::optional<ExtractionError> error;
    const std::unique_ptr<PdfDocument> document = open(path, &error);
    if (!document)
        return ExtractionResult::failure(*error);
    // Pages are read here in order; those without text are rendered here and
    // recognised on other threads meanwhile.
    std::map<int, QString> texts;
    PageRecognisers recognisers(ocr, TesseractOcr::concurrentRecognitions());
    for (int i = 0; i < document->pageCount() && !ocr.isCancelled(); ++i) {
        const std::unique_ptr<PdfPage> page = document->page(i);
        if (!page)
            continue;
        texts[i] = page->text().trimmed();
        if (texts[i].isEmpty()) {
            const double scale = renderScale(page->size(), 1600, 2);
            if (scale > 0)
                recognisers.add(i, renderPage(*page, scale));
        }
    }
    // A recognised page takes the place of its empty text layer.
    for (auto &[page, recognised] : recognisers.finish())
        texts[page] = std::move(recognised);
    QString text;
    for (const auto &[page, pageText] : texts) {
        if (!pageText.isEmpty())
            text += pageText + QStringLiteral("\n\n");
    }
    return ExtractionResult::success(text.trimmed());
}

std::vector<PageRender> renderForReading(const QString &path, int maxPages, std::optional<ExtractionError> *error)
{
    std::vector<PageRender> renders;
    const std::unique_ptr<PdfDocument> document = open(path, error);
    if (!document || document->pageCount() == 0) {
        if (!*error)
            *error = ExtractionError::failedToLoad();
        return renders;
    }
    for (int i = 0; i < qMin(document->pageCount(), maxPages); ++i) {
        const std::unique_ptr<PdfPage> page = document->page(i);
        if (!page)
            continue;
        const double scale = renderScale(page->size(), 1800, 2.5);
        const QImage image = scale > 0 ? renderPage(*page, scale) : QImage();
        QByteArray png;
        QBuffer buffer(&png);
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            continue;
        renders.push_back({i + 1, png});
    }
    return renders;
}

} // namespace PdfTextReader
