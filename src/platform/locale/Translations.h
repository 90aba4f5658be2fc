#pragma once

#include <QLocale>

// The application's texts are looked up by key with qtTrId("note.new"); the
// English and Spanish tables are compiled into the application under ":/i18n/".
namespace Translations {

// Installs the English table, and above it the table of the locale's
// language when there is one, replacing what an earlier call installed:
// keys that the locale's table lacks read in English. Needs a
// QCoreApplication. The default QLocale becomes that language in the
// locale's region, so that formatted dates match the texts. False when the
// English table is missing.
bool install(const QLocale &locale = QLocale());

// Removes the tables install() put in: texts read as their keys again. The
// default QLocale stays as it is.
void uninstall();

// The language whose table answers first ("es", "en"); empty before install().
QString installedLanguage();

} // namespace Translations
