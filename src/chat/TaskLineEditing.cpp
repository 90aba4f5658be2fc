/*
 * Edits Markdown task lines as text: ticks, unticks or removes them by title, and brings loosely
 * written checklists and markers into one form. The title functions take a list of lines and
 * return a new one. The normalizers split a text at line breaks, change each line by itself and
 * join them again, so the number of lines stays the same. A line that fits no rule comes back as
 * it was.
 */
#include "TaskLineEditing.h"

#include "ToolArguments.h"
#include "editor/InlineMarkup.h"
#include "tasks/TaskLine.h"

#include <QRegularExpression>
#include <algorithm>

namespace TaskLineEditing {

namespace {

const QString kOpen = QStringLiteral("- [ ] ");
const QString kDone = QStringLiteral("- [x] ");
const QString kDoneUpper = QStringLiteral("- [X] ");

// The Unicode category covers the no-break space and its like; a tab is a control character there
// and needs its own test.
bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool startsWithBox(QStringView text)
{
    return text.startsWith(kOpen) || text.startsWith(kDone) || text.startsWith(kDoneUpper);
}

// With Unicode properties on, \s and \d also match spaces and digits outside ASCII.
QRegularExpression pattern(const QString &source, QRegularExpression::PatternOptions options = {})
{
    return QRegularExpression(source, options | QRegularExpression::UseUnicodePropertiesOption);
}

QString mapLines(const QString &text, QString (*change)(const QString &))
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = change(line);
    return lines.join(u'\n');
}

struct Cut
{
    QString text;
    QString value;
    // True when the match was cut out and other text is left; false when nothing matched or the
    // match was the whole text, which then stays in text.
    bool retained = false;
};

// Cuts the first match of expression; the value is kept only when text remains.
Cut cutTrailing(const QString &text, const QRegularExpression &expression)
{
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return {text, {}, false};
    QString rest = text;
    rest.remove(match.capturedStart(0), match.capturedLength(0));
    if (trimmedSpaces(rest).isEmpty())
        return {text, match.captured(1), false};
    return {rest, match.captured(1), true};
}

// Whether text holds needle outside its code spans: what a code span holds is the code's text.
bool holdsOutsideCode(const QString &text, QStringView needle)
{
    // Without a backtick there can be no code span, so the plain search already decides.
    const qsizetype first = text.indexOf(needle);
    if (first < 0 || !text.contains(u'`'))
        return first >= 0;
    const auto spans = InlineMarkup::codeSpanRanges(text);
    for (qsizetype at = first; at >= 0; at = text.indexOf(needle, at + 1)) {
        // Spans run up to but not including their second value; a needle that overlaps one even in
        // part counts as code.
        const bool inCode = std::any_of(spans.cbegin(), spans.cend(), [&](const std::pair<qsizetype, qsizetype> &span) {
            return at < span.second && at + needle.size() > span.first;
        });
        if (!inCode)
            return true;
    }
    return false;
}

// Removing a symbol can leave two spaces side by side, so runs are narrowed after the symbols are
// gone.
QString cleanedText(QString text)
{
    static const QRegularExpression emoji = pattern(
        QStringLiteral("[\\x{1F5D3}\\x{1F4C5}\\x{1F4C6}\\x{26A1}\\x{1F534}\\x{1F7E0}\\x{1F7E1}\\x{1F6A9}\\x{FE0F}]"));
    static const QRegularExpression runs = pattern(QStringLiteral("[ \\t]{2,}"));
    text.remove(emoji);
    text.replace(runs, QStringLiteral(" "));
    return trimmedSpaces(text);
}

} // namespace

