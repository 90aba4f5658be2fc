#pragma once

#include <QString>
#include <optional>

// The language a text is written in, recognised offline (CLD2). Shared by
// the AI chat, which answers in the user's language, and live transcription.
// Safe on any thread.
namespace LanguageIdentifier {

// The dominant language as a language code ("es", "en", "zh-Hant"); none
// when the text is too short or its language cannot be told.
std::optional<QString> dominantLanguage(const QString &text);

// The English name of a language code ("es" gives "Spanish"); the code
// itself when no name is known.
QString englishName(const QString &code);

} // namespace LanguageIdentifier
