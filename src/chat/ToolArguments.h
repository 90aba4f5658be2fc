#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class Folder;
class Note;

using ToolArgumentMap = std::optional<QHash<QString, QString>>;

// Turns the free text of a tool call into what the tools need: the first
// usable argument, a note or folder found by title, a priority word, a due
// date in "yyyy-MM-dd" form. Pure functions of their inputs and of today.
namespace ToolArguments {

// The first of keys whose value, trimmed, is not empty; trimmed.
std::optional<QString> first(const ToolArgumentMap &arguments, const QStringList &keys);
// The value of key exactly as given; an empty value counts as present.
std::optional<QString> direct(const ToolArgumentMap &arguments, const QString &key);

// Trimmed and lower-cased query: the first item equal to it, else the first containing it.
Note *findNote(const QString &title, const QList<Note *> &notes);
Folder *findFolder(const QString &name, const QList<Folder *> &folders);
// Lower-cased equality, untrimmed; no partial match.
Note *noteTitled(const QString &title, const QList<Note *> &notes);
Folder *folderNamed(const QString &name, const QList<Folder *> &folders);

// "high", "medium" or "low" for an English or Spanish priority word.
std::optional<QString> normalizedPriority(const std::optional<QString> &text);
// 1 (Sunday) to 7 (Saturday): the first weekday named in text.
std::optional<int> weekdayNumber(const QString &text);
// A date "yyyy-MM-dd": as given when it has that shape, else a relative
// English or Spanish expression resolved from today. Only a real day with a
// four-digit year is given (so "2025-13-45" and a day 99999999 days ahead
// give none).
std::optional<QString> normalizedDueDate(const std::optional<QString> &text, const QDate &today);
// Whether text is a real day written "yyyy-MM-dd" in ASCII digits.
bool isDueDay(const QString &text);

} // namespace ToolArguments
