/*
 * Turns CLD2's verdict on a text into language codes with probabilities, and maps between such
 * codes and the locales used for speech. A caller takes the dominant code from identify(), finds a
 * locale for it with localeCode(), and goes back from a locale with languageOf() to look up its
 * probability.
 */
#include "LanguageIdentifier.h"

#include "TranscriptionLanguages.h"

#include <cld2/public/compact_lang_det.h>
#include <cstdio> // the detector's header uses FILE without including it

// A language that was not found gives 0.0, so callers need no separate test for it.
double LanguageIdentification::probabilityOf(const QString &language) const
{
    for (const Hypothesis &hypothesis : hypotheses) {
        if (hypothesis.language == language)
            return hypothesis.probability;
    }
    return 0.0;
}

LanguageIdentification Cld2LanguageIdentifier::identify(const QString &text, int maxHypotheses) const
{
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language languages[3] = {CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE};
    int percents[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    // The true marks the input as plain text, so CLD2 does not treat it as HTML.
    const CLD2::Language top = CLD2::DetectLanguageSummary(utf8.constData(), int(utf8.size()), true, languages,
                                                           percents, &textBytes, &reliable);
    LanguageIdentification result;
    // Without a dominant language the hypotheses stay empty too, and the follower ends its pass.
    if (top == CLD2::UNKNOWN_LANGUAGE)
        return result;
    result.dominant = QString::fromLatin1(CLD2::LanguageCode(top));
    // The follower asks for 5, but the arrays hold three, so the count is capped.
    for (int i = 0; i < qMin(maxHypotheses, MaxHypotheses); ++i) {
        if (languages[i] == CLD2::UNKNOWN_LANGUAGE || percents[i] <= 0)
            continue;
        // CLD2's percentage is the share of the text in that language: 82 becomes 0.82.
        result.hypotheses.append({QString::fromLatin1(CLD2::LanguageCode(languages[i])), percents[i] / 100.0});
    }
    return result;
}

namespace SpeechLanguages {

// The first table entry with the prefix wins. Chinese script variants are folded first, as the
// two-letter test would reject "zh-Hant".
std::optional<QString> localeCode(const QString &language)
{
    const bool chinese =
        language == QLatin1String("zh") || language == QLatin1String("zh-Hant") || language == QLatin1String("zh-Hans");
    const QString code = chinese ? QStringLiteral("zh") : language.toLower();
    if (code.size() != 2)
        return std::nullopt;
    const QString prefix = code + QLatin1Char('-');
    for (const QString &entry : TranscriptionLanguages::codes()) {
        if (entry.toLower().startsWith(prefix))
            return entry;
    }
    return std::nullopt;
}

std::optional<QString> languageOf(const QString &localeCode)
{
    static const QStringList known = {QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("fr"),
                                      QStringLiteral("de"), QStringLiteral("it"), QStringLiteral("pt"),
                                      QStringLiteral("zh"), QStringLiteral("ja"), QStringLiteral("ko")};
    const QString prefix = localeCode.left(2).toLower();
    if (known.contains(prefix))
        return prefix;
    return std::nullopt;
}

// Regions do not count: "en-US" and "en-GB" are the same language.
bool sameLanguage(const QString &a, const QString &b)
{
    return a.left(2) == b.left(2);
}

} // namespace SpeechLanguages
