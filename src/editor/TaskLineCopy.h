#pragma once

#include <QString>
#include <optional>

class QTextBlock;
class QTextCursor;

// Copying checklist lines: a selection that touches at least one checklist
// line is copied as the whole lines it touches, each checklist line as a task
// line ("- [x] **title** @p(high) @due(2026-01-31)", the title with its
// inline marks as the note stores it), every other line as the characters it
// shows. Other programs then get the tasks with their state.
namespace TaskLineCopy {

// The touched lines as text when one of them is a checklist line; none otherwise.
std::optional<QString> selectionAsMarkdown(const QTextCursor &selection);
// The task line of one line; none when it has no checkbox.
std::optional<QString> checklistMarkdown(const QTextBlock &line);

} // namespace TaskLineCopy
