#pragma once

#include <QString>

// The name of a language, such as "en-US", in the interface's language (the
// default QLocale's): "English (United States)", "inglés (Estados Unidos)".
// A sentence that lists languages then reads in one language, where each
// language's own name ("English", "Español") would mix several.
namespace LanguageName {

QString inInterfaceLanguage(const QString &code);

} // namespace LanguageName
