#include "PastedMarkdownReader.h"

#include "EditorAttributes.h"
#include "EditorStyle.h"
#include "InlineMarkup.h"
#include "LineKinds.h"
#include "NoteBodyFormat.h"
#include "ShownLine.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <optional>

namespace {

// Spaces, tabs and the other space separators; line breaks are kept.
QStringView trimmedSpaces(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (start < end && isSpace(line[start]))
        ++start;
    while (end > start && isSpace(line[end - 1]))
        --end;
    return line.sliced(start, end - start);
}

QString trimmedSpaces(const QString &line)
{
    return trimmedSpaces(QStringView(line)).toString();
}

// Marks round [from, to) open and close an emphasis as in the note's own text (SpacedMarks): "2 * 3 * 4" holds
// none, "*a * b*" is italic "a * b".
bool flanked(const QString &text, qsizetype from, qsizetype to)
{
    return InlineMarkup::SpacedMarks::enclose(text[from], text[to - 1]);
}

// Where the next mark that may close an emphasis stands from from on (-1: none).
qsizetype closing(const QString &text, qsizetype from, QStringView mark)
{
    return from < text.size() ? InlineMarkup::SpacedMarks::next(text, from, mark) : -1;
}

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@') || (u >= u'[' && u <= u'`') || (u >= u'{' && u <= u'~');
}

// Whether a backslash at "at" escapes the character after it (an ASCII punctuation character): that character is
// text, which opens and closes nothing, and the backslash goes.
bool escapes(const QString &text, qsizetype at)
{
    return text[at] == u'\\' && at + 1 < text.size() && isAsciiPunctuation(text[at + 1]);
}

// The text with its escaped characters, and the backslashes that escape them, replaced by characters that are no
// marks nor white space, where marks are sought; the text itself where it holds no backslash. Code spans (from
// a backtick to the next) keep their backslashes as text.
QString marksOf(const QString &text)
{
    if (!text.contains(u'\\'))
        return text;
    QString marks = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'`' && !QStringView(text).sliced(i).startsWith(u"```")) {
            const qsizetype close = text.indexOf(u'`', i + 1);
            i = close < 0 ? i : close;
        } else if (escapes(text, i)) {
            marks[i] = QChar(0xE004);
            marks[i + 1] = QChar(0xE003);
            ++i;
        }
    }
    return marks;
}

// A part of the text outside code spans as it reads: its escaping backslashes gone.
QString unescaped(const QString &text, qsizetype from, qsizetype to)
{
    QString part;
    part.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        if (escapes(text, i) && i + 1 < to)
            ++i;
        part += text[i];
    }
    return part;
}

// Bold and italic opened together at p ("***") and closed one after the other: where the text inside both and
// the rest stand, and which style the rest takes (that of the mark that closes last).
struct TwoEmphases
{
    std::pair<qsizetype, qsizetype> inner;
    std::pair<qsizetype, qsizetype> rest;
    bool restBold = false;
    qsizetype end = 0; // after the last mark
};

std::optional<TwoEmphases> boldAndItalic(const QString &text, qsizetype p)
{
    const qsizetype first = closing(text, p + 3, u"*");
    if (first <= p + 3 || !flanked(text, p + 3, first))
        return std::nullopt;
    const bool boldFirst = first + 1 < text.size() && text[first + 1] == u'*';
    const qsizetype afterFirst = first + (boldFirst ? 2 : 1);
    const QStringView last = boldFirst ? QStringView(u"*") : QStringView(u"**");
    const qsizetype second = closing(text, afterFirst, last);
    if (second <= afterFirst || text[second - 1].isSpace()
        || (boldFirst && second + 1 < text.size() && text[second + 1] == u'*'))
        return std::nullopt;
    return TwoEmphases{{p + 3, first}, {afterFirst, second}, !boldFirst, second + last.size()};
}

