#pragma once

#include "DateUrgency.h"
#include "platform/store/Date.h"

#include <QLocale>
#include <QString>

// The text of a task's due date: "Today" for a date within today,
// "Tomorrow" within tomorrow, "Overdue" before the start of today, and the
// day number with the abbreviated month in the locale's own form for any
// later day. The rater fixes "today" (tests pass their own).
QString taskDueDateLabel(const Date &date, const DateUrgencyRater &rater = DateUrgencyRater(),
                         const QLocale &locale = QLocale());
