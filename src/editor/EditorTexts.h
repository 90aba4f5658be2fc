#pragma once

#include <QDate>
#include <QString>

// The editor's user-visible texts that depend on the language: translated
// keys with their English defaults, the fixed not-found texts, the file
// card's hint, sizes and short dates. Kept small on purpose: each function
// does what the editor needs and no more.
namespace EditorTexts {

// The current locale's language code starts with "es" ("en" when it has none).
bool isSpanishLocale();

// The translation of a key, or english when no translation is loaded.
QString translated(const char *key, const char *english);

// "tasks.priority.high", ".medium", ".low"; "tasks.priority.label" for anything else.
QString priorityLabel(const QString &priority);
QString overdue();  // "tasks.date.overdue"
QString today();    // "tasks.date.today"
QString tomorrow(); // "tasks.date.tomorrow"

// Day and abbreviated month in the current locale's order ("5 Mar", "Mar 5").
QString dayAndMonth(const QDate &date);

QString imageNotFound(); // "📷 [Imagen no encontrada]" in every language
QString fileNotFound();  // "📎 [Archivo no encontrado]" or "📎 [File not found]"
QString fileCardHint();  // "Doble clic para abrir" or "Double-click to open"

// A byte count as a file size ("1.2 MB").
QString formattedFileSize(qint64 bytes);

} // namespace EditorTexts
