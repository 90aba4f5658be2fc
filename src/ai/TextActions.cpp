/*
 * Builds the JSON bodies of single requests and reads their replies, with no state kept between
 * calls. Each body names its action and carries that action's fields; optional ones are left out
 * rather than sent as null. The language check has no action of its own: it goes out as
 * generateText with a fixed prompt, and languageCodeOf() reads the answer from the same field as
 * textOf().
 */
#include "TextActions.h"

#include "platform/locale/Graphemes.h"

#include <QStringList>

namespace {

const QString kSupportedLanguages = QStringLiteral("es, en, fr, de, it, pt, zh, ja, ko");

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

namespace TextActions {

QJsonObject generateTextBody(const QString &prompt, const std::optional<QString> &context)
{
    QJsonObject body{{QStringLiteral("action"), QStringLiteral("generateText")}, {QStringLiteral("prompt"), prompt}};
    // An empty context is still sent; just an absent one leaves the key out.
    if (context)
        body.insert(QStringLiteral("context"), *context);
    return body;
}

QString textOf(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("text")).toString();
}

QString languageCoherencePrompt(const QString &text, const QString &language)
{
    // A locale such as "es-ES" gives "es", the form the model is asked to answer in; the prompt
    // quotes the full locale as well.
    const QString code = language.left(2);
    const QStringList lines = {
        QStringLiteral("A speech-to-text recognizer set to ") + quoted(language)
            + QStringLiteral(" produced this text. Determine if this is COHERENT speech in ") + code
            + QStringLiteral(
                ", or if the recognizer is hearing a DIFFERENT language and producing phonetic gibberish."),
        QString(),
        QStringLiteral("Text: ") + quoted(text),
        QString(),
        QStringLiteral("Supported languages: ") + kSupportedLanguages,
        QString(),
        QStringLiteral("Key signs of phonetic gibberish (wrong language):"),
        QStringLiteral("- Sentences that make no logical/semantic sense despite using real words"),
        QStringLiteral("- Random proper nouns mixed with common words from another language"),
        QStringLiteral("- Phonetic approximations of foreign words forced into the current language's spelling"),
        QStringLiteral("- Repetitive nonsense syllables that resemble words in another language"),
        QStringLiteral("- Examples: \"Khalifa para Khalifa\" (Spanish heard as English), \"Watashi no koto\" (Japanese "
                       "heard as English), \"Schön danke\" (German heard as English)"),
        QString(),
        QStringLiteral("Rules:"),
        QStringLiteral("- If the text is COHERENT, logical speech in ") + code + QStringLiteral(" → reply ")
            + quoted(code),
        QStringLiteral("- If it's phonetic gibberish from another language → reply with that language's 2-letter ISO "
                       "code"),
        QStringLiteral("- ONLY reply with one of these codes: ") + kSupportedLanguages,
        QStringLiteral("- Reply with ONLY the 2-letter code, nothing else."),
    };
    return lines.join(QLatin1Char('\n'));
}

QJsonObject languageCoherenceBody(const QString &text, const QString &language)
{
    // The low token limit suits a two-letter answer and cuts short a model that starts to explain
    // itself.
    return QJsonObject{{QStringLiteral("action"), QStringLiteral("generateText")},
                       {QStringLiteral("prompt"), languageCoherencePrompt(text, language)},
                       {QStringLiteral("maxTokens"), 5}};
}

std::optional<QString> languageCodeOf(const QJsonObject &reply)
{
    const QJsonValue text = reply.value(QStringLiteral("text"));
    if (!text.isString())
        return std::nullopt;
    const QString code = Graphemes::left(text.toString().trimmed().toLower(), 2);
    // A reply of " ES " arrives here as "es" and passes, while "e" is too short and "e5" fails on
    // its digit. An empty reply stops at the size check, before at() is reached.
    if (code.size() != 2 || !code.at(0).isLetter() || !code.at(1).isLetter())
        return std::nullopt;
    return code;
}

// Base64 is plain ASCII, so reading it as Latin-1 loses nothing; the text is a third longer than
// the image, 300 bytes giving 400 characters.
QJsonObject analyzeImageBody(const QByteArray &image, const QString &prompt)
{
    return QJsonObject{{QStringLiteral("action"), QStringLiteral("analyzeImage")},
                       {QStringLiteral("imageData"), QString::fromLatin1(image.toBase64())},
                       {QStringLiteral("prompt"), prompt}};
}

QJsonObject generateTitleBody(const QString &content, const std::optional<QString> &transcription)
{
    QJsonObject body{{QStringLiteral("action"), QStringLiteral("generateTitle")},
                     {QStringLiteral("content"), Graphemes::left(content, TitleContentLimit)}};
    // An empty transcript is treated like an absent one, so the key appears only when there is
    // text.
    if (transcription && !transcription->isEmpty())
        body.insert(QStringLiteral("transcription"), Graphemes::left(*transcription, TitleTranscriptionLimit));
    return body;
}

QString titleOf(const QJsonObject &reply)
{
    // A title that is missing or not a string reads as empty here and gets the fallback too; one
    // of spaces alone is kept.
    const QString title = reply.value(QStringLiteral("title")).toString();
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

} // namespace TextActions
