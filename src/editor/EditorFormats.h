#pragma once

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// The styles that the editor's own edits give to the text they make: the
// body font of the configured size, the body and checklist paragraph styles,
// the pill spacer and the quote bar. The default text colour is no colour at
// all: text without a foreground takes the view's text colour, which follows
// light and dark, so it never has to be rewritten when the appearance changes.
class EditorFormats
{
public:
    explicit EditorFormats(qreal fontSize = 18);

    qreal fontSize() const { return m_fontSize; }

    // The system font of fontSize, regular weight, no colour.
    const QTextCharFormat &body() const { return m_body; }
    // Line spacing 4, paragraph spacing 8.
    const QTextBlockFormat &bodyBlock() const { return m_bodyBlock; }
    // Line spacing 6, paragraph spacing 4, spacing before 4.
    const QTextBlockFormat &checklistBlock() const { return m_checklistBlock; }
    // Head indent 20, no spacing.
    const QTextBlockFormat &bulletBlock() const { return m_bulletBlock; }
    // The 4-point space between the two pills.
    const QTextCharFormat &pillSpacer() const { return m_pillSpacer; }
    // "┃ ": the body font in system yellow.
    const QTextCharFormat &quoteBar() const { return m_quoteBar; }

    // The format with its foreground taken away: the default text colour.
    static void setDefaultColor(QTextCharFormat &format) { format.clearForeground(); }

    // The format with no link: its address gone, and with LinkLook::Dropped the underline and colour a link is
    // shown in as well (what is typed beside a link); Kept leaves the look the characters had.
    enum class LinkLook { Kept, Dropped };
    static void dropLink(QTextCharFormat &format, LinkLook look = LinkLook::Kept);

    // Whether the characters of format are code: a code span's, or in the code font (a heading's font hides a code
    // span's monospace, which its CodeSpan mark keeps).
    static bool isCode(const QTextCharFormat &format);

    // format over the body font: the body's family, size and weight replace the old ones (a code span's, the
    // code font's).
    QTextCharFormat withBodyFont(QTextCharFormat format) const;

    // The pixel size of a code span's font in body text, whatever the body's size.
    static constexpr int CodeSpanSize = 14;

private:
    qreal m_fontSize;
    QTextCharFormat m_body;
    QTextBlockFormat m_bodyBlock;
    QTextBlockFormat m_checklistBlock;
    QTextBlockFormat m_bulletBlock;
    QTextCharFormat m_pillSpacer;
    QTextCharFormat m_quoteBar;
};
