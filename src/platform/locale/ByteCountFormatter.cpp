#include "ByteCountFormatter.h"

#include <QCoreApplication>
#include <cmath>

namespace ByteCountFormatter {

namespace {

struct Unit
{
    const char *name;
    double size;
    int decimals;
};

constexpr Unit kUnits[] = {
    {"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2}, {"TB", 1e12, 2}, {"PB", 1e15, 2}, {"EB", 1e18, 2},
};

QString number(const QLocale &locale, double value, int decimals)
{
    QString text = locale.toString(value, 'f', decimals);
    if (decimals > 0) {
        // Drop zero decimals: "1.0 MB" reads "1 MB", "1.50 GB" reads "1.5 GB".
        const QString zero = locale.zeroDigit();
        while (text.endsWith(zero))
            text.chop(zero.size());
        if (text.endsWith(locale.decimalPoint()))
            text.chop(locale.decimalPoint().size());
    }
    return text;
}

} // namespace

QString fileStyle(qint64 bytes, const QLocale &locale)
{
    if (bytes == 0)
        return qtTrId("format.byteCount.zero");
    const double magnitude = std::fabs(double(bytes));
    if (magnitude < 1000) {
        const QString count = locale.toString(bytes);
        return count + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    // The smallest unit in which the rounded value stays below 1000, so that
    // 999,999 bytes read "1 MB" rather than "1,000 KB".
    for (const Unit &unit : kUnits) {
        const double scale = std::pow(10.0, unit.decimals);
        const double value = std::round(double(bytes) / unit.size * scale) / scale;
        if (std::fabs(value) < 1000 || &unit == &kUnits[std::size(kUnits) - 1])
            return number(locale, value, unit.decimals) + u' ' + QLatin1String(unit.name);
    }
    return {};
}

} // namespace ByteCountFormatter
