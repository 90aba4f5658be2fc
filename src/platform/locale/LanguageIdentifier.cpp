#include "LanguageIdentifier.h"

#include "IcuSupport.h"

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

namespace LanguageIdentifier {

std::optional<QString> dominantLanguage(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    bool isReliable = false;
    const CLD2::Language language =
        CLD2::DetectLanguage(utf8.constData(), int(utf8.size()), /*is_plain_text=*/true, &isReliable);
    if (language == CLD2::UNKNOWN_LANGUAGE)
        return std::nullopt;
    return QString::fromLatin1(CLD2::LanguageCode(language));
}

QString englishName(const QString &code)
{
    const std::optional<icu::Locale> locale = IcuSupport::localeForTag(code);
    if (!locale)
        return code;
    icu::UnicodeString name;
    locale->getDisplayLanguage(icu::Locale::getEnglish(), name);
    const QString english = IcuSupport::toQString(name);
    return english.isEmpty() ? code : english;
}

} // namespace LanguageIdentifier