QString trimmedSpaces(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

// The title may stand anywhere in the line and case does not matter, so each open task containing
// it is ticked, not just the first. An empty title matches every open task.
QStringList markCompleted(const QStringList &lines, const QString &title)
{
    const QString wanted = title.toLower();
    QStringList result = lines;
    for (QString &line : result) {
        if (trimmedSpaces(line).startsWith(kOpen) && line.toLower().contains(wanted))
            line = switchedLine(line, true);
    }
    return result;
}

QStringList markPending(const QStringList &lines, const QString &title)
{
    const QString wanted = title.toLower();
    QStringList result = lines;
    for (QString &line : result) {
        const QString trimmed = trimmedSpaces(line);
        // A ticked box may be written with a small or a capital x; both are unticked.
        if ((trimmed.startsWith(kDone) || trimmed.startsWith(kDoneUpper)) && line.toLower().contains(wanted))
            line = switchedLine(line, false);
    }
    return result;
}

QStringList removeTaskLines(const QStringList &lines, const QString &title)
{
    const QString wanted = title.toLower();
    QStringList kept;
    for (const QString &line : lines) {
        const QString trimmed = trimmedSpaces(line);
        // Only lines with a box can go: a plain line that mentions the title is kept.
        if (!(startsWithBox(trimmed) && trimmed.toLower().contains(wanted)))
            kept.append(line);
    }
    return kept;
}

QString switchedLine(const QString &line, bool done)
{
    return TaskLine::withCompletion(line, done);
}

// The first rule that fits wins. The box patterns come before the star bullet because "* - [ ] Buy
// milk" fits both and must become "- [ ] Buy milk". Indentation is dropped by each rule that
// changes a line.
QString normalizeChecklistLine(const QString &line)
{
    static const QRegularExpression openBox = pattern(QStringLiteral("^\\s*\\*?\\s*-\\s*\\[\\s*\\]\\s*"));
    static const QRegularExpression doneBox = pattern(QStringLiteral("^\\s*\\*?\\s*-\\s*\\[[xX]\\]\\s*"));
    static const QRegularExpression starBullet = pattern(QStringLiteral("^(\\s*)\\*\\s+(.+)$"));
    static const QRegularExpression starPrefix = pattern(QStringLiteral("^\\s*\\*\\s+"));
    static const QRegularExpression numbered = pattern(QStringLiteral("^\\s+\\d+\\.\\s+"));

    if (const QRegularExpressionMatch m = openBox.match(line); m.hasMatch())
        return kOpen + line.mid(m.capturedEnd(0));
    if (const QRegularExpressionMatch m = doneBox.match(line); m.hasMatch())
        return kDone + line.mid(m.capturedEnd(0));
    if (const QRegularExpressionMatch m = starBullet.match(line); m.hasMatch()) {
        const QString matched = m.captured(0);
        if (const QRegularExpressionMatch prefix = starPrefix.match(matched); prefix.hasMatch()) {
            const QString rest = matched.mid(prefix.capturedEnd(0));
            // A rest beginning with a star, as in "* **Note** text", is not turned into a dash
            // item.
            if (!rest.startsWith(u'*'))
                return QStringLiteral("- ") + rest;
        }
    }
    const QString trimmed = trimmedSpaces(line);
    // Nested dash items move to the left margin: "  - Call" becomes "- Call". One leading space is
    // not enough.
    if (trimmed.startsWith(QLatin1String("- ")) && line.startsWith(QLatin1String("  ")))
        return trimmed;
    if (numbered.match(line).hasMatch())
        return trimmed;
    return line;
}

QString normalizeChecklist(const QString &text)
{
    return mapLines(text, &normalizeChecklistLine);
}

// Moves a priority word and a date from the end of a task into @p() and @due(). Both patterns are
// tied to the end of the text, and the priority is cut first, which brings a date before it to the
// end: "Pay rent 2025-03-01 high" loses "high", then the date, and "Pay rent" remains.
QString normalizeTaskMarkersLine(const QString &line)
{
    static const QRegularExpression priorityPattern = pattern(
        QStringLiteral("\\s*(?:\\x{26A1}\\x{FE0F}?|\\x{1F534}|\\x{1F7E0}|\\x{1F7E1}|\\x{1F6A9})?\\s*\\(?"
                       "(high|medium|low|alta|alto|media|medio|baja|bajo|urgente|importante|cr[ií]tic[ao])\\)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression datePattern =
        pattern(QStringLiteral("\\s*(?:\\x{1F5D3}\\x{FE0F}?|\\x{1F4C5}|\\x{1F4C6})?\\s*(\\d{4}-\\d{2}-\\d{2})\\s*$"));

    qsizetype indentLength = 0;
    while (indentLength < line.size() && (line[indentLength] == u' ' || line[indentLength] == u'\t'))
        ++indentLength;
    const QString indent = line.left(indentLength);
    const QString body = line.mid(indentLength);
    // Lines without a box, and those already carrying both markers, are left alone. A marker
    // quoted in a code span does not count as carried.
    if (!startsWithBox(body) || (holdsOutsideCode(body, u"@p(") && holdsOutsideCode(body, u"@due(")))
        return line;
    // Each of the three box spellings is six characters long, its closing space included.
    const QString box = body.left(6);
    QString text = body.mid(6);

    std::optional<QString> priority;
    if (!holdsOutsideCode(text, u"@p(")) {
        const Cut cut = cutTrailing(text, priorityPattern);
        // The word is looked up even when nothing matched, so the empty value is ruled out here. A
        // task whose whole text is "High" keeps it as its title and gets no marker.
        if (std::optional<QString> word = ToolArguments::normalizedPriority(cut.value); word && !cut.value.isEmpty()) {
            text = cut.text;
            if (cut.retained)
                priority = word;
        }
    }
    std::optional<QString> date;
    if (!holdsOutsideCode(text, u"@due(")) {
        const Cut cut = cutTrailing(text, datePattern);
        // Without a match, or when the date is the whole text, cut.text equals text and nothing is
        // lost.
        text = cut.text;
        if (cut.retained)
            date = cut.value;
    }
    // The original line is returned, so its symbols and spacing stay untouched when there is no
    // marker to add.
    if (!priority && !date)
        return line;
    text = cleanedText(text);
    // The markers follow the cleaning, always priority before date, whatever order they were
    // written in.
    if (priority)
        text += QStringLiteral(" @p(") + *priority + u')';
    if (date)
        text += QStringLiteral(" @due(") + *date + u')';
    return indent + box + text;
}

QString normalizeTaskMarkers(const QString &text)
{
    return mapLines(text, &normalizeTaskMarkersLine);
}

} // namespace TaskLineEditing
