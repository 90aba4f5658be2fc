#pragma once

#include <QTextBlock>
#include <QTextCharFormat>
#include <functional>

class QTextDocument;

// Small reads and writes on an editor document that the editor's commands
// share. A line is a block; its range includes its line break, except for
// the last line, which has none.
namespace EditorText {

inline constexpr QChar ObjectCharacter = QChar::ObjectReplacementCharacter;

struct Range
{
    int position = 0;
    int length = 0;

    int end() const { return position + length; }
    bool operator==(const Range &other) const = default;
};

// The number of characters of the text (the document without its closing mark).
int length(const QTextDocument *document);

// The format of the character at position; an empty format past the text or on a line break.
QTextCharFormat charFormatAt(const QTextDocument *document, int position);
// The same within a known block.
QTextCharFormat charFormatAt(const QTextBlock &block, int position);

// The line's range, line break included when it has one.
Range lineRange(const QTextBlock &block);
// Where the line's text ends: before its line break.
int lineTextEnd(const QTextBlock &block);

// Calls change on a copy of the format of every run in [from, to) and
// writes back the formats that changed. Runs inside the caller's edit block.
void changeFormats(QTextDocument *document, int from, int to, const std::function<void(QTextCharFormat &)> &change);

// Calls visit(position, format) for every object character of the block.
void forEachObject(const QTextBlock &block, const std::function<void(int position, const QTextCharFormat &)> &visit);

} // namespace EditorText
