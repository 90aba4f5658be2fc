#pragma once

#include <QList>
#include <QString>
#include <optional>

// What a text's language looks like: the dominant language and the likely
// languages with their probabilities (0 to 1), most likely first. Languages
// are named by their identifiers: "en", "es", "fr", "zh" (Simplified Chinese),
// "zh-Hant" (Traditional Chinese) and so on.
struct LanguageIdentification
{
    struct Hypothesis
    {
        QString language;
        double probability = 0.0;
    };

    std::optional<QString> dominant;
    QList<Hypothesis> hypotheses;

    // The probability of `language` among the hypotheses; 0 when absent.
    double probabilityOf(const QString &language) const;
};

// Tells the language of a text on the machine, without any request.
class LanguageIdentifier
{
public:
    virtual ~LanguageIdentifier() = default;
    // At most `maxHypotheses` hypotheses (fewer when the identifier knows fewer).
    virtual LanguageIdentification identify(const QString &text, int maxHypotheses) const = 0;
};

// Compact Language Detector 2: three hypotheses at most, each its share of
// the text (percent / 100). A text too short to tell gives no dominant language.
class Cld2LanguageIdentifier : public LanguageIdentifier
{
public:
    static constexpr int MaxHypotheses = 3;
    LanguageIdentification identify(const QString &text, int maxHypotheses) const override;
};

namespace SpeechLanguages {

// The recording locale of an identified language: the first entry of the
// language table of its two-letter code ("es" gives "es-ES", "pt" "pt-BR",
// both Chinese scripts "zh-CN"); none for a language without one.
std::optional<QString> localeCode(const QString &language);
// The identified language of a locale by its first two letters ("zh" is
// Simplified Chinese); none for a language the identifier does not name here.
std::optional<QString> languageOf(const QString &localeCode);
// Two locales name one language when their first two characters are equal.
bool sameLanguage(const QString &a, const QString &b);

} // namespace SpeechLanguages
