#include "MarkdownStyledText.h"

#include "editor/InlineMarkup.h"

#include <QTextBoundaryFinder>

namespace MarkdownStyledText {

namespace {

// The user-perceived characters of a line.
QStringList graphemes(const QString &line)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype start = 0;
    while (finder.toNextBoundary() > 0) {
        characters.append(line.mid(start, finder.position() - start));
        start = finder.position();
    }
    return characters;
}

qsizetype find(const QStringList &characters, const QString &what, qsizetype from)
{
    for (qsizetype i = from; i < characters.size(); ++i) {
        if (characters[i] == what)
            return i;
    }
    return -1;
}

// One character a grapheme: the grapheme itself when it is one, else a character that is no mark nor space, so
// that marks are found in it as in the line's text.
QString skeleton(const QStringList &characters)
{
    QString text;
    text.reserve(characters.size());
    for (const QString &character : characters)
        text += character.size() == 1 ? character.front() : QChar(0xE000);
    return text;
}

// Where the line's marks are sought: a backslash before an ASCII punctuation character outside code (from a
// backtick to the next) escapes it, and neither is a mark then.
constexpr QChar Escaping(0xE004);
constexpr QChar Escaped(0xE003);

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@') || (u >= u'[' && u <= u'`') || (u >= u'{' && u <= u'~');
}

void maskEscapes(const QStringList &characters, QString &marks)
{
    for (qsizetype i = 0; i + 1 < characters.size(); ++i) {
        if (marks[i] == u'`') {
            const qsizetype close = marks.indexOf(u'`', i + 1);
            i = close < 0 ? i : close;
        } else if (marks[i] == u'\\' && characters[i + 1].size() == 1 && isAsciiPunctuation(marks[i + 1])) {
            marks[i] = Escaping;
            marks[i + 1] = Escaped;
            ++i;
        }
    }
}

// The characters from from to to as they read: without the backslashes that escape others.
QString unescaped(const QStringList &characters, const QString &marks, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i) {
        if (marks[i] != Escaping)
            text += characters[i];
    }
    return text;
}

QString joined(const QStringList &characters, qsizetype from, qsizetype to)
{
    QString text;
    for (qsizetype i = from; i < to; ++i)
        text += characters[i];
    return text;
}

QString trimmedOfSpacesAndTabs(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    return line.mid(start, end - start);
}

struct Prefix
{
    const char16_t *text;
    const char16_t *glyph; // none for headings
    int pointSize;
};

const Prefix kPrefixes[] = {
    {u"### ", nullptr, 15},       {u"## ", nullptr, 17},        {u"# ", nullptr, 20},
    {u"- [x] ", u"\u2611  ", 14}, {u"- [X] ", u"\u2611  ", 14}, {u"- [ ] ", u"\u2610  ", 14},
    {u"- ", u"\u2022  ", 14},     {u"* ", u"\u2022  ", 14},     {u"\u2022 ", u"\u2022  ", 14},
};

void appendLine(QList<Run> &runs, const QString &line)
{
    for (const Prefix &prefix : kPrefixes) {
        const QString start = QString::fromUtf16(prefix.text);
        if (!line.startsWith(start))
            continue;
        const QString rest = line.mid(start.size());
        if (!prefix.glyph) {
            runs.append({rest, Style{prefix.pointSize, true, false, false}, false});
            return;
        }
        runs.append({QString::fromUtf16(prefix.glyph), Style{14}, false});
        runs.append(inlineRuns(rest, 14));
        return;
    }
    runs.append(inlineRuns(line, 14));
}

} // namespace

QList<Run> inlineRuns(const QString &line, int fontSize)
{
    const Style regular{fontSize};
    QList<Run> runs;
    // Without a mark the line is one plain run.
    if (!line.contains(u'*') && !line.contains(u'`') && !line.contains(u'\\')) {
        if (!line.isEmpty())
            runs.append({line, regular, false});
        return runs;
    }
    const QStringList characters = graphemes(line);
    QString buffer;
    const auto flush = [&] {
        if (!buffer.isEmpty())
            runs.append({std::exchange(buffer, QString()), regular, false});
    };
    QString marks = skeleton(characters);
    maskEscapes(characters, marks);
    const auto addStyled = [&](qsizetype from, qsizetype to, const Style &style) {
        flush();
        runs.append(
            {style.monospaced ? joined(characters, from, to) : unescaped(characters, marks, from, to), style, false});
    };
    const QString star = QStringLiteral("*");
    const QString tick = QStringLiteral("`");
    // Marks take the note's spaced-mark rule (SpacedMarks): "2 * 3 * 4" is text, "*a * b*" is italic "a * b";
    // marks side by side still make an empty run.
    const auto flanked = [&](qsizetype from, qsizetype to) {
        return from < to && InlineMarkup::SpacedMarks::enclose(characters[from].front(), characters[to - 1].front());
    };
    const auto closing = [&](qsizetype from, QStringView mark) {
        return from < marks.size() ? InlineMarkup::SpacedMarks::next(marks, from, mark) : qsizetype(-1);
    };
    qsizetype p = 0;
    while (p < characters.size()) {
        if (marks[p] == Escaping) {
            buffer += characters[p + 1];
            p += 2;
            continue;
        }
        const QString &c = characters[p];
        // A run of marks with white space on both sides opens nothing.
        const bool apart = InlineMarkup::SpacedMarks::inRunApart(marks, p);
        if (!apart && c == star && p + 1 < characters.size() && marks[p + 1] == u'*') {
            const qsizetype q = closing(p + 2, u"**");
            if (q >= 0 && (q == p + 2 || flanked(p + 2, q))) {
                addStyled(p + 2, q, Style{fontSize, true});
                p = q + 2;
                continue;
            }
        }
        if (!apart && c == star) {
            const qsizetype q = closing(p + 1, u"*");
            if (q >= 0 && (q == p + 1 || flanked(p + 1, q))) {
                addStyled(p + 1, q, Style{fontSize, false, true});
                p = q + 1;
                continue;
            }
        }
        if (c == tick) {
            const qsizetype q = find(characters, tick, p + 1);
            if (q >= 0) {
                addStyled(p + 1, q, Style{fontSize - 1, false, false, true});
                p = q + 1;
                continue;
            }
        }
        buffer += c;
        ++p;
    }
    flush();
    return runs;
}

QList<Run> fromMarkdown(const QString &markdown)
{
    QList<Run> runs;
    if (markdown.isEmpty())
        return runs;
    const QStringList lines = markdown.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            runs.append({QStringLiteral("\n"), Style{}, true});
        appendLine(runs, trimmedOfSpacesAndTabs(lines[i]));
    }
    return runs;
}

QString plainText(const QList<Run> &runs)
{
    QString text;
    for (const Run &run : runs)
        text += run.text;
    return text;
}

} // namespace MarkdownStyledText
