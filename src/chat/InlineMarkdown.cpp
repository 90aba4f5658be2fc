/*
 * Inserts one line of text at a cursor with its inline Markdown turned into character formats.
 * Leading blanks go in directly; the rest is made a single block, guarded against block syntax and
 * parsed in a temporary document, whose fragments are then copied over with their styles laid on
 * the caller's base format. If the parse does not give exactly one block with text, the line is
 * inserted as written.
 */
#include "InlineMarkdown.h"

#include <QColor>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

bool isLineBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool endsMarker(const QString &line, qsizetype at)
{
    // The end of the line counts too, since a lone "#" or "-" already opens a block.
    return at >= line.size() || isLineBlank(line.at(at));
}

// Where a backslash goes so the line cannot open a block; -1 when none is needed.
qsizetype escapeAt(const QString &line)
{
    if (line.isEmpty())
        return -1;
    const QChar first = line.at(0);
    if (first == u'>')
        return 0;
    if (first == u'#') {
        qsizetype hashes = 0;
        while (hashes < line.size() && line.at(hashes) == u'#')
            ++hashes;
        // Seven hashes, or "#tag" without a blank, are ordinary text in Markdown and need no
        // backslash.
        return hashes <= 6 && endsMarker(line, hashes) ? 0 : -1;
    }
    if ((first == u'-' || first == u'+' || first == u'*') && endsMarker(line, 1))
        return 0;
    // Needs the same sign at least three times with nothing but blanks between, so "---" and "_ _
    // _" match and "**bold**" does not.
    static const QRegularExpression rule(QStringLiteral("^([-*_])(?:[ \\t]*\\1){2,}[ \\t]*$"));
    if (rule.match(line).hasMatch())
        return 0;
    if (line.startsWith(QLatin1String("```")) || line.startsWith(QLatin1String("~~~")))
        return 0;
    // A link definition such as "[a]: b" would be taken in by the parser and leave no visible
    // text.
    static const QRegularExpression definition(QStringLiteral("^\\[[^\\]]+\\]:"));
    if (definition.match(line).hasMatch())
        return 0;
    qsizetype digits = 0;
    // Counting goes up to ten so that a longer number can be told apart: Markdown list numbers
    // have at most nine digits.
    while (digits < line.size() && digits < 10 && line.at(digits) >= u'0' && line.at(digits) <= u'9')
        ++digits;
    if (digits > 0 && digits <= 9 && digits < line.size() && (line.at(digits) == u'.' || line.at(digits) == u')')
        && endsMarker(line, digits + 1))
        return digits;
    return -1;
}

QTextCharFormat merged(const QTextCharFormat &base, const QTextCharFormat &styled, const QColor &linkColor)
{
    // Styles are only added to the base, so text that is already bold or italic there stays so.
    // Other properties of the parsed text, such as its size, are not taken over.
    QTextCharFormat format = base;
    if (styled.fontWeight() > QFont::Normal)
        format.setFontWeight(std::max(styled.fontWeight(), int(QFont::Bold)));
    if (styled.fontItalic())
        format.setFontItalic(true);
    if (styled.fontStrikeOut())
        format.setFontStrikeOut(true);
    if (styled.fontFixedPitch() || styled.font().styleHint() == QFont::Monospace) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The fixed font may report no family list; its single family name is used then.
        format.setFontFamilies(fixed.families().isEmpty() ? QStringList{fixed.family()} : fixed.families());
        format.setFontFixedPitch(true);
    }
    if (styled.isAnchor()) {
        format.setAnchor(true);
        format.setAnchorHref(styled.anchorHref());
        format.setFontUnderline(true);
        if (linkColor.isValid())
            format.setForeground(linkColor);
    }
    return format;
}

} // namespace

namespace InlineMarkdown {

QString guardBlockStart(const QString &line)
{
    const qsizetype at = escapeAt(line);
    if (at < 0)
        return line;
    QString guarded = line;
    guarded.insert(at, u'\\');
    return guarded;
}

QString keptInOneBlock(QString text)
{
    // Each character is replaced by exactly one other, so the length and all positions stay the
    // same.
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
        else if (c == QChar(0xFDD0) || c == QChar(0xFDD1)) // a text document's frame marks
            c = QChar::ReplacementCharacter;
    }
    return text;
}

void insert(QTextCursor &cursor, const QString &line, const QTextCharFormat &base, const QColor &linkColor)
{
    qsizetype lead = 0;
    // The parser would drop leading blanks, or read four of them as a code block, so they are
    // inserted apart from it.
    while (lead < line.size() && isLineBlank(line.at(lead)))
        ++lead;
    if (lead > 0)
        cursor.insertText(line.left(lead), base);
    // A break inside the line shows where it stands and never starts a block: the reader
    // would take a carriage return for a new line (and "foo\r---" for a heading).
    const QString rest = keptInOneBlock(line.mid(lead));
    if (rest.isEmpty())
        return;
    QTextDocument parsed;
    parsed.setMarkdown(
        guardBlockStart(rest),
        QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    const QTextBlock block = parsed.firstBlock();
    // One paragraph of the same line is expected; anything else is shown as written.
    if (parsed.blockCount() != 1 || block.text().isEmpty()) {
        // Uses rest and not the guarded text, so a backslash added for the parser never shows.
        cursor.insertText(rest, base);
        return;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        if (!format.isImageFormat()) {
            cursor.insertText(fragment.text(), merged(base, format, linkColor));
            continue;
        }
        // A reply fetches no pictures: an image shows its description.
        const QString alt = format.property(QTextFormat::ImageAltText).toString();
        // Neighbouring images with equal formats can share one fragment, with one placeholder
        // character per image, so the description is inserted once for each.
        for (qsizetype i = 0; i < fragment.length(); ++i)
            cursor.insertText(alt, merged(base, format, linkColor));
    }
}

} // namespace InlineMarkdown
