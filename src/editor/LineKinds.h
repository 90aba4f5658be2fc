#pragma once

#include <QString>
#include <QTextBlock>
#include <optional>

// The kinds of line the editor shows, and the characters it draws on them that are no text of the note: a
// bullet's "•" and a quote's "┃" with the spaces after them, a task's checkbox and the space after it, a rule's
// "─", a table's bars and separator line. The readers draw these characters from here, and the writer, the copy,
// the paste and the commands ask here what a line's drawing is and which kind of line a block's formats make, so
// that a drawn character never becomes the note's text and no two places disagree about a kind of line. It knows
// the document's formats and characters alone: ShownLine tells a whole line's kind from these and from what the
// line's text reads as.
namespace LineKinds {

enum class Kind {
    Body,
    Heading,
    Quote,
    Bullet,
    Numbered,
    Task,
    TableRow,
    TableSeparator,
    Rule,
    Code,     // a line of a fenced code block, its fences included: written as it stands
    LongLine, // a line too long to style, shown as it stands
    Media,    // a picture's, file's or video's line, or its "not found" text
};

inline constexpr QChar BulletCharacter(0x2022); // •
inline constexpr QChar QuoteBar(0x2503);        // ┃
inline constexpr QChar RuleBar(0x2500);         // ─, a rule's and a table's separator line's
inline constexpr QChar ColumnBar(0x2502);       // │, between two cells of a table's row
inline constexpr QChar CrossBar(0x253C);        // ┼, where a column meets the separator line
// Three of a rule's characters in a row: a line that holds them in the rule's drawing is written as the rule.
inline constexpr QStringView RuleStretch = u"\u2500\u2500\u2500";

// The marks the editor draws before a bullet's and a quote's words: the character and the spaces after it.
QString bulletMark();
QString quoteMark();
// A rule's line as the reader draws it.
QString ruleDrawing();
// A numbered item's number as the list commands put it before the item's words: the number, "." and a space.
QString numberMark(qint64 number);
// The marks a heading's Markdown line of the level begins with: its "#"s and a space ("## ").
QString headingMark(int level);
// The level of the heading a Markdown line reads as by its own text; none for any other line.
std::optional<int> headingLevel(QStringView markdownLine);

// Whether c is a bullet's or a quote's drawn character.
bool isMarkCharacter(QChar c);
// The kind of the drawn mark a line's text begins with: Bullet, Quote, or Body without one.
Kind markedKind(QStringView text);
// The length of the drawn mark a line's text begins with and the spaces after it (however many a key left there);
// 0 without one.
int markLength(QStringView text);
// Whether a line of text holds characters the editor draws: a bullet's or a quote's mark at its start, a table's
// column bar anywhere. The note stores such a line as what those characters draw.
bool holdsDrawnCharacters(QStringView line);
// Whether the text is a bullet's or a quote's mark and white space alone: an item without words.
bool isMarkAlone(QStringView text);

// The length of a task's drawn checkbox with the space the drawing puts after it, afterBox being the character
// that follows the box (a space typed there is the drawing's too).
int checkboxLength(QChar afterBox);

// A line of a fenced code block, its fences included: by its block, or by the format of a line not in a document yet.
bool isCode(const QTextBlock &block);
bool isCode(const QTextBlockFormat &format);
// A heading's line: its first character carries the heading's mark.
bool isHeading(const QTextBlock &block);
// A line of a table the reader drew: a row or the separator line.
bool isTableLine(const QTextBlock &block);

} // namespace LineKinds
