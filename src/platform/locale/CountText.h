#pragma once

#include <QLocale>
#include <QString>

namespace CountText {

// "2/1,165": how many of how many, each figure in the locale's digits and
// grouping. Every done-of-all count of the interface is written this way.
QString progress(qint64 done, qint64 total, const QLocale &locale = QLocale());

} // namespace CountText