const QRegularExpression &singleEmphasis()
{
    static const QRegularExpression pattern(QStringLiteral("(?<![*_])[*_](?![*_\\s]).*?(?<![*_\\s])[*_](?![*_])"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// A numbered item: digits of any script, as everywhere in the editor.
const QRegularExpression &numberedItem()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.\\s(.*)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// The cheap tests first; a pattern only where its first character can match.
bool lineLooksLikeMarkdown(QStringView line)
{
    const QStringView text = trimmedSpaces(line);
    if (text.startsWith(u'#') || text.contains(u"**") || text.contains(u"__"))
        return true;
    if ((text.contains(u'*') || text.contains(u'_')) && singleEmphasis().match(text.toString()).hasMatch())
        return true;
    if (text.startsWith(u"- ") || text.startsWith(u"* ") || text.startsWith(u"+ "))
        return true;
    if (!text.isEmpty() && text.front().isDigit() && numberedItem().match(text.toString()).hasMatch())
        return true;
    if (text.startsWith(u"```") || text.count(u'`') >= 2 || text.startsWith(u"> "))
        return true;
    return text.size() >= 3 && text.startsWith(u'|') && text.endsWith(u'|');
}

// Bold italic text is shown bold from the paste on, as the note stores it (one emphasis a run, bold kept).
StyledLine asStored(StyledLine line)
{
    for (StyledRun &run : line.runs) {
        if (run.format.fontWeight() >= QFont::DemiBold && run.format.fontItalic())
            run.format.setFontItalic(false);
    }
    return line;
}

} // namespace

PastedMarkdownReader::PastedMarkdownReader(qreal baseFontSize)
    : m_size(baseFontSize), m_checklists(NotesMarkdownReader::Context{baseFontSize, nullptr, {}, false})
{
    EditorStyle::setFont(m_base, EditorStyle::shared().systemFont(m_size));
    m_baseBlock = EditorStyle::bodyBlockFormat();
}

bool PastedMarkdownReader::looksLikeMarkdown(QStringView all)
{
    // Line by line in place: a paste may be megabytes of lines.
    for (qsizetype start = 0; start <= all.size();) {
        const qsizetype lineBreak = all.indexOf(u'\n', start);
        const qsizetype end = lineBreak < 0 ? all.size() : lineBreak;
        if (lineLooksLikeMarkdown(all.sliced(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

QList<StyledLine> PastedMarkdownReader::styledLines(const QString &text) const
{
    QList<StyledLine> lines;
    const QStringList parts = text.split(u'\n');
    lines.reserve(parts.size());
    for (const QString &line : parts)
        lines.append(renderLine(line));
    return lines;
}

StyledLine PastedMarkdownReader::styledText(const QString &text, const QTextBlockFormat &block,
                                            const QTextCharFormat &base) const
{
    return StyledLine{block, inlineStyles(text, base)};
}

StyledLine PastedMarkdownReader::renderLine(const QString &line) const
{
    StyledLine styled = lineOfKind(line);
    if (InlineMarkup::holdsEscape(line) && NoteBodyFormat::fenceOpening(trimmedSpaces(line)) == 0)
        styled.blockFormat.setProperty(EditorAttribute::EscapedMarks, true);
    return styled;
}

namespace {

// What a pasted line is by its trimmed text, tested in this order.
enum class PastedKind { Text, Heading1, Heading2, Heading3, OpenTask, DoneTask, Bullet, Numbered, Quote };

PastedKind pastedKind(QStringView text)
{
    if (text.startsWith(u"### "))
        return PastedKind::Heading3;
    if (text.startsWith(u"## "))
        return PastedKind::Heading2;
    if (text.startsWith(u"# "))
        return PastedKind::Heading1;
    if (text.startsWith(u"- [ ] "))
        return PastedKind::OpenTask;
    if (text.startsWith(u"- [x] ") || text.startsWith(u"- [X] "))
        return PastedKind::DoneTask;
    if (text.startsWith(u"- ") || text.startsWith(u"* ") || text.startsWith(u"+ "))
        return PastedKind::Bullet;
    if (!text.isEmpty() && text.front().isDigit() && numberedItem().match(text.toString()).hasMatch())
        return PastedKind::Numbered;
    if (text.startsWith(u"> "))
        return PastedKind::Quote;
    return PastedKind::Text;
}

} // namespace

bool PastedMarkdownReader::isWholeLine(QStringView line)
{
    return pastedKind(trimmedSpaces(line)) != PastedKind::Text;
}

StyledLine PastedMarkdownReader::lineOfKind(const QString &line) const
{
    const QString text = trimmedSpaces(line);
    switch (pastedKind(text)) {
    // A heading is the note's own, as the note stores it: "# " a heading of the second level (the size of the
    // pasted text's first), "## " and "### " of theirs.
    case PastedKind::Heading3: return m_checklists.heading(text.mid(4), 3);
    case PastedKind::Heading2: return m_checklists.heading(text.mid(3), 2);
    case PastedKind::Heading1: return m_checklists.heading(text.mid(2), 2);
    case PastedKind::OpenTask: return asStored(m_checklists.checkboxLine(text.mid(6), false));
    case PastedKind::DoneTask: return asStored(m_checklists.checkboxLine(text.mid(6), true));
    case PastedKind::Bullet: {
        // The note's bullet, drawn as the note draws the bullet it stores; a numbered item is a line of text to it.
        StyledLine bullet = styledText(text.mid(2), EditorStyle::bulletBlockFormat(), m_base);
        bullet.runs.prepend({LineKinds::bulletMark(), m_base});
        return bullet;
    }
    case PastedKind::Numbered: {
        const QRegularExpressionMatch item = numberedItem().match(text);
        StyledLine numbered = styledText(item.captured(2), m_baseBlock, m_base);
        numbered.runs.prepend({item.captured(1) + QStringLiteral(". "), m_base});
        return numbered;
    }
    // A quote is the note's own: its bar drawn, its words in a quote's look, which keeps links and code alone. Its
    // escaped characters stay text (the line is marked so when it holds one).
    case PastedKind::Quote: return m_checklists.quoteLine(text.mid(2));
    case PastedKind::Text: break;
    }
    // A fence behind spaces or tabs, which the note does not read as one, is its characters: read as marks of code
    // spans, its backticks would go. (Text that holds a fence of the note's goes in as the note's Markdown.)
    if (NoteBodyFormat::fenceOpening(text) > 0)
        return plainText(line);
    return styledText(line, m_baseBlock, m_base);
}

StyledLine PastedMarkdownReader::plainText(const QString &text) const
{
    StyledLine line{m_baseBlock, {}};
    if (!text.isEmpty())
        line.runs.append({text, m_base});
    return line;
}

QList<StyledRun> PastedMarkdownReader::inlineStyles(const QString &text, const QTextCharFormat &base) const
{
    const EditorStyle &style = EditorStyle::shared();
    QTextCharFormat bold = base;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic = base;
    italic.setFontItalic(true);
    QTextCharFormat code = base;
    EditorStyle::setFont(code, style.monospacedFont(scaled(BaseFontSize - 1)));
    code.setBackground(style.color(EditorStyle::Color::QuaternaryLabel));

    QList<StyledRun> runs;
    QString plain;
    auto styled = [&](const QString &piece, const QTextCharFormat &format) {
        if (!plain.isEmpty())
            runs.append({std::exchange(plain, QString()), base});
        if (!piece.isEmpty())
            runs.append({piece, format});
    };
    // Marks are sought where escaped characters are none.
    const QString marks = marksOf(text);
    qsizetype p = 0;
    const qsizetype n = text.size();
    while (p < n) {
        if (marks[p] == QChar(0xE004)) {
            plain.append(text[p + 1]);
            p += 2;
            continue;
        }
        const QStringView rest = QStringView(marks).mid(p);
        // A run of marks with white space on both sides opens nothing (SpacedMarks): it is text.
        const bool apart = InlineMarkup::SpacedMarks::inRunApart(marks, p);
        // Three stars round a text make it bold: the note stores one emphasis a run, and keeps bold.
        if (!apart && rest.startsWith(QStringLiteral("***"))) {
            const qsizetype close = closing(marks, p + 3, u"***");
            if (close > p + 3 && flanked(marks, p + 3, close)) {
                styled(unescaped(text, p + 3, close), bold);
                p = close + 3;
                continue;
            }
            // Bold and italic open together and close one after the other ("***a** b*", "***a* b**"): the text
            // inside both is bold, as the note keeps it, the rest takes the mark that closes last.
            if (const std::optional<TwoEmphases> two = boldAndItalic(marks, p)) {
                styled(unescaped(text, two->inner.first, two->inner.second), bold);
                styled(unescaped(text, two->rest.first, two->rest.second), two->restBold ? bold : italic);
                p = two->end;
                continue;
            }
        }
        if (!apart && rest.startsWith(QStringLiteral("**"))) {
            const qsizetype close = closing(marks, p + 2, u"**");
            if (close == p + 2 || (close > p + 2 && flanked(marks, p + 2, close))) {
                styled(unescaped(text, p + 2, close), bold);
                p = close + 2;
                continue;
            }
        }
        const QChar c = marks[p];
        if (c == u'`' && !rest.startsWith(QStringLiteral("```")) && p + 1 < n) {
            const qsizetype close = text.indexOf(u'`', p + 1);
            if (close >= 0) {
                styled(text.mid(p + 1, close - p - 1), code);
                p = close + 1;
                continue;
            }
        }
        if (!apart && (c == u'*' || c == u'_') && !rest.startsWith(QStringLiteral("**")) && p + 1 < n) {
            const qsizetype close = closing(marks, p + 1, QStringView(&c, 1));
            if (close == p + 1 || (close > p + 1 && flanked(marks, p + 1, close))) {
                styled(unescaped(text, p + 1, close), italic);
                p = close + 1;
                continue;
            }
        }
        plain.append(text[p]);
        ++p;
    }
    if (!plain.isEmpty())
        runs.append({plain, base});
    return runs;
}

namespace {

// Whether the rest of the cursor's line holds a task pill.
bool pillsFollow(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int type = fragment.charFormat().objectType();
        if (fragment.position() + fragment.length() > cursor.position()
            && (type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject))
            return true;
    }
    return false;
}

// The runs of a pasted checklist line after its title: a space, the priority
// pill, the spacer and the date pill; none for any other line.
qsizetype pillRunsAtEnd(const StyledLine &line)
{
    const QList<StyledRun> &runs = line.runs;
    if (runs.size() < 6 || runs.first().format.objectType() != EditorAttribute::CheckboxObject
        || runs[runs.size() - 3].format.objectType() != EditorAttribute::PriorityPillObject
        || runs.last().format.objectType() != EditorAttribute::DatePillObject)
        return 0;
    return 4;
}

} // namespace

void PastedMarkdownReader::insert(QTextCursor &cursor, const QList<StyledLine> &lines) const
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        insertLine(cursor, lines[i], i > 0, i == lines.size() - 1);
}

// A checklist line pasted last, before the rest of a task line whose pills
// come after, goes in without pills of its own: they would stand inside the
// title, and the line's last pills give its priority and date all the same.
void PastedMarkdownReader::insertLine(QTextCursor &cursor, const StyledLine &line, bool afterLineFeed, bool last) const
{
    if (afterLineFeed) {
        cursor.insertBlock(line.blockFormat, QTextCharFormat());
    } else if (cursor.atBlockStart() && line.runs.value(0).text == LineKinds::bulletMark()
               && ShownLine::of(cursor.block()).kind() == ShownLine::Kind::Body) {
        // A bullet put in at the start of a line of text makes the line that bullet: it is drawn as one.
        QTextBlockFormat bullet = line.blockFormat;
        if (cursor.blockFormat().boolProperty(EditorAttribute::EscapedMarks))
            bullet.setProperty(EditorAttribute::EscapedMarks, true);
        cursor.setBlockFormat(bullet);
    } else if (line.blockFormat.boolProperty(EditorAttribute::EscapedMarks)) {
        QTextBlockFormat escaped;
        escaped.setProperty(EditorAttribute::EscapedMarks, true);
        cursor.mergeBlockFormat(escaped);
    }
    qsizetype count = line.runs.size();
    if (last && !cursor.atBlockEnd() && pillsFollow(cursor))
        count -= pillRunsAtEnd(line);
    for (qsizetype r = 0; r < count; ++r)
        m_checklists.insertRun(cursor, line.runs[r]);
}
