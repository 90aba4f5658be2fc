#include "TextFileReader.h"

#include <QStringDecoder>

namespace TextFileReader {

QString decode(const QByteArray &bytes)
{
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The replacement character would hide invalid bytes; look for them instead.
    QString text = strict.decode(bytes);
    if (!strict.hasError())
        return text;
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder byBom(*bom);
        text = byBom.decode(bytes);
        if (!byBom.hasError())
            return text;
    }
    return QString::fromUtf8(bytes);
}

} // namespace TextFileReader
