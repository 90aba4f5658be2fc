#include "TextStandIns.h"

namespace TextStandIns {

namespace {

struct Pair
{
    char16_t original;
    char16_t standIn;
};

constexpr Pair pairs[] = {
    {u'\r', 0xE00D},
    {0x2029, 0xE029},
    {0xFDD0, 0xEDD0},
    {0xFDD1, 0xEDD1},
};

QString replaced(const QString &text, bool toStandIn)
{
    QString result = text;
    for (const Pair &pair : pairs) {
        const QChar from = toStandIn ? pair.original : pair.standIn;
        const QChar to = toStandIn ? pair.standIn : pair.original;
        if (result.contains(from))
            result.replace(from, to);
    }
    return result;
}

bool mayNeedReplacing(const QString &text, bool toStandIn)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (toStandIn ? (u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1) : (u >= 0xE000 && u <= 0xEDD1))
            return true;
    }
    return false;
}

} // namespace

QString toDocument(const QString &text)
{
    return mayNeedReplacing(text, true) ? replaced(text, true) : text;
}

QString fromDocument(const QString &text)
{
    return mayNeedReplacing(text, false) ? replaced(text, false) : text;
}

} // namespace TextStandIns
