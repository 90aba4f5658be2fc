/*
 * Decodes the input in one stateless pass, so a sequence cut off at the end is an error.
 */
#include "StrictUtf8.h"

#include <QStringDecoder>

namespace StrictUtf8 {

std::optional<QString> decode(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace StrictUtf8
