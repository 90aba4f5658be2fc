#include "DocxTextReader.h"

#include "ZipArchive.h"

#include <QXmlStreamReader>

namespace {

QString paragraphs(const QByteArray &xml)
{
    QString text;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.qualifiedName();
            if (name == u"w:t")
                text += reader.readElementText();
            else if (name == u"w:tab")
                text += QLatin1Char('\t');
            else if (name == u"w:br" || name == u"w:cr")
                text += QLatin1Char('\n');
        } else if (token == QXmlStreamReader::EndElement && reader.qualifiedName() == u"w:p") {
            text += QLatin1Char('\n');
        }
    }
    return reader.hasError() && text.isEmpty() ? QString() : text;
}

} // namespace

namespace DocxTextReader {

ExtractionResult read(const QString &path, qint64 maxInflatedBytes)
{
    const std::optional<ZipArchive> archive = ZipArchive::open(path);
    if (!archive)
        return ExtractionResult::failure(ExtractionError::failedToLoad());
    bool pastCap = false;
    const std::optional<QByteArray> xml = archive->inflate("word/document.xml", maxInflatedBytes, &pastCap);
    if (!xml)
        return pastCap ? ExtractionResult::tooLarge(ExtractionError::failedToExtract())
                       : ExtractionResult::failure(ExtractionError::failedToExtract());
    return ExtractionResult::success(paragraphs(*xml));
}

} // namespace DocxTextReader
