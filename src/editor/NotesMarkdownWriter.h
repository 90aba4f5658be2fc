#pragma once

#include "WrittenLine.h"

#include <QString>
#include <optional>

class QTextBlock;
class QTextDocument;

// Writes the editor's styled text back as a note body in normal form: one
// body line per block. It recognises what the reader, paste and the editor's
// commands put into the text: media markers, checkboxes and pills, list and
// quote prefixes, box-drawn tables and rules, heading marks, inline styles.
// Object replacement characters are never written: objects become markers
// or task markers, or are dropped.
class NotesMarkdownWriter
{
public:
    static QString markdown(const QTextDocument *document);
    // The lines of the blocks from first to last, as markdown() writes them
    // (first is not joined to the line above it).
    static QString markdown(const QTextBlock &first, const QTextBlock &last);
    // The same, with each line of a table as it is on its own: no separator
    // added under a header, none dropped (the lines of a selection). Begun inside fenced code, openFence is
    // the backticks of its fence, so that the code lines stay as they are.
    static QString markdownLines(const QTextBlock &first, const QTextBlock &last, qsizetype openFence = 0);
    // The block's line as written on its own: markdown() joins such lines
    // (WrittenLineJoiner), and a line may come out otherwise there.
    static QString markdownLine(const QTextBlock &block);
    static WrittenLine writtenLine(const QTextBlock &block);

    // The line's whole video, image or file marker, from the first character that gives one.
    static std::optional<QString> youtubeMarker(const QTextBlock &block);
    static std::optional<QString> imageMarker(const QTextBlock &block);
    static std::optional<QString> attachmentMarker(const QTextBlock &block);

    static bool lineHasCheckbox(const QTextBlock &block);
    // The state of the line's first checkbox; false without one.
    static bool checkboxIsChecked(const QTextBlock &block);

    struct TaskParts
    {
        QString title;
        QString priority = QStringLiteral("none");
        std::optional<QString> dueDate;
    };
    // The title with its inline markup (a done task's own strikethrough is
    // not written), and the priority and date of the line's pills: read from
    // the pill objects, or from the pill keys on an object character; text
    // typed after a pill is title text whatever it inherited.
    static TaskParts taskLineParts(const QTextBlock &block);

    // The line's text with inline markup, neighbouring runs of the same style merged.
    static QString inlineMarkdown(const QTextBlock &block);

    // 1, 2 or 3 for a line whose first character carries the heading mark and
    // a heading size (26 or more, 20 or more, 17 or more); none otherwise.
    static std::optional<int> headingLevel(const QTextBlock &block);

    // A line's text that would read as another kind of line ("- tea", "# tea", "```", "| a |") written with its first
    // mark (after the white space it begins with) escaped, so that it reads back as the text it is; none where that
    // is not enough. (A numbered item shows its number as text: a line of text that begins like one says so by its
    // "." (holdsNumberAsText).) Words holding a tab are a line of text as every such line is stored ("tea\tmilk", a
    // row typed by hand): the escape is enough.
    static std::optional<QString> withLineMarkEscaped(const QString &written);

    // What the editor writes back for a body it has shown.
    static QString normalForm(const QString &body);
};
