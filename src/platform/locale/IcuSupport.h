#pragma once

#include "platform/store/Date.h"

#include <QLocale>
#include <QString>
#include <memory>
#include <optional>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

// Bridges between Qt's and ICU's types, for the formatters of this folder.
namespace IcuSupport {

// The ICU locale with the language, script and territory of a QLocale; the
// C locale maps to ICU's POSIX English.
icu::Locale locale(const QLocale &locale);
// The ICU locale of a BCP 47 tag ("en-US"); none when ICU cannot read it.
std::optional<icu::Locale> localeForTag(const QString &tag);
// The POSIX English locale every fixed pattern is formatted in.
icu::Locale posixLocale();
// The time zone the system is set to now (the TZ variable, else the system's).
std::unique_ptr<icu::TimeZone> currentTimeZone();

inline icu::UnicodeString toUnicode(QStringView text)
{
    return icu::UnicodeString(text.utf16(), int32_t(text.size()));
}

inline QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

inline UDate toUDate(const Date &date)
{
    return date.timeIntervalSince1970() * 1000.0;
}
inline Date fromUDate(UDate millis)
{
    return Date::fromUnixTime(millis / 1000.0);
}

} // namespace IcuSupport
