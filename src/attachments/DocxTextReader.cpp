#include "DocxTextReader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <memory>
#include <zip.h>

namespace {

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

// The entry's bytes, or nothing when it is missing, broken or past the cap.
std::optional<QByteArray> inflate(zip_t *archive, const char *name, qint64 cap)
{
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen(archive, name, 0));
    if (!entry)
        return std::nullopt;
    QByteArray bytes;
    char block[64 * 1024];
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), block, sizeof block);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            return bytes;
        // The declared size may lie; count what really comes out.
        if (bytes.size() + read > cap)
            return std::nullopt;
        bytes.append(block, qsizetype(read));
    }
}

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
    int status = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &status));
    if (!archive)
        return ExtractionResult::failure(ExtractionError::failedToLoad());
    const std::optional<QByteArray> xml = inflate(archive.get(), "word/document.xml", maxInflatedBytes);
    if (!xml)
        return ExtractionResult::failure(ExtractionError::failedToExtract());
    return ExtractionResult::success(paragraphs(*xml));
}

} // namespace DocxTextReader
