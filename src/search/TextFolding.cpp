#include "TextFolding.h"

#include <QString>

namespace TextFolding {

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Most notes are plain ASCII: lower-case them straight into the bytes.
QByteArray foldAscii(QStringView text)
{
    QByteArray folded(text.size(), Qt::Uninitialized);
    char *out = folded.data();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        *out++ = char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
    return folded;
}

} // namespace

QByteArray fold(QStringView text)
{
    if (isAscii(text))
        return foldAscii(text);
    QByteArray folded = text.toString().toCaseFolded().normalized(QString::NormalizationForm_C).toUtf8();
    // The conversion reserves room for the longest encoding; the text is kept.
    folded.squeeze();
    return folded;
}

} // namespace TextFolding
