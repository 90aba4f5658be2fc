#include "PreferredLanguages.h"

#include <QLocale>
#include <unicode/locid.h>

namespace PreferredLanguages {

namespace {

std::optional<QStringList> &overrideList()
{
    static std::optional<QStringList> languages;
    return languages;
}

// The locale that decides the language of messages, as the C library picks it.
QString messagesLocale()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QStringList fromEnvironment()
{
    const QString messages = messagesLocale();
    if (messages.isEmpty())
        return {};
    // As in gettext: LANGUAGE counts only when the messages locale is not C.
    if (fromPosixLocale(messages).isEmpty())
        return {};
    QStringList tags;
    for (const QString &entry : qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts)) {
        const QString tag = fromPosixLocale(entry);
        if (!tag.isEmpty() && !tags.contains(tag))
            tags.append(tag);
    }
    return tags.isEmpty() ? QStringList{fromPosixLocale(messages)} : tags;
}

QStringList fromSystem()
{
    QStringList tags;
    for (const QString &tag : QLocale::system().uiLanguages()) {
        if (!fromPosixLocale(tag).isEmpty() && !tags.contains(tag))
            tags.append(tag);
    }
    return tags;
}

} // namespace

QStringList list()
{
    if (overrideList())
        return *overrideList();
    if (!messagesLocale().isEmpty())
        return fromEnvironment();
    return fromSystem();
}

void setOverride(const std::optional<QStringList> &languages)
{
    overrideList() = languages;
}

QString fromPosixLocale(const QString &name)
{
    QString tag = name.section(u'@', 0, 0).section(u'.', 0, 0);
    if (tag == u"C" || tag == u"POSIX")
        return {};
    return tag.replace(u'_', u'-');
}

LanguageTag parse(const QString &tag)
{
    const QByteArray bcp47 = fromPosixLocale(tag).toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(bcp47.constData(), status);
    if (U_FAILURE(status) || locale.isBogus())
        return {};
    return {QString::fromLatin1(locale.getLanguage()), QString::fromLatin1(locale.getScript()),
            QString::fromLatin1(locale.getCountry())};
}

bool firstIsSpanish()
{
    const QStringList languages = list();
    return !languages.isEmpty() && languages.first().toLower().startsWith(u"es");
}

} // namespace PreferredLanguages
