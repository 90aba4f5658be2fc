#pragma once

#include <QLocale>
#include <QString>

// File sizes as the desktop shows them: decimal units (1000 bytes to the KB),
// the unit chosen by size, KB with no decimals, MB with one, GB and larger
// with two, trailing zero decimals dropped, the locale's digits. Zero bytes
// has its own text ("Zero KB").
namespace ByteCountFormatter {

QString fileStyle(qint64 bytes, const QLocale &locale = QLocale());

} // namespace ByteCountFormatter
