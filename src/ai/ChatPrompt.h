#pragma once

#include "ChatRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Turns a ChatRequest into the body of the proxy's "chat" action: the system
// prompt (fixed blocks and what the request holds, in a fixed order), the
// model's message list and the tool declarations. Plain functions of their
// inputs and the moment given; safe on any thread.
namespace ChatPrompt {

constexpr int HistoryLimit = 10;           // stored messages sent with each request
constexpr int LanguageSampleLength = 8192; // characters from which the language is told
constexpr int LanguageCheckLength = 64;    // characters in which 4 characters must be found

// The language of a message as a code; none for fewer than 4 characters.
std::optional<QString> detectLanguage(const QString &text);
// A due date as Spain writes it ("12 dic 2026"), whatever the user's locale.
QString spanishDateString(const Date &date);

// "RIGHT NOW (the user's local time) it is …" for the moment now.
QString dateLine(const Date &now);
// Answer in the language of this code, or, without one, in the user's.
QString languageBlock(const std::optional<QString> &code);
QString noteBlock(const ChatRequest &request);
QString googleBlock(bool googleConnected, bool calendarEnabled);

QString systemPrompt(const ChatRequest &request, const Date &now);
QJsonArray messageList(const ChatRequest &request);
QJsonObject requestBody(const ChatRequest &request, const Date &now);

} // namespace ChatPrompt
