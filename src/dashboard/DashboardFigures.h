#pragma once

#include "tasks/ParsedTask.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <array>

class Note;

// An open task with its note, as the dashboard lists it.
struct DashboardTask
{
    ParsedTask task;
    Note *note = nullptr;
    // The task's title as shown, without its inline marks; filled in for the tasks of DashboardFigures.
    QString title;
};

// One day of the activity chart.
struct DashboardDay
{
    QDate day;
    int count = 0;
};

// Everything the dashboard's cards show, worked out in one pass over the
// notes. Note pointers stay valid until the next
// recompute: the model context keeps the notes alive.
struct DashboardFigures
{
    // The clock reading the figures were made for.
    QDateTime now;

    int noteCount = 0;
    int totalTasks = 0;     // checklist lines of every note
    int completedTasks = 0; // ticked checklist lines
    // Ticked lines in whole per cent, truncated; 0 without lines.
    int completionPercentage = 0;
    // Notes created at or after the same time of day seven days ago.
    int notesThisWeek = 0;
    // Notes created on each calendar day, six days ago first, today last.
    std::array<DashboardDay, 7> lastSevenDays;

    // The five most recently changed notes (fewer when there are fewer).
    QList<Note *> recentNotes;
    // The notes changed in the last seven days, newest first.
    QList<Note *> recentlyUpdated;

    // Open tasks, most urgent first (due day, then priority, then title),
    // the first kMostUrgent of them.
    static constexpr int kMostUrgent = 20;
    QList<DashboardTask> urgentTasks;
    int openTasks = 0;
    int overdueTasks = 0;
    int dueTodayTasks = 0;
    int dueTomorrowTasks = 0;
};
