#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <optional>

class EditorFormats;
class QTextDocument;

// A pill as it stood when its menu or popover opened: it follows the text
// as it changes, and is still there only while the same kind of pill with
// the same value stands at its place. A choice made in a menu or popover
// replaces the pill only then, never whatever else has come to stand at the
// index since.
class PillReference
{
public:
    PillReference() = default;
    // The pill at position; not valid when there is none.
    PillReference(QTextDocument *document, int position);

    // The pill is still in its document, unchanged.
    bool isValid() const;
    int position() const { return m_cursor.position(); }
    int objectType() const { return m_objectType; }
    // "high", "medium", "low", "none"; or the date text, "__none__" for no date.
    QString value() const { return m_value; }
    QTextDocument *document() const { return m_document; }

private:
    QPointer<QTextDocument> m_document;
    QTextCursor m_cursor;
    int m_objectType = 0;
    QString m_value;
};

// The task pills of checklist lines in the editor's document.
namespace TaskPills {

// Keeps the pills of the caret's checklist line in step with its text: a
// line that has text and neither pill gets " ", the priority pill "none",
// the 4-point spacer and the date pill without a date before its line
// break; a line without text loses its pills, each with the space before it,
// unless they stood on it untitled when it was read (a task of markers alone,
// what a cut of the whole title left, pills pasted onto a task without one):
// those stay for the title to come.
// The change joins the edit that caused it on the undo stack, and the caret
// goes back to where it stood (or the end of the text). True when the text changed.
// Not for an undo or redo, which gives back a text the upkeep already made.
bool ensureTaskPills(QTextCursor &caret, const EditorFormats &formats);

// A caret of a task line where no title text stands (after its first pill, before its checkbox or, on a task's line
// shown as its characters, before the end of its "- [ ] ") goes to its title's end (before the space drawn before
// the first pill) or start, so that what is typed there is the title's, as the note stores it. False when it stays.
bool moveIntoTitle(QTextCursor &caret);
// A caret of a task line after its first pill goes to the title's end, before the space drawn before the pill: text
// put there is the title's, joined to its last word as typed (beforeDrawnSpace false: right before the pill, where
// a cut that joined the title's words to the pills left them). False when it stays.
bool moveBeforePills(QTextCursor &caret, bool beforeDrawnSpace = true);

// The pills of the task line at position, when the line has no title (what a
// cut of the whole title left, pills pasted onto a task without one), become
// the task's own: they stay as the pills a line without a title was read with
// do. Part of the edit under way.
void keepPillsOfUntitledTask(QTextDocument *document, int position);
// Whether the task line at position has pills after position that stood on it untitled.
bool pillsStandUntitledAfter(const QTextDocument *document, int position);
// The pills of the task line at position stand untitled, whatever title it has now: words put before pills that
// stood untitled, and erased again, leave them as typed words do. Part of the edit under way.
void keepPillsStandingUntitled(QTextDocument *document, int position);

// Replaces the pill with one for priority ("high", "medium", "low", "none"),
// drawn for the line's checked state. Nothing when the pill is gone. One edit block.
bool applyPriority(const PillReference &pill, const QString &priority);
// Replaces the date pill with one for day (no date when absent), written
// "yyyy-MM-dd". Nothing when the pill is gone. One edit block.
bool applyDueDate(const PillReference &pill, const std::optional<QDate> &day);

// Whether the line around position has a checked checkbox (its first one).
bool lineIsChecked(const QTextDocument *document, int position);

} // namespace TaskPills
