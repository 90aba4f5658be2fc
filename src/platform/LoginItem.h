#pragma once

#include <QString>

// Starting Quillet at login, as the desktop does it: an XDG autostart entry
// "com.quillet.Quillet.desktop" (the application id) in $XDG_CONFIG_HOME/autostart/, written whole through
// QSaveFile. The Exec line quotes and escapes the program's path by the
// Desktop Entry rules, so spaces, quotes, "$", "%" and backslashes in it
// survive. An entry "quillet.desktop" left by an earlier version counts until
// the switch is next changed, which removes it.
namespace LoginItem {

QString entryPath();
// True when the entry exists and is not switched off (Hidden=true or
// X-GNOME-Autostart-enabled=false).
bool isEnabled();
// Writes or removes the entry; false, with error set, when that failed.
bool setEnabled(bool enabled, QString *error = nullptr);

// The Exec value that starts program with no arguments.
QString execValue(const QString &program);
// The entry's whole text for program.
QByteArray entryText(const QString &program);

} // namespace LoginItem
