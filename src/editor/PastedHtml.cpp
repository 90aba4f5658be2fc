#include "PastedHtml.h"

#include "InlineMarkup.h"
#include "NoteBodyFormat.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

namespace {

// A document that never loads what the HTML names: pictures, style sheets.
class DocumentLoadingNothing : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// Families that draw code: the generic one HTML names, and those pages ask for most.
bool drawsCode(const QTextCharFormat &format)
{
    if (format.fontFixedPitch())
        return true;
    const QStringList families = format.fontFamilies().toStringList();
    return std::any_of(families.cbegin(), families.cend(), [](const QString &family) {
        const QString name = family.toLower();
        return name.contains(u"mono") || name.contains(u"courier") || name == u"consolas" || name == u"menlo"
            || name == u"monaco" || name.contains(u"code");
    });
}

// A character of a paragraph as the note keeps it: a no-break space as a space, a tab as a space (a tab in a line
// of text makes it a table's row); a line separator (a "<br>") ends the line.
QChar characterAsKept(QChar c)
{
    return c == QChar::Nbsp || c == u'\t' ? QChar(u' ') : c;
}

// The lines of a block as styled runs, cut at its line separators; pictures and other objects left out.
QList<QList<InlineMarkup::Run>> styledRunLines(const QTextBlock &block)
{
    QList<QList<InlineMarkup::Run>> lines(1);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
            continue;
        unsigned style = InlineMarkup::Plain;
        if (format.fontWeight() >= QFont::DemiBold)
            style |= InlineMarkup::Bold;
        if (format.fontItalic())
            style |= InlineMarkup::Italic;
        if (format.fontStrikeOut())
            style |= InlineMarkup::Strikethrough;
        if (drawsCode(format))
            style |= InlineMarkup::Code;
        QString href;
        if (format.isAnchor() && !format.anchorHref().isEmpty()) {
            style = InlineMarkup::Link | (style & InlineMarkup::Code);
            href = format.anchorHref();
        }
        QString text;
        for (const QChar c : fragment.text()) {
            if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\n') {
                InlineMarkup::appendMerged(lines.last(), {std::exchange(text, QString()), style, href});
                lines.append(QList<InlineMarkup::Run>());
            } else if (c != QChar::ObjectReplacementCharacter) {
                text += characterAsKept(c);
            }
        }
        InlineMarkup::appendMerged(lines.last(), {text, style, href});
    }
    return lines;
}

// The runs' Markdown: HTML's characters are text, so the marks among them are written escaped.
QString markupOf(const QList<InlineMarkup::Run> &runs, InlineMarkup::Keep keep = InlineMarkup::Keep::AllStyles)
{
    InlineMarkup::Writer writer(keep);
    writer.markupIsText();
    for (const InlineMarkup::Run &run : runs)
        writer.append(run.text, run.style, run.href);
    return writer.finish().trimmed();
}

// A bullet of the text: one whose text begins with a task's box has the box escaped, a bullet to every reader.
QString htmlBullet(const QString &text)
{
    QString line = QStringLiteral("- ") + text;
    if (NoteBodyFormat::lineKind(line) != NoteBodyFormat::LineKind::Bullet) {
        line.insert(4, u'\\');
        line.insert(2, u'\\');
    }
    return line;
}

// A line of text that reads as text: one that would begin like another kind of line gets a space before it, one
// that would read as a table's row has its first bar escaped.
QString readingAsText(QString line)
{
    const QStringView trimmed = NoteBodyFormat::trimSpacesAndTabs(line);
    if (NoteBodyFormat::isPipeRow(trimmed) || NoteBodyFormat::isTableSeparatorRow(trimmed))
        return line.insert(line.indexOf(u'|'), u'\\');
    using NoteBodyFormat::LineKind;
    const LineKind kind = NoteBodyFormat::lineKind(line);
    const bool staysText =
        kind == LineKind::Text || kind == LineKind::Video || kind == LineKind::Image || kind == LineKind::Attachment;
    return staysText ? line : u' ' + line;
}

