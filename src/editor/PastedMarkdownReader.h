#pragma once

#include "NotesMarkdownReader.h"

#include <QList>
#include <QString>

// Reads Markdown-looking pasted text into styled lines. Smaller than the
// note reader and with styles of its own: a 15-point base font, bullets from
// "- ", "* " and "+ " and numbered items as the note draws the items it stores
// of them, headings and quotes as the note shows and stores them ("# " as the
// note's second level, "## " and "### " as theirs), and bold, italic and code as
// the only inline styles. Checklist lines become real checklist lines with a
// checkbox and both pills. Tables, rules, links, strikethrough and the body
// format's marker lines stay literal text.
class PastedMarkdownReader
{
public:
    static constexpr qreal BaseFontSize = 15;

    // baseFontSize: the size of plain text; headings and code keep their proportions to it. The editor passes its
    // configured size, so that the part of a line a paste goes into looks as the rest of the line.
    explicit PastedMarkdownReader(qreal baseFontSize = BaseFontSize);

    // Whether any line of the text looks like Markdown.
    static bool looksLikeMarkdown(QStringView text);
    // Whether the line is read as a line of its own kind (a heading, a task, a list item, a quote), whose look is
    // the whole line's: words beside it on the line it lands on would take it, or lose it.
    static bool isWholeLine(QStringView line);

    // One styled line per line of the text.
    QList<StyledLine> styledLines(const QString &text) const;
    // A line whose marks were escaped keeps them text when written (EditorAttribute::EscapedMarks).
    StyledLine renderLine(const QString &line) const;
    // The text with "***" (bold), "**", "`", "*" and "_" pairs turned into styles over base; marks with white
    // space inside them stay text.
    // Outside code a backslash before an ASCII punctuation character makes it text that opens and closes nothing,
    // and goes itself.
    QList<StyledRun> inlineStyles(const QString &text, const QTextCharFormat &base) const;

    // Whether a run of this format is plain text, in the reader's base look.
    bool isPlain(const QTextCharFormat &format) const { return format == m_base; }

    // Inserts the lines at the cursor, a line feed between two lines; the
    // first line keeps the paragraph style of the line it is pasted into.
    void insert(QTextCursor &cursor, const QList<StyledLine> &lines) const;
    // Inserts one line at the cursor, after a line feed when it is not the
    // first; `last` when no line of the paste comes after it.
    void insertLine(QTextCursor &cursor, const StyledLine &line, bool afterLineFeed, bool last) const;

private:
    StyledLine styledText(const QString &text, const QTextBlockFormat &block, const QTextCharFormat &base) const;
    StyledLine plainText(const QString &text) const;
    StyledLine lineOfKind(const QString &line) const;

    // A size of the 15-point scale in this reader's.
    qreal scaled(qreal size) const { return size * m_size / BaseFontSize; }

    qreal m_size;
    NotesMarkdownReader m_checklists;
    QTextCharFormat m_base;
    QTextBlockFormat m_baseBlock;
};
