#pragma once

#include <QString>
#include <QStringList>

// The text side of the assistant's task edits: switching, removing and
// cleaning checklist lines in the task-line format. Lines are split at "\n"
// with empty lines kept; trimming removes spaces and tabs only.
namespace TaskLineEditing {

QString trimmedSpaces(QStringView text);

// Every open line containing title (case-insensitive) gets "- [x] " for "- [ ] ".
QStringList markCompleted(const QStringList &lines, const QString &title);
// Every done line containing title gets "- [ ] " for "- [x] " and "- [X] ".
QStringList markPending(const QStringList &lines, const QString &title);
// Drops every checklist line whose trimmed text contains title (case-insensitive).
QStringList removeTaskLines(const QStringList &lines, const QString &title);
// Every "- [ ] " of line turned done, or every done box turned open; a box
// written in a code span is the code's text and stays.
QString switchedLine(const QString &line, bool done);

// Checklist syntax, bullets and indentation in the task-line format.
QString normalizeChecklistLine(const QString &line);
QString normalizeChecklist(const QString &text);
// A trailing priority word or date of a checklist line becomes its marker,
// unless the line has that marker already; one in a code span is no marker.
QString normalizeTaskMarkersLine(const QString &line);
QString normalizeTaskMarkers(const QString &text);

} // namespace TaskLineEditing
