#pragma once

#include <QFont>
#include <QString>
#include <QUrl>
#include <optional>

class EditorFormats;
class QTextCursor;
class QTextDocument;

// The formatting commands of the editor's toolbar and style menu: bold,
// italic, underline and strikethrough, heading levels and the body style,
// the checklist, bullet and numbered toggles over the selected lines, and
// the insertion of a link. Each command is one edit block on the document's
// undo stack. "caret" is a copy of the view's cursor: a command with an empty
// selection changes its typing format, and every command leaves it where the
// view's caret belongs.
//
// The selected lines of a line command (heading levels, the body style, the
// list toggles, canStyleLines) are the lines the selection touches, but for a
// line where a selection of other characters ends at its very start: a line
// selected whole (a triple-click) changes alone. A caret alone at a line's
// start acts on that line.
//
// A line shown as it stands (a line of code, a line too long to style:
// LongLineSlices) is written back as its characters, so a style or a list
// prefix put into it would be dropped on saving: the style, heading and list
// commands leave such lines alone and change the rest of the selection, and
// their controls are off where nothing else is selected. A link keeps its
// text and address there as the characters of its Markdown. So it is with the
// other lines a command does not apply to (ShownLine): a table's lines, rules
// and media take no style, heading or list, a quote's words no style.
namespace FormattingCommands {

// Whether bold, italic, underline and strikethrough have something to
// change: selected characters of a line that takes styles, or, without a
// selection, the typing style of such a line.
bool canStyleCharacters(const QTextCursor &caret);
// Whether the heading, body and list commands have a selected line they change (ShownLine).
bool canStyleLines(const QTextCursor &caret);

// The font at index: the character's font inside the text, the caret's
// typing font at or past its end.
QFont currentFont(const QTextCursor &caret, int index, const EditorFormats &formats);

// The reference font (the first selected character, or the one before the
// caret) with its trait toggled, over the whole selection or as the typing font.
void toggleBold(QTextCursor &caret, const EditorFormats &formats);
void toggleItalic(QTextCursor &caret, const EditorFormats &formats);
// Decided by the selection's first character (or the typing format): removed
// from the whole selection when there, else set over all of it.
void toggleUnderline(QTextCursor &caret);
void toggleStrikethrough(QTextCursor &caret);

// The heading font of level 1, 2 or 3 (any other value is 3), or the body
// font, over the whole selected lines, line breaks included. A heading takes a
// bullet's or a quote's mark first; neither changes a task, a table's line, a
// rule or a picture's, file's or video's line (nor a quote's look, the body style).
void applyHeadingStyle(QTextCursor &caret, int level, const EditorFormats &formats);
void applyBodyStyle(QTextCursor &caret, const EditorFormats &formats);
// A heading's mark typed at the caret at the start of a heading's text, right after the key that made the heading
// (a mark typed before a line that began with a space): the heading goes a level down, as the marks typed read
// (levels 1 and 2). True when it did; the mark then stands for the level, no character of the heading's text.
bool deepenTypedHeading(QTextCursor &caret, QStringView typed);
// The characters from start to end in a heading's look of level, or the body's without one.
void setHeadingLook(QTextDocument *document, int start, int end, std::optional<int> level,
                    const EditorFormats &formats);

// List toggles over the selected lines: a line that already has the prefix
// loses it, the others get it in place of any other list prefix (a task's
// checkbox goes, its priority and due date stay as its markers; a quote's mark
// goes with its look). A table's line, a rule and a picture's, file's or
// video's line stay as they are. The caret's line is the line acted on, at the
// note's very end too. A toggle changes a line's prefix, not its words: the
// caret keeps its place among them (one at a line's start goes after the prefix).
void toggleChecklist(QTextCursor &caret, const EditorFormats &formats);
void toggleBulletList(QTextCursor &caret, const EditorFormats &formats);
// New numbers count 1, 2, 3 over the lines that get one.
void toggleNumberedList(QTextCursor &caret, const EditorFormats &formats);

// Takes the checkbox at index away with its space and the checked styling of
// its text, as the checklist toggle does: pills without a value go with the
// spaces before them, a priority and a due date stay as their markers' text.
// False when there is no checkbox at index.
bool removeCheckbox(QTextDocument *document, int index, const EditorFormats &formats);

// The address a link gets: url as it stands when it holds "://", else with
// "https://" in front; an empty URL when the result does not parse strictly.
QUrl linkAddress(const QString &url);
// Inserts text as a link to url at the caret, in place of the selection;
// into a line shown as it stands, as the characters "[text](address)".
// Nothing (false) when either is empty or the address does not parse.
bool insertLink(QTextCursor &caret, const QString &text, const QString &url, const EditorFormats &formats);

} // namespace FormattingCommands