// The block's line as the note keeps it: a heading, a list item, a quote, a rule or text.
QStringList blockLines(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        return {QStringLiteral("---")};
    QStringList lines;
    const QList<QList<InlineMarkup::Run>> runs = styledRunLines(block);
    const int heading = format.headingLevel();
    const QTextList *list = block.textList();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QList<InlineMarkup::Run> &line = runs[i];
        // The first line of a block holds its kind; a line after a "<br>" is text.
        if (i == 0 && heading > 0) {
            const QString text = markupOf(line, InlineMarkup::Keep::LinksAndCode);
            lines << (text.isEmpty() ? QString() : QString(std::min(heading, 3), u'#') + u' ' + text);
        } else if (i == 0 && list) {
            const QString text = markupOf(line);
            const QTextListFormat::Style style = list->format().style();
            const bool numbered = style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha
                || style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman
                || style == QTextListFormat::ListUpperRoman;
            if (format.marker() != QTextBlockFormat::MarkerType::NoMarker)
                lines << NoteBodyFormat::taskLine(format.marker() == QTextBlockFormat::MarkerType::Checked, text,
                                                  QStringLiteral("none"), std::nullopt);
            else if (numbered)
                lines << QString::number(list->itemNumber(block) + 1) + QStringLiteral(". ") + text;
            else
                lines << htmlBullet(text);
        } else if (format.intProperty(QTextFormat::BlockQuoteLevel) > 0) {
            const QString text = markupOf(line, InlineMarkup::Keep::LinksAndCode);
            lines << (text.isEmpty() ? QString() : QStringLiteral("> ") + text);
        } else {
            lines << readingAsText(markupOf(line));
        }
    }
    return lines;
}

// The characters of preformatted text, as it stands.
QString preformattedText(const QTextBlock &block)
{
    QString text = block.text();
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::Nbsp, u' ');
    return text;
}

// Lines of code fenced with more backticks than any of their lines begins with, so that none of them closes it.
QStringList fencedLines(const QStringList &code)
{
    qsizetype ticks = 3;
    for (const QString &line : code) {
        const QStringView trimmed = NoteBodyFormat::trimSpacesAndTabs(line);
        qsizetype run = 0;
        while (run < trimmed.size() && trimmed[run] == u'`')
            ++run;
        ticks = std::max(ticks, run + 1);
    }
    const QString fence(ticks, u'`');
    return QStringList{fence} + code + QStringList{fence};
}

// A cell's words on one line, as its characters.
QString cellWords(const QTextTableCell &cell)
{
    QStringList words;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        QString text = block.text();
        for (QChar &c : text) {
            if (c == QChar::LineSeparator || c == QChar::Nbsp || c == u'\t' || c == u'\n')
                c = u' ';
        }
        text.remove(QChar::ObjectReplacementCharacter);
        if (!text.trimmed().isEmpty())
            words << text.simplified();
    }
    return words.join(u' ');
}

// The table's rows as the note's, its first the header, with the separator row under it.
QStringList tableLines(const QTextTable *table)
{
    QStringList rows;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A cell spanning several is written once, where it begins.
            cells << (cell.row() == row && cell.column() == column ? cellWords(cell) : QString());
        }
        rows << NoteBodyFormat::tableRow(cells);
        if (row == 0)
            rows << NoteBodyFormat::tableSeparator(table->columns());
    }
    return rows;
}

bool isPreformatted(const QTextBlock &block)
{
    if (!block.blockFormat().nonBreakableLines())
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!drawsCode(it.fragment().charFormat()))
            return false;
    }
    return true;
}

// Blank lines at either end left out.
QString withoutBlankEnds(QStringList lines)
{
    while (!lines.isEmpty() && NoteBodyFormat::isBlank(lines.first()))
        lines.removeFirst();
    while (!lines.isEmpty() && NoteBodyFormat::isBlank(lines.last()))
        lines.removeLast();
    return lines.join(u'\n');
}

} // namespace

namespace PastedHtml {

QString markdownOf(const QString &html)
{
    DocumentLoadingNothing document;
    document.setHtml(html);
    QStringList lines;
    QStringList code;
    const auto endCode = [&] {
        if (!code.isEmpty())
            lines << fencedLines(std::exchange(code, {}));
    };
    int tableEnd = -1;
    bool afterTable = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.position() <= tableEnd)
            continue;
        if (QTextTable *table = QTextCursor(block).currentTable()) {
            endCode();
            // Two tables one after the other stay two.
            if (!lines.isEmpty() && NoteBodyFormat::isPipeRow(lines.last()))
                lines << QString();
            lines << tableLines(table);
            tableEnd = table->lastPosition();
            afterTable = true;
            continue;
        }
        // The document's own empty line after a table is no line of the HTML's.
        if (std::exchange(afterTable, false) && block.text().isEmpty())
            continue;
        if (isPreformatted(block)) {
            code << preformattedText(block).split(u'\n');
            continue;
        }
        endCode();
        lines << blockLines(block);
    }
    endCode();
    const QString markdown = withoutBlankEnds(lines);
    return NoteBodyFormat::trimSpacesAndTabs(markdown).isEmpty() ? QString() : markdown;
}

QString textOf(const QString &html)
{
    DocumentLoadingNothing document;
    document.setHtml(html);
    QString text = document.toPlainText();
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return withoutBlankEnds(text.split(u'\n'));
}

} // namespace PastedHtml
