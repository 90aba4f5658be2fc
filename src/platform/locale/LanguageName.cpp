#include "LanguageName.h"

#include "IcuSupport.h"

#include <QLocale>

namespace LanguageName {

QString inInterfaceLanguage(const QString &code)
{
    const std::optional<icu::Locale> language = IcuSupport::localeForTag(code);
    if (!language)
        return code;
    icu::UnicodeString name;
    language->getDisplayName(IcuSupport::locale(QLocale()), name);
    return name.isEmpty() ? code : IcuSupport::toQString(name);
}

} // namespace LanguageName
