#pragma once

#include <QString>

// Text rules shared by Granola's API, its CSV exports and the import.
namespace GranolaText {

// The text without the spaces and tabs at either end (other white space is kept).
QString trimmedOfBlanks(const QString &text);

} // namespace GranolaText
