#pragma once

#include <QList>
#include <QString>

// A reply's Markdown as rich text for the clipboard: headings, bullets,
// numbered lines and "**" bold runs, nothing else. Every line keeps its
// place; a run carries only its font (size in points, bold or not).
namespace ReplyRichText {

struct Run
{
    QString text;
    int pointSize = 14;
    bool bold = false;
    bool lineBreak = false; // a break between lines, with no font of its own

    friend bool operator==(const Run &, const Run &) = default;
};

QList<Run> runs(const QString &markdown);
// One line's "**" pairs as bold runs; an unpaired marker stays as written.
QList<Run> inlineRuns(const QString &line, int pointSize = 14);
// The runs as an RTF document in the given font family.
QByteArray rtf(const QList<Run> &runs, const QString &fontFamily);

} // namespace ReplyRichText
