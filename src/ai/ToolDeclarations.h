#pragma once

#include <QJsonArray>

// The function declarations that tell the AI model which tools it may call
// and with which arguments: the contract between the model and the tool
// executors of the assistant. Every parameter is a string, numbers and
// switches included, so the executors receive "20" or "true". The texts are
// for the model and stay English whatever the user's language.
namespace ToolDeclarations {

// The 24 tools that are always offered, then the calendar listing when a
// Google account is connected and the calendar is switched on.
QJsonArray forAccount(bool googleConnected, bool calendarEnabled);

} // namespace ToolDeclarations
