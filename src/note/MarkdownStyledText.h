#pragma once

#include <QList>
#include <QString>

// Note Markdown as styled runs for the rich-text copy: headings in bold at
// 20, 17 and 15 points, boxes and bullets as glyphs, and within a line bold
// ("**"), italic ("*") and code ("`") runs at 14 points. Lines are trimmed
// of spaces and tabs; runs do not nest; links and markers stay as written.
namespace MarkdownStyledText {

struct Style
{
    int pointSize = 14;
    bool bold = false;
    bool italic = false;
    bool monospaced = false;

    bool operator==(const Style &other) const = default;
};

struct Run
{
    QString text;
    Style style;
    // A line break between two lines carries no style of its own.
    bool isLineBreak = false;

    bool operator==(const Run &other) const = default;
};

QList<Run> fromMarkdown(const QString &markdown);
// The runs of one line at fontSize (code one point smaller).
QList<Run> inlineRuns(const QString &line, int fontSize);
// The characters of the runs, line breaks as "\n".
QString plainText(const QList<Run> &runs);

} // namespace MarkdownStyledText
