#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The user's preferred languages as BCP-47 tags ("es-419", "en-US"), most
// preferred first: the LANGUAGE list, else the messages locale (LC_ALL,
// LC_MESSAGES, LANG), else the system's UI languages. The C and POSIX
// locales name no language. Tests replace the list with setOverride().
namespace PreferredLanguages {

struct LanguageTag
{
    QString language; // "es"; empty when the tag has none
    QString script;   // "Hant"; empty when absent
    QString region;   // "ES", "419"; empty when absent
};

QStringList list();
// A fixed list instead of the environment's; std::nullopt restores it.
void setOverride(const std::optional<QStringList> &languages);

// The parts of a BCP-47 tag; a POSIX locale name ("pt_BR.UTF-8") is read too.
LanguageTag parse(const QString &tag);
// "pt_BR.UTF-8@euro" -> "pt-BR"; empty for "C" and "POSIX".
QString fromPosixLocale(const QString &name);

// True when the first preferred language begins with "es" (lower-cased).
bool firstIsSpanish();

} // namespace PreferredLanguages
