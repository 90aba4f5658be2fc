#include "FolderStyle.h"

#include "platform/style/NamedColors.h"

#include <limits>
#include <optional>

namespace FolderStyle {

QStringList iconChoices()
{
    return {QStringLiteral("folder"),      QStringLiteral("folder.fill"), QStringLiteral("doc.text"),
            QStringLiteral("book.closed"), QStringLiteral("briefcase"),   QStringLiteral("archivebox"),
            QStringLiteral("tray.full"),   QStringLiteral("star")};
}

QStringList colorChoices()
{
    return {QStringLiteral("#007AFF"), QStringLiteral("#34C759"), QStringLiteral("#FF9500"), QStringLiteral("#FF3B30"),
            QStringLiteral("#AF52DE"), QStringLiteral("#5856D6"), QStringLiteral("#FF2D55"), QStringLiteral("#00C7BE")};
}

QString defaultIcon()
{
    return iconChoices().constFirst();
}

QString defaultColor()
{
    return colorChoices().constFirst();
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a hexadecimal number like a text scanner: leading white space is
// skipped; "0x" or "0X" is skipped when a digit follows it (otherwise the
// "0" alone is read); reading stops at the first non-digit. A number too
// large for 64 bits reads as all ones.
std::optional<quint64> scanHex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i + 2 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')
        && hexDigit(text.at(i + 2)) >= 0)
        i += 2;
    quint64 value = 0;
    bool any = false;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        any = true;
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            overflow = true;
        value = (value << 4) | quint64(digit);
    }
    if (!any)
        return std::nullopt;
    return overflow ? std::numeric_limits<quint64>::max() : value;
}

} // namespace

QColor colorFromHex(const QString &text)
{
    QString digits = text.trimmed();
    digits.remove(u'#');
    const std::optional<quint64> value = scanHex(digits);
    if (!value)
        return NamedColors::color(NamedColor::SystemBlue);
    const quint64 rgb = *value & 0xFFFFFF;
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

} // namespace FolderStyle
