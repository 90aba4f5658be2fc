#pragma once

#include "DashboardFigures.h"

#include <QString>

// What the AI summary is made from: the prompt sent to the gateway, and the
// signature of the notes and tasks it describes, which decides whether a
// stored summary still holds. Built from the dashboard's figures; fixed
// texts in English or Spanish.
namespace SummaryPrompt {

// At most this many recent notes and urgent tasks are named.
constexpr int kNotesNamed = 10;
constexpr int kTasksInSignature = 20;
constexpr int kTasksInContext = 10;

QString prompt(const DashboardFigures &figures, bool spanish);
// The first ten recent notes (id:updatedAt) and the first twenty urgent
// tasks (title|note|priority|due), as one text; "#" with no notes.
QString signature(const DashboardFigures &figures);
// The overdue tasks and those due today and tomorrow, one line each, at
// most ten; a sentence saying there are none otherwise.
QString taskContext(const DashboardFigures &figures, bool spanish);
// "overdue", "due today", "due 5 Mar" ... as of now.
QString dueText(const ParsedTask &task, const QDateTime &now, bool spanish);
// "high priority" ... "no priority".
QString priorityText(TaskPriority priority, bool spanish);
// Seconds since 1970 in the shortest form that reads back exactly, always
// with a decimal point: "1700000000.0", "1700000000.25".
QString secondsText(double seconds);

} // namespace SummaryPrompt
