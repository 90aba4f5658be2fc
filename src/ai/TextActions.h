#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The bodies and answers of the one-shot requests outside the chat: free
// text generation, the language check of live transcription, image
// descriptions and note titles. Building a body and reading an answer are
// plain functions; GeminiService sends them. A missing field in an answer is
// no error: texts read as empty, a title as "Untitled", a language as none.
namespace TextActions {

constexpr int TitleContentLimit = 2000;       // characters of the note sent for a title
constexpr int TitleTranscriptionLimit = 1000; // characters of its transcript

QJsonObject generateTextBody(const QString &prompt, const std::optional<QString> &context = std::nullopt);
QString textOf(const QJsonObject &reply);

// The English prompt that asks whether text is coherent speech in the
// language of the recogniser's locale (for example "es-ES").
QString languageCoherencePrompt(const QString &text, const QString &language);
QJsonObject languageCoherenceBody(const QString &text, const QString &language);
// The two letters the model answered, lower-cased; none unless both are letters.
std::optional<QString> languageCodeOf(const QJsonObject &reply);

QJsonObject analyzeImageBody(const QByteArray &image, const QString &prompt);

QJsonObject generateTitleBody(const QString &content, const std::optional<QString> &transcription);
QString titleOf(const QJsonObject &reply);

} // namespace TextActions
