#include "DocxTextReader.h"

#include "ZipArchive.h"

#include <QFile>
#include <QMimeDatabase>
#include <QXmlStreamReader>

namespace {

// An Office document saved with a password is no ZIP but a compound file
// (the container of old Word files, D0 CF 11 E0) holding the real one,
// encrypted, in a stream named EncryptedPackage, described by one named
// EncryptionInfo; the names are in the file's directory, in UTF-16. Whatever
// else such a file holds (a stray ZIP record too), it is a protected file.
bool isEncryptedOfficeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return false;
    const auto utf16 = [](const QByteArray &ascii) {
        QByteArray name;
        for (const char c : ascii)
            name.append(c).append('\0');
        return name;
    };
    const QByteArray names[] = {utf16("EncryptedPackage"), utf16("EncryptionInfo")};
    constexpr qint64 kPiece = 1 << 20;
    QByteArray tail;
    while (!file.atEnd()) {
        const QByteArray piece = tail + file.read(kPiece);
        for (const QByteArray &name : names) {
            if (piece.contains(name))
                return true;
        }
        tail = piece.right(names[0].size() - 1);
    }
    return false;
}

// Why a file named as a Word document is not a readable ZIP.
ExtractionError notAZip(const QString &path)
{
    const bool looksLikeZip =
        QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).inherits(QStringLiteral("application/zip"));
    return ExtractionError::failedToLoad(looksLikeZip ? ExtractionError::Damaged : ExtractionError::NotWordDocument);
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
    if (isEncryptedOfficeFile(path))
        return ExtractionResult::failure(ExtractionError::failedToLoad(ExtractionError::PasswordProtected));
    const std::optional<ZipArchive> archive = ZipArchive::open(path);
    if (!archive)
        return ExtractionResult::failure(notAZip(path));
    if (!archive->contains("word/document.xml"))
        return ExtractionResult::failure(ExtractionError::failedToLoad(ExtractionError::NotWordDocument));
    bool pastCap = false;
    const std::optional<QByteArray> xml = archive->inflate("word/document.xml", maxInflatedBytes, &pastCap);
    if (!xml)
        return pastCap ? ExtractionResult::tooLarge(ExtractionError::failedToExtract())
                       : ExtractionResult::failure(ExtractionError::failedToExtract(ExtractionError::Damaged));
    return ExtractionResult::success(paragraphs(*xml));
}

} // namespace DocxTextReader
