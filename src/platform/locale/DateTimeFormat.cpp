#include "DateTimeFormat.h"

#include "IcuSupport.h"

#include <QHash>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

namespace DateTimeFormat {

namespace {

icu::DateFormat::EStyle icuStyle(Style style)
{
    switch (style) {
    case Style::None: return icu::DateFormat::kNone;
    case Style::Short: return icu::DateFormat::kShort;
    case Style::Medium: return icu::DateFormat::kMedium;
    case Style::Long: return icu::DateFormat::kLong;
    case Style::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

QString format(icu::DateFormat *formatter, const Date &date)
{
    if (!formatter)
        return {};
    formatter->adoptTimeZone(IcuSupport::currentTimeZone().release());
    icu::UnicodeString text;
    formatter->format(IcuSupport::toUDate(date), text);
    return IcuSupport::toQString(text);
}

std::unique_ptr<icu::SimpleDateFormat> fixedFormatter(const QString &pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix = IcuSupport::posixLocale();
    auto formatter = std::make_unique<icu::SimpleDateFormat>(IcuSupport::toUnicode(pattern), posix, status);
    if (U_FAILURE(status))
        return nullptr;
    formatter->adoptCalendar(new icu::GregorianCalendar(IcuSupport::currentTimeZone().release(), posix, status));
    formatter->setLenient(false);
    return U_SUCCESS(status) ? std::move(formatter) : nullptr;
}

// A fixed-pattern formatter is costly to build (a calendar, a time zone, the
// pattern's fields), and imports read thousands of dates: each thread keeps the
// ones it made, per pattern and TZ setting (reading the system zone's name
// costs file lookups per date). A formatter is used only on the thread that
// made it.
icu::SimpleDateFormat *cachedFixedFormatter(const QString &pattern)
{
    thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formatters;
    const QString key = pattern + u'\n' + qEnvironmentVariable("TZ");
    auto found = formatters.constFind(key);
    if (found == formatters.constEnd()) {
        if (formatters.size() >= 16)
            formatters.clear();
        found = formatters.insert(key, std::shared_ptr<icu::SimpleDateFormat>(fixedFormatter(pattern)));
    }
    return found.value().get();
}

// The pattern a locale gives a skeleton never changes, and a pattern generator
// costs about a millisecond to build (the dashboard alone asks for nine dates):
// each thread keeps the patterns it found, per locale and skeleton.
icu::UnicodeString bestPattern(const icu::Locale &locale, const QString &skeleton)
{
    thread_local QHash<QString, icu::UnicodeString> patterns;
    const QString key = QString::fromLatin1(locale.getName()) + u'\n' + skeleton;
    if (const auto found = patterns.constFind(key); found != patterns.constEnd())
        return found.value();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(IcuSupport::toUnicode(skeleton), status);
    if (U_FAILURE(status))
        return {};
    if (patterns.size() >= 64)
        patterns.clear();
    patterns.insert(key, pattern);
    return pattern;
}

} // namespace

QString withSkeleton(const Date &date, const QString &skeleton, const QLocale &locale)
{
    const icu::Locale icuLocale = IcuSupport::locale(locale);
    const icu::UnicodeString pattern = bestPattern(icuLocale, skeleton);
    if (pattern.isEmpty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(pattern, icuLocale, status);
    return U_SUCCESS(status) ? format(&formatter, date) : QString();
}

QString withStyles(const Date &date, Style dateStyle, Style timeStyle, const QLocale &locale)
{
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), IcuSupport::locale(locale)));
    return format(formatter.get(), date);
}

int weekOfYear(const Date &date, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(IcuSupport::currentTimeZone().release(), IcuSupport::locale(locale), status));
    if (U_FAILURE(status))
        return 0;
    calendar->setTime(IcuSupport::toUDate(date), status);
    const int32_t week = calendar->get(UCAL_WEEK_OF_YEAR, status);
    return U_SUCCESS(status) ? week : 0;
}

QString withFixedPattern(const Date &date, const QString &pattern)
{
    icu::SimpleDateFormat *formatter = cachedFixedFormatter(pattern);
    if (!formatter)
        return {};
    icu::UnicodeString text;
    formatter->format(IcuSupport::toUDate(date), text);
    return IcuSupport::toQString(text);
}

std::optional<Date> parseFixedPattern(const QString &text, const QString &pattern)
{
    icu::SimpleDateFormat *formatter = cachedFixedFormatter(pattern);
    if (!formatter)
        return std::nullopt;
    const icu::UnicodeString input = IcuSupport::toUnicode(text);
    icu::ParsePosition position(0);
    const UDate millis = formatter->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return IcuSupport::fromUDate(millis);
}

} // namespace DateTimeFormat
