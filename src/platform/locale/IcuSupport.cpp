#include "IcuSupport.h"

#include <QTimeZone>

namespace IcuSupport {

icu::Locale locale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return posixLocale();
    QString name = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript)
        name += u'_' + QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        name += u'_' + QLocale::territoryToCode(locale.territory());
    return icu::Locale::createFromName(name.toLatin1().constData());
}

icu::Locale posixLocale()
{
    return icu::Locale("en", "US", "POSIX");
}

std::unique_ptr<icu::TimeZone> currentTimeZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    if (*zone == icu::TimeZone::getUnknown())
        zone.reset(icu::TimeZone::detectHostTimeZone());
    return zone;
}

std::optional<icu::Locale> localeForTag(const QString &tag)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.toStdString(), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return locale;
}

} // namespace IcuSupport
