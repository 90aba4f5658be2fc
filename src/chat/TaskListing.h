#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Note;

// The text of the assistant's list_tasks tool: the tasks of every note that
// fall into a date scope, ordered by due date, then priority.
namespace TaskListing {

QString listTasks(const QList<Note *> &notes, const QString &scope, bool includeCompleted, const QDate &today);

} // namespace TaskListing
