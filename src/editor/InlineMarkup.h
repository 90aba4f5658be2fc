#pragma once

#include <QList>
#include <QString>

// Inline markup of the note body format: **bold**, *italic*, ~~strike~~,
// `code` and [text](address). Reading runs the five patterns in that order
// over the text the earlier ones left, each match replacing all styling of the
// text it covers (no nesting). Writing turns styled runs back into markup,
// merging neighbours of the same style first so "**ab**" never comes back as
// "**a****b**".
namespace InlineMarkup {

enum Style : unsigned {
    Plain = 0,
    Bold = 1,
    Italic = 2,
    Strikethrough = 4,
    Code = 8, // monospaced
    Link = 16,
};

struct Run
{
    QString text;
    unsigned style = Plain; // Style flags; reading gives exactly one of them (or none)
    QString href;           // the link's address as written, when style has Link

    bool sameStyle(const Run &other) const { return style == other.style && href == other.href; }
};

// The runs of a text with inline markup removed.
QList<Run> parse(const QString &text);

// The text with markup for a list of styled runs. Per run: a link is written
// "[text](href)" and nothing else; a text holding "**", "~~" or "`" is written
// as it stands; otherwise code (unless bold) in backticks, then strikethrough
// in "~~", then bold in "**" or else italic in "*". Object replacement
// characters are never written.
QString write(const QList<Run> &runs);

// Builds text with markup from styled pieces, as write() does; the pieces
// must stay alive until finish(). Neighbouring pieces of one style are
// written as one run.
class Writer
{
public:
    void append(QStringView text, unsigned style, const QString &href);
    QString finish();

private:
    void addPiece(QStringView piece, unsigned style, const QString &href);
    void flush();

    QString m_out;
    bool m_pending = false;
    unsigned m_style = Plain;
    QString m_href;
    QStringView m_view; // the pending run while it is one contiguous piece
    QString m_buffer;   // the pending run once it is made of several
    bool m_buffered = false;
};

// Appends run to runs, joining it to the last run when both have the same style.
void appendMerged(QList<Run> &runs, Run run);

// The text of the runs without markup.
QString plainText(const QList<Run> &runs);

} // namespace InlineMarkup
