/*
 * Converts a note's text to line kinds, table blocks, task data and media markers, and writes
 * those constructs back as text. Reading works line by line: prefixes decide the kind first, then
 * media markers, while fenced code is followed as a count of open backticks, 0 outside code,
 * handed from line to line. The same fence tracking decides whether a transcripts marker, a media
 * marker or a task's metadata line counts or is merely code. Writers and readers are matched
 * pairs, such as tableRow() with tableCells(), so a change to one side needs the same change on
 * the other. Nothing is remembered between calls; the compiled patterns are constants.
 */
#include "NoteBodyFormat.h"

#include "InlineMarkup.h"
#include "LineKinds.h"
#include "LongLineSlices.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

namespace NoteBodyFormat {

namespace {

// The format's patterns, compiled once.
QRegularExpression pattern(const char *text)
{
    // With this option \d and \s take digits and spaces of any script, not only ASCII. The
    // hand-written scans in numberedPrefixLength() and digitLength() follow the same rule, so
    // dropping it would make them disagree with the patterns.
    return QRegularExpression(QString::fromUtf8(text), QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression numberedPattern = pattern("^(\\d+)\\. ");
// Only the shape is tested: whatever stands between the parentheses passes, so "@due(soon)"
// matches here although findDueMarker() does not take it as a date.
const QRegularExpression metadataOnlyPattern = pattern("^(@p\\([^)]+\\)\\s*|@due\\([^)]+\\)\\s*)+$");
// The title is matched lazily and needs at least one character, so it ends at the first "}}" after
// that: "{{youtube:a|b}} c}}" has the title "b".
const QRegularExpression videoPattern = pattern("\\{\\{youtube:([A-Za-z0-9_-]+)\\|(.+?)\\}\\}");
const QRegularExpression imagePattern = pattern("\\{\\{img:([A-Fa-f0-9\\-]+)\\}\\}");
const QRegularExpression attachmentPattern = pattern("\\{\\{attachment:([A-Fa-f0-9\\-]+)\\}\\}");

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool startsChecklist(QStringView trimmed)
{
    return trimmed.startsWith(u"- [ ] ") || trimmed.startsWith(u"- [x] ") || trimmed.startsWith(u"- [X] ");
}

// The search for the prefix spares most lines the pattern. The pattern takes any run of hex digits
// and hyphens, so parseStrictUuid() has the last word on whether it is an id. Only the first match
// in the line is looked at.
std::optional<MediaMarker> findUuidMarker(QStringView line, const QRegularExpression &pattern, QStringView prefix)
{
    if (!line.contains(prefix))
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<QUuid> id = parseStrictUuid(match.capturedView(1));
    if (!id)
        return std::nullopt;
    return MediaMarker{match.captured(0), *id};
}

// Where the code spans and links of a text stand, links as reading finds
// them; a marker there is text.
QList<std::pair<qsizetype, qsizetype>> literalRanges(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    if (text.contains(u'`'))
        ranges = InlineMarkup::codeSpanRanges(text);
    // A marker whose ")" closes the link is the task's.
    for (const auto &[start, end] : InlineMarkup::linkRanges(text))
        ranges.append({start, end - 1});
    return ranges;
}

// A task marker found in a text: the whole marker and its value.
struct MarkerMatch
{
    // Offsets in UTF-16 units, each end one past the last unit. For "@p(high)" at the start of a
    // text they are 0, 8, 3 and 7.
    qsizetype start;
    qsizetype end;
    qsizetype valueStart;
    qsizetype valueEnd;
};

// The first "@p(high|medium|low|none)" at or after from.
std::optional<MarkerMatch> findPriorityMarker(QStringView text, qsizetype from)
{
    static constexpr QStringView values[] = {u"high", u"medium", u"low", u"none"};
    // A "@p(" with an unknown value is stepped over, not taken as the end of the search:
    // "@p(urgent) @p(low)" gives the second marker. Values are compared with their case.
    for (qsizetype i = text.indexOf(u"@p(", from); i >= 0; i = text.indexOf(u"@p(", i + 1)) {
        const QStringView rest = text.sliced(i + 3);
        for (const QStringView value : values) {
            // The size test comes first because the unit after the value is read next, and the
            // text may end right there.
            if (rest.size() > value.size() && rest.startsWith(value) && rest[value.size()] == u')')
                return MarkerMatch{i, i + 3 + value.size() + 1, i + 3, i + 3 + value.size()};
        }
    }
    return std::nullopt;
}

// The length in UTF-16 units of the decimal digit (of any script) at "at"; 0 when none stands there.
qsizetype digitLength(QStringView text, qsizetype at)
{
    // Returning 0 at the end of the text is what makes a marker cut short, such as "@due(2024-05",
    // fail instead of being read past its end.
    if (at >= text.size())
        return 0;
    // A digit outside the basic plane takes two units, so the caller has to step by the returned
    // length and not by one.
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::isDigit(QChar::surrogateToUcs4(text[at], text[at + 1])) ? 2 : 0;
    return text[at].isDigit() ? 1 : 0;
}

// The first "@due(dddd-dd-dd)" at or after from, d a decimal digit.
std::optional<MarkerMatch> findDueMarker(QStringView text, qsizetype from)
{
    for (qsizetype i = text.indexOf(u"@due(", from); i >= 0; i = text.indexOf(u"@due(", i + 1)) {
        // Both lambdas move this position forward, and the chain of && below stops at the first
        // part that fails. Only after a full match does it stand past the ")": for
        // "@due(2024-05-01)" at 0 it ends at 16 and the value is 5 to 15. The date is not checked
        // against the calendar, so month 99 passes too.
        qsizetype at = i + 5;
        const auto digits = [&](int count) {
            for (int n = 0; n < count; ++n) {
                const qsizetype length = digitLength(text, at);
                if (length == 0)
                    return false;
                at += length;
            }
            return true;
        };
        const auto character = [&](QChar c) {
            if (at >= text.size() || text[at] != c)
                return false;
            ++at;
            return true;
        };
        if (digits(4) && character(u'-') && digits(2) && character(u'-') && digits(2) && character(u')'))
            return MarkerMatch{i, at, i + 5, at - 1};
    }
    return std::nullopt;
}

// The first marker that find gives that does not stand in a code span or a link.
template<typename Find> std::optional<MarkerMatch> firstOutsideCode(Find find, const QString &text)
{
    // The ranges belong to this exact text. After a marker is removed from it the offsets no
    // longer fit, which is why parse() calls this anew for its second marker.
    const auto ranges = literalRanges(text);
    for (std::optional<MarkerMatch> match = find(text, 0); match; match = find(text, match->end)) {
        // Both ranges are half-open, and any overlap counts as inside, not just full containment.
        // A marker that begins exactly where a code span ends is outside.
        const bool inside = std::any_of(ranges.cbegin(), ranges.cend(), [&](const auto &range) {
            return match->start < range.second && match->end > range.first;
        });
        if (!inside)
            return match;
    }
    return std::nullopt;
}

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// ---- Content ---------------------------------------------------------------

namespace {

// The fence still open after the lines in [from, to) (to is a line start or the end), given the one open before
// them. Only lines that hold "```" can open or close a fence, so those are the lines looked at.
qsizetype fenceAfterLines(QStringView text, qsizetype from, qsizetype to, qsizetype open)
{
    // Cutting at "to" keeps the search from finding backticks in later lines. The lines jumped
    // over cannot matter, since a fence has at least three backticks and needs at least as many to
    // close.
    const QStringView range = text.first(to);
    while (from < to) {
        const qsizetype ticks = range.indexOf(u"```", from);
        if (ticks < 0)
            break;
        // With no line break before the backticks lastIndexOf() gives -1, and the sum is 0, the
        // start of the text.
        const qsizetype lineStart = text.lastIndexOf(u'\n', ticks) + 1;
        qsizetype lineEnd = text.indexOf(u'\n', ticks);
        if (lineEnd < 0)
            lineEnd = text.size();
        open = fenceAfter(open, text.sliced(lineStart, lineEnd - lineStart));
        // Going on at the next line makes each line count once, even when it holds several runs of
        // backticks. Counting "``` ```" twice could flip the state within a single line.
        from = lineEnd + 1;
    }
    return open;
}

} // namespace

namespace {

// Where the text of the line that holds position begins and ends (before its line break).
std::pair<qsizetype, qsizetype> lineAround(QStringView text, qsizetype position)
{
    // Position 0 is set apart because a start of -1 would tell lastIndexOf() to search from the
    // end of the text. A position on a line break belongs to the line which that break ends.
    const qsizetype start = position == 0 ? 0 : text.lastIndexOf(u'\n', position - 1) + 1;
    const qsizetype end = text.indexOf(u'\n', position);
    return {start, end < 0 ? text.size() : end};
}

// Calls visit(lineStart, lineEnd) for every line holding needle that stands outside fenced code blocks, in order,
// until visit returns false. A line that opens a fence holds its info text, which is code too.
template<typename Visit> void forLinesOutsideCode(QStringView text, QStringView needle, Visit visit)
{
    qsizetype open = 0; // the fence open before lineStart
    qsizetype lineStart = 0;
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, lineStart)) {
        const auto [line, lineEnd] = lineAround(text, at);
        // The search jumps from needle to needle, so the fence state has to catch up over the
        // lines in between before this line can be judged.
        open = fenceAfterLines(text, lineStart, line, open);
        const qsizetype after = fenceAfter(open, text.sliced(line, lineEnd - line));
        // Both states must be 0. A nonzero "open" means code or its closing fence, a nonzero
        // "after" with "open" at 0 means the line opens a fence.
        if (open == 0 && after == 0 && !visit(line, lineEnd))
            return;
        open = after;
        lineStart = lineEnd + 1;
        // A last line without a line break has its end at the text's size, so the next start lies
        // one past it and there is nothing left to search.
        if (lineStart > text.size())
            return;
    }
}

// The text with every from outside fenced code blocks written as to (neither holds a backtick or a line break,
// so no line changes whether it is code).
QString replacedOutsideCode(const QString &text, const QString &from, const QString &to)
{
    if (!text.contains(from))
        return text;
    QString result;
    // Everything before this offset is already in the result. Lines that are not visited are taken
    // over in one piece with the next visited line, or at the end.
    qsizetype copied = 0;
    forLinesOutsideCode(text, from, [&](qsizetype line, qsizetype lineEnd) {
        result += QStringView(text).sliced(copied, line - copied);
        result += text.sliced(line, lineEnd - line).replace(from, to);
        copied = lineEnd;
        return true;
    });
    // A visited line holds the needle and so ends after offset 0. Still being 0 therefore means
    // that every occurrence stood in code, and the text goes back unchanged.
    if (copied == 0)
        return text;
    result += QStringView(text).sliced(copied);
    return result;
}

} // namespace

qsizetype transcriptsMarkerAt(QStringView content)
{
    qsizetype found = -1;
    forLinesOutsideCode(content, TranscriptsMarker, [&](qsizetype line, qsizetype) {
        // The marker may stand anywhere in its line, so it is looked up again from the line's
        // start. Returning false ends the walk at the first one.
        found = content.indexOf(TranscriptsMarker, line);
        return false;
    });
    return found;
}

QStringView textBeforeTranscripts(QStringView content)
{
    const qsizetype at = transcriptsMarkerAt(content);
    return at < 0 ? content : content.first(at);
}

// Needed before anything is written below a text: inside an open fence a transcripts marker would
// read as code and transcriptsMarkerAt() would miss it. The added fence repeats the opening count,
// as fewer backticks would not close it: "````\na" gains "\n````".
QString withClosedFence(const QString &text)
{
    const qsizetype open = fenceAfterLines(text, 0, text.size(), 0);
    if (open == 0)
        return text;
    return text + (text.endsWith(u'\n') ? QString() : QStringLiteral("\n")) + QString(open, u'`');
}

// A marker that the user's own text holds outside code is rewritten, so that splitContent() does
// not cut the body there. Inside code it can stay, since the search for the marker skips code.
QString storedBody(const QString &body)
{
    return replacedOutsideCode(body, TranscriptsMarker, TranscriptsMarkerAsText);
}

QString shownBody(const QString &body)
{
    return replacedOutsideCode(body, TranscriptsMarkerAsText, TranscriptsMarker);
}

ContentParts splitContent(const QString &content)
{
    const qsizetype at = transcriptsMarkerAt(content);
    if (at < 0)
        return {shownBody(content), std::nullopt};
    QString body = content.left(at);
    // One pair of line breaks is the separator joinContent() writes. Further blank lines above it
    // belong to the body and are kept.
    if (body.endsWith(u"\n\n"))
        body.chop(2);
    // Only the body is turned back with shownBody(); the transcripts are trimmed and otherwise
    // left as stored. Nothing but white space after the marker counts as no transcripts.
    const QString transcripts = content.mid(at + TranscriptsMarker.size()).trimmed();
    return {shownBody(body), transcripts.isEmpty() ? std::nullopt : std::optional<QString>(transcripts)};
}

// Without transcripts no marker is written at all. With them a fence left open in the body is
// closed first, so such a body reads back with its closing fence added.
QString joinContent(const QString &body, const std::optional<QString> &transcripts)
{
    if (!transcripts)
        return storedBody(body);
    return withClosedFence(storedBody(body)) + QStringLiteral("\n\n") + TranscriptsMarker + QStringLiteral("\n\n")
        + *transcripts;
}

// Works on content in its stored form, hence no storedBody() or shownBody() here. With text on
// both sides, "a", marker, "b" on one line become three paragraphs.
QString withMarkerOnItsLine(const QString &content)
{
    const qsizetype at = transcriptsMarkerAt(content);
    if (at < 0)
        return content;
    const auto [line, lineEnd] = lineAround(content, at);
    if (line == at && lineEnd == at + TranscriptsMarker.size())
        return content;
    // The body and the transcripts as the split reads them, joined again.
    QString body = content.left(at);
    if (body.endsWith(u"\n\n"))
        body.chop(2);
    const QString after = content.mid(at + TranscriptsMarker.size()).trimmed();
    // Cutting a line at the marker can create a fence: "```a", the marker and then a backtick is
    // no fence as one line, but the part before the marker alone is one. Closing it keeps the
    // marker outside code.
    return (body.isEmpty() ? QString() : withClosedFence(body) + QStringLiteral("\n\n")) + TranscriptsMarker
        + (after.isEmpty() ? QString() : QStringLiteral("\n\n") + after);
}

// Despite the name, with a marker present the new transcript goes directly below it, above those
// already there. Only content without a marker gets marker and transcript at its end.
QString appendTranscript(const QString &content, const QString &transcript)
{
    const qsizetype at = transcriptsMarkerAt(content);
    if (at < 0)
        return withClosedFence(content) + QStringLiteral("\n\n") + TranscriptsMarker + QStringLiteral("\n\n")
            + transcript;
    QString result = withMarkerOnItsLine(content);
    // The marker is looked up again because putting it on its own line may have moved it, which
    // makes the first offset stale.
    result.insert(transcriptsMarkerAt(result) + TranscriptsMarker.size(), QStringLiteral("\n\n") + transcript);
    return result;
}

// Gives the offset after the last line break within the leading white space, so the indentation of
// the first line with text is kept: " \n\n  a" gives 3.
qsizetype blankLinesAtStart(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size() && text[at].isSpace(); ++at) {
        if (text[at] == u'\n')
            start = at + 1;
    }
    return start;
}

QString withoutBlankEnds(const QString &text)
{
    const qsizetype start = blankLinesAtStart(text);
    qsizetype end = text.size();
    // The ends are treated differently: above the text only whole blank lines go, below it all
    // white space goes. "\n  a \n" becomes "  a". Stopping at "start" gives an empty text when
    // there is nothing but white space.
    while (end > start && text[end - 1].isSpace())
        --end;
    return text.sliced(start, end - start);
}

QString withoutTranscriptHeadings(QString text)
{
    // Heading prefixes end in an ordinary space, so with a no-break space the line looks the same
    // but is no longer read as a heading. "### " contains "## " and is caught as well. The
    // replacement is made anywhere in a line, not only at its start.
    return text.replace(QStringLiteral("## "), QStringLiteral("##\u00A0"));
}

// ---- Lines -----------------------------------------------------------------

namespace {

// The text without the characters at its ends that isEdge takes.
template<typename IsEdge> QStringView trimmedOf(QStringView text, IsEdge isEdge)
{
    // The second loop stops at "start", so a text made of edge characters alone gives an empty
    // view instead of a negative length. The result points into the caller's text and must not
    // outlive it.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isEdge(text[start]))
        ++start;
    while (end > start && isEdge(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

QStringView trimSpacesAndTabs(QStringView text)
{
    return trimmedOf(text, isSpaceOrTab);
}

bool isBlank(QStringView line)
{
    return trimSpacesAndTabs(line).isEmpty();
}

// Counts what a reader sees as characters: "e" followed by a combining accent is two units but one
// character.
qsizetype characterCount(QStringView text)
{
    bool simple = true;
    for (QChar c : text) {
        // Combining marks begin at U+0300, and a carriage return can join a line feed into one
        // character. Without either, units and characters are the same number and the costly
        // finder is not needed.
        if (c.unicode() >= 0x300 || c == u'\r') {
            simple = false;
            break;
        }
    }
    if (simple)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    // The finder starts at 0 and gives -1 after the last boundary, so this counts the ends of
    // characters and stops by itself.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// The length covers the digits, the dot and the space: "12. milk" gives 4, while "1.5" gives 0 for
// want of the space.
qsizetype numberedPrefixLength(QStringView line)
{
    // Only ASCII can be ruled out by its first unit. Anything higher may be a digit of another
    // script or the first half of one.
    if (line.isEmpty() || (line[0].unicode() < 0x80 && !line[0].isDigit()))
        return 0;
    // Digits of any script, as the pattern's \d; a digit outside the basic
    // plane (a surrogate pair) is left to the pattern.
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    if (digits < line.size() && line[digits].isHighSurrogate()) {
        const QRegularExpressionMatch match = numberedPattern.match(line);
        return match.hasMatch() ? match.capturedLength(0) : 0;
    }
    const bool numbered = digits > 0 && digits + 1 < line.size() && line[digits] == u'.' && line[digits + 1] == u' ';
    return numbered ? digits + 2 : 0;
}

// Gives the number of backticks, which callers keep to know what closes the fence: "````js" gives
// 4. The fence must begin in the first column.
qsizetype fenceOpening(QStringView line)
{
    if (line.size() < 3 || line[0] != u'`' || line[1] != u'`' || line[2] != u'`')
        return 0;
    qsizetype count = 0;
    while (count < line.size() && line[count] == u'`')
        ++count;
    // As in CommonMark, the text after the backticks of a fence holds none.
    return line.sliced(count).contains(u'`') ? 0 : count;
}

// Spaces and tabs may follow the backticks but not precede them. More backticks than the opening
// had also close it, fewer do not, and neither does "```js", because of its text.
bool closesFence(QStringView line, qsizetype ticks)
{
    if (line.isEmpty() || line[0] != u'`')
        return false;
    const QStringView trimmed = trimSpacesAndTabs(line);
    if (trimmed.size() < ticks)
        return false;
    for (QChar c : trimmed) {
        if (c != u'`')
            return false;
    }
    return true;
}

// The single step all fence tracking here is built on. A line that closes a fence gives 0 and is
// never tried as an opening one, otherwise "```" would close a block and open the next at once.
qsizetype fenceAfter(qsizetype open, QStringView line)
{
    if (open > 0)
        return closesFence(line, open) ? 0 : open;
    return fenceOpening(line);
}

QString withoutWrappingFence(const QString &copied)
{
    // A copy that ends where the line after its closing fence begins holds that line break too.
    const bool breakAfter = copied.endsWith(u'\n');
    const QString text = breakAfter ? copied.chopped(1) : copied;
    const qsizetype firstBreak = text.indexOf(u'\n');
    const qsizetype lastBreak = text.lastIndexOf(u'\n');
    if (firstBreak < 0 || fenceOpening(QStringView(text).first(firstBreak)) == 0)
        return copied;
    // The fence stays open up to the last line, which closes it: no line between closes it.
    const qsizetype open = fenceOpening(QStringView(text).first(firstBreak));
    if (!closesFence(QStringView(text).sliced(lastBreak + 1), open))
        return copied;
    // A text of two fence lines alone has a single line break, for which the length below would be
    // -1.
    const QString code = firstBreak == lastBreak ? QString() : text.sliced(firstBreak + 1, lastBreak - firstBreak - 1);
    for (const QStringView line : QStringView(code).split(u'\n')) {
        // A closing fence in between means the copy holds more than one block, or text between
        // blocks, so its outer lines are not one pair and must stay.
        if (closesFence(line, open))
            return copied;
    }
    // The line break set aside above is given back: "```\nx\n```\n" becomes "x\n".
    return breakAfter ? code + u'\n' : code;
}

QString withoutClosedFences(const QString &text)
{
    if (!text.contains(QStringLiteral("```")))
        return text;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    QList<bool> dropped(lines.size(), false);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Code lines are kept and only the two fence lines are dropped. Continuing after the
        // closing line keeps that line, and fence-like lines within the code, from being taken for
        // an opening.
        const qsizetype ticks = fenceOpening(lines[i]);
        if (ticks == 0)
            continue;
        qsizetype close = i + 1;
        while (close < lines.size() && !closesFence(lines[close], ticks))
            ++close;
        if (close == lines.size())
            break; // left open: the rest stays as it is
        dropped[i] = dropped[close] = true;
        i = close;
    }
    QString kept;
    kept.reserve(text.size());
    bool first = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (dropped[i])
            continue;
        // The break goes before each kept line except the first, so dropped lines leave no empty
        // line behind: "```\na\n```\nb" becomes "a\nb".
        if (!std::exchange(first, false))
            kept += u'\n';
        kept += lines[i];
    }
    return kept;
}

bool endsWithClosingFence(QStringView text)
{
    const qsizetype lastBreak = text.lastIndexOf(u'\n');
    if (lastBreak < 0)
        return false;
    // Only the lines above the last are walked. A last line "```" looks the same whether it opens
    // or closes a block, and the state before it tells which.
    const qsizetype open = fenceAfterLines(text, 0, lastBreak, 0);
    return open > 0 && closesFence(text.sliced(lastBreak + 1), open);
}

QList<bool> fencedLines(const QStringList &lines)
{
    QList<bool> fenced(lines.size(), false);
    qsizetype open = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype before = open;
        open = fenceAfter(open, lines[i]);
        // The opening line has 0 before and a count after, the closing line the reverse. Testing
        // both sides marks the fence lines along with the code between them.
        fenced[i] = before > 0 || open > 0;
    }
    return fenced;
}

namespace {

// The kind a line's first character may begin, prefixes tried longest first.
std::optional<LineKind> prefixKind(QStringView line)
{
    // An empty line has no first unit to read. The 0 put in its place leads to the default branch,
    // which finds no number and gives nothing.
    switch (line.isEmpty() ? char16_t(0) : line[0].unicode()) {
    case u'`':
        if (line.startsWith(u"```") && fenceOpening(line) > 0)
            return LineKind::CodeFence;
        return std::nullopt;
    case u'#':
        if (line.startsWith(u"# "))
            return LineKind::Heading1;
        if (line.startsWith(u"## "))
            return LineKind::Heading2;
        if (line.startsWith(u"### "))
            return LineKind::Heading3;
        return std::nullopt;
    case u'-':
        // Tasks have to be tried before the bullet, since "- [ ] " begins with "- " as well.
        if (line.startsWith(u"- [ ] "))
            return LineKind::OpenTask;
        if (line.startsWith(u"- [x] ") || line.startsWith(u"- [X] "))
            return LineKind::DoneTask;
        if (line.startsWith(u"- "))
            return LineKind::Bullet;
        // Rules must match the whole line, so "----" and "--- x" are not rules.
        if (line == u"---")
            return LineKind::Rule;
        return std::nullopt;
    case u'>':
        if (line.startsWith(u"> "))
            return LineKind::Quote;
        return std::nullopt;
    case u'*':
        if (line == u"***")
            return LineKind::Rule;
        return std::nullopt;
    case LineKinds::RuleBar.unicode(): // a line of the rule's drawing alone is the rule the editor draws
        if (std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == LineKinds::RuleBar || c == u' '; }))
            return LineKind::Rule;
        return std::nullopt;
    default:
        if (numberedPrefixLength(line) > 0)
            return LineKind::Numbered;
        return std::nullopt;
    }
}

bool holdsDoubleBrace(QStringView line)
{
    for (qsizetype at = line.indexOf(u'{'); at >= 0 && at + 1 < line.size(); at = line.indexOf(u'{', at + 1)) {
        if (line[at + 1] == u'{')
            return true;
    }
    return false;
}

} // namespace

// A prefix wins over a marker: "- " followed by an image marker is a bullet. Among markers the
// order of these tests decides, not their place in the line, so a video after an image still makes
// the line a video.
LineKind lineKind(QStringView line)
{
    if (const std::optional<LineKind> kind = prefixKind(line))
        return *kind;
    if (holdsDoubleBrace(line)) {
        if (findVideoMarker(line))
            return LineKind::Video;
        if (findImageMarker(line))
            return LineKind::Image;
        if (findAttachmentMarker(line))
            return LineKind::Attachment;
    }
    return LineKind::Text;
}

// Tells how many units to skip to reach the text of the line. Fences and rules have no text after
// a prefix and give 0, like media and plain text.
qsizetype linePrefixLength(QStringView line)
{
    switch (prefixKind(line).value_or(LineKind::Text)) {
    case LineKind::Heading1: return 2;
    case LineKind::Heading2: return 3;
    case LineKind::Heading3: return 4;
    case LineKind::OpenTask:
    case LineKind::DoneTask: return 6;
    case LineKind::Bullet:
    case LineKind::Quote: return 2;
    case LineKind::Numbered: return numberedPrefixLength(line);
    default: return 0;
    }
}

namespace {

// Whether a line after the first begins with "@" (after spaces and tabs).
bool holdsLineOpeningWithAt(QStringView body)
{
    // Walks back from each "@" over spaces and tabs. Reaching a line break proves the case;
    // reaching the text's start does not, since the first line has no task line above to join.
    for (qsizetype at = body.indexOf(u'@'); at >= 0; at = body.indexOf(u'@', at + 1)) {
        qsizetype i = at - 1;
        while (i >= 0 && isSpaceOrTab(body[i]))
            --i;
        if (i >= 0 && body[i] == u'\n')
            return true;
    }
    return false;
}

} // namespace

bool isTaskMarkersLine(QStringView line)
{
    const QStringView trimmed = trimSpacesAndTabs(line);
    // The first character is tested before the pattern, which spares most lines the match.
    return trimmed.startsWith(u'@') && metadataOnlyPattern.match(trimmed).hasMatch();
}

bool joinsTaskLineAbove(QStringView line, QStringView above)
{
    // A task line too long to style is shown as it stands, without pills: no line of markers joins it.
    return isTaskMarkersLine(line) && !LongLineSlices::isLong(above) && startsChecklist(trimSpacesAndTabs(above));
}

QString rejoinTaskMetadataLines(const QString &body)
{
    if (!holdsLineOpeningWithAt(body))
        return body;
    QStringList lines = body.split(u'\n');
    if (lines.size() < 2)
        return body;
    const QList<bool> fenced = body.contains(QStringLiteral("```")) ? fencedLines(lines) : QList<bool>();
    // Going upwards, a removal shifts only lines already handled, so both the index and the fence
    // flags for the lines still to come stay right. Going downwards, the flags would no longer
    // belong to their lines.
    for (qsizetype i = lines.size() - 1; i >= 1; --i) {
        // An empty list stands for a body without any "```". Lines in code, and lines directly
        // below a fence, are not joined.
        if (!fenced.isEmpty() && (fenced[i] || fenced[i - 1]))
            continue;
        if (!joinsTaskLineAbove(lines[i], lines[i - 1]))
            continue;
        lines[i - 1] += u' ' + trimSpacesAndTabs(lines[i]).toString();
        lines.removeAt(i);
    }
    return lines.join(u'\n');
}

namespace {

bool isMediaKind(LineKind kind)
{
    return kind == LineKind::Video || kind == LineKind::Image || kind == LineKind::Attachment;
}

// Where the marker a media line stands for begins, and the marker as written.
std::pair<qsizetype, QString> mediaMarkerIn(QStringView line, LineKind kind)
{
    // The kind must be the one lineKind() gave for this very line. For another kind the finder may
    // return nothing, and its result is used unchecked.
    QString marker;
    if (kind == LineKind::Video)
        marker = findVideoMarker(line)->marker;
    else if (kind == LineKind::Image)
        marker = findImageMarker(line)->marker;
    else
        marker = findAttachmentMarker(line)->marker;
    return {line.indexOf(marker), marker};
}

// Spaces, tabs and carriage returns: what a part of a media line is trimmed of where it was cut off the marker.
bool isCutEdge(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

// Appends the line to lines, each marker it holds (and each part of it between markers) on a line of its own.
void appendWithMediaApart(QStringView line, QStringList &lines)
{
    // Each call takes out one marker and hands the text before and after it to itself, until a
    // part holds none. The parts are always shorter than the line, so this ends. "a", an image
    // marker and "b" on one line give three lines in that order.
    const LineKind kind = lineKind(line);
    if (!isMediaKind(kind) || isPipeRow(line)) {
        // A part that would open a fence keeps the space before it: it would make code of the lines below.
        lines.append(fenceOpening(line) > 0 ? u' ' + line.toString() : line.toString());
        return;
    }
    const auto [at, marker] = mediaMarkerIn(line, kind);
    qsizetype beforeEnd = at;
    while (beforeEnd > 0 && isCutEdge(line[beforeEnd - 1]))
        --beforeEnd;
    qsizetype afterStart = at + marker.size();
    while (afterStart < line.size() && isCutEdge(line[afterStart]))
        ++afterStart;
    // Parts left empty by the trimming are passed over, so no blank lines appear around the
    // marker.
    if (beforeEnd > 0)
        appendWithMediaApart(line.first(beforeEnd), lines);
    lines.append(marker);
    if (afterStart < line.size())
        appendWithMediaApart(line.sliced(afterStart), lines);
}

} // namespace

// The second number is the marker's length, not its end as in markerRanges(). A line that is
// nothing but its marker gives no result, since there is no text to part it from.
std::optional<std::pair<qsizetype, qsizetype>> mediaMarkerAmongText(QStringView line)
{
    if (!line.contains(u"{{") || isPipeRow(line) || LongLineSlices::isLong(line))
        return std::nullopt;
    const LineKind kind = lineKind(line);
    if (!isMediaKind(kind))
        return std::nullopt;
    const auto [at, marker] = mediaMarkerIn(line, kind);
    if (at < 0 || marker.size() == line.size())
        return std::nullopt;
    return std::pair(at, marker.size());
}

QString withMediaOnOwnLines(const QString &body)
{
    if (!holdsDoubleBrace(body))
        return body;
    QString result;
    qsizetype copied = 0;
    forLinesOutsideCode(body, u"{{", [&](qsizetype lineStart, qsizetype lineEnd) {
        const QStringView line = QStringView(body).sliced(lineStart, lineEnd - lineStart);
        const LineKind kind = lineKind(line);
        // These conditions match those of mediaMarkerAmongText(), so both agree on which lines are
        // split. Pipe rows stay whole because breaking one would break its table.
        if (!isMediaKind(kind) || isPipeRow(line) || LongLineSlices::isLong(line))
            return true;
        const auto [at, marker] = mediaMarkerIn(line, kind);
        if (at == 0 && marker.size() == line.size())
            return true;
        QStringList lines;
        appendWithMediaApart(line, lines);
        result += QStringView(body).sliced(copied, lineStart - copied);
        result += lines.join(u'\n');
        copied = lineEnd;
        return true;
    });
    if (copied == 0)
        return body;
    result += QStringView(body).sliced(copied);
    return result;
}

// ---- Tables ----------------------------------------------------------------

bool isPipeRow(QStringView line)
{
    const QStringView trimmed = trimSpacesAndTabs(line);
    // At least three characters are needed, so "| |" is a row and "||" is not. Separator rows pass
    // this test too, hence callers that must tell them apart also ask isTableSeparatorRow().
    return trimmed.size() >= 2 && trimmed.startsWith(u'|') && trimmed.endsWith(u'|') && characterCount(trimmed) >= 3;
}

bool isTableSeparatorRow(QStringView line)
{
    const QStringView trimmed = trimSpacesAndTabs(line);
    if (trimmed.size() < 2 || !trimmed.startsWith(u'|') || !trimmed.endsWith(u'|'))
        return false;
    // One dash is enough, but there must be one: "|-|" separates, "| : |" does not. A backslash is
    // not among the allowed characters, which is what the escaping in tableRow() relies on.
    bool hasDash = false;
    for (QChar c : trimmed.sliced(1, trimmed.size() - 2)) {
        if (c == u'-')
            hasDash = true;
        else if (c != u'|' && c != u':' && c != u' ')
            return false;
    }
    return hasDash;
}

namespace {

// "\|" for every "|" of a cell.
// Appends text to row with its pipes escaped.
void appendEscapedPipes(QString &row, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype pipe = text.indexOf(u'|'); pipe >= 0; pipe = text.indexOf(u'|', from)) {
        row += text.sliced(from, pipe - from);
        row += QStringLiteral("\\|");
        from = pipe + 1;
    }
    row += text.sliced(from);
}

bool isDashCell(QStringView cell)
{
    // An empty cell also passes, so isDashRow() asks separately for a dash somewhere in the row.
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == u'\\')
        ++i;
    for (; i < cell.size(); ++i) {
        if (cell[i] != u'-' && cell[i] != u':' && cell[i] != u' ')
            return false;
    }
    return true;
}

// Every cell empty or made of dashes (after backslashes), and a dash among them:
// written as it stands, such a row would read as a separator row.
bool isDashRow(const QStringList &cells)
{
    bool dash = false;
    for (const QString &cell : cells) {
        if (!isDashCell(cell))
            return false;
        dash = dash || cell.contains(u'-');
    }
    return dash;
}

} // namespace

// Undoes tableRow(). Text before the first bar is dropped, and text after the last one becomes a
// cell only when it is not blank, so a row without its closing bar keeps its last cell.
QStringList tableCells(QStringView row)
{
    QStringList cells;
    // A cell's text is a view into the row, unless an escaped pipe ("\\|")
    // in it makes it a string of its own.
    QString unescaped;
    bool holdsEscape = false;
    qsizetype from = 0; // where the cell's text not yet in unescaped begins
    const auto cellText = [&](qsizetype end) {
        if (!holdsEscape)
            return row.sliced(from, end - from);
        unescaped += row.sliced(from, end - from);
        return QStringView(unescaped);
    };
    bool started = false;
    for (qsizetype i = row.indexOf(u'|'); i >= 0; i = row.indexOf(u'|', i + 1)) {
        // Only the one unit before the bar decides. A cell that itself ends in a backslash is no
        // trouble in rows written by tableRow(), which puts a space before each bar.
        if (i > 0 && row[i - 1] == u'\\') {
            if (!holdsEscape)
                unescaped.truncate(0);
            holdsEscape = true;
            // Copies up to but without the backslash, then adds the bare bar. In "| a\|b | c |"
            // the escaped bar is at 4: " a" and "|" are collected, and the bar at 7 adds "b ",
            // which trims to "a|b".
            unescaped += row.sliced(from, i - 1 - from);
            unescaped += u'|';
            from = i + 1;
            continue;
        }
        if (started)
            cells.append(trimSpacesAndTabs(cellText(i)).toString());
        started = true;
        holdsEscape = false;
        from = i + 1;
    }
    if (started) {
        const QStringView last = trimSpacesAndTabs(cellText(row.size()));
        if (!last.isEmpty())
            cells.append(last.toString());
    }
    // A row of dashes is written with escaped cells; read them back.
    if (isDashRow(cells)) {
        // tableRow() puts a backslash before each non-empty cell of such a row, so it is removed
        // only when all of them have one, and only one from each. A real separator row has none
        // and keeps its cells, which tableAlignments() needs.
        const bool escaped = std::all_of(cells.cbegin(), cells.cend(),
                                         [](const QString &text) { return text.isEmpty() || text.startsWith(u'\\'); });
        if (escaped) {
            for (QString &text : cells) {
                if (!text.isEmpty())
                    text.remove(0, 1);
            }
        }
    }
    return cells;
}

QList<Alignment> tableAlignments(QStringView separatorRow)
{
    QList<Alignment> alignments;
    for (const QString &cell : tableCells(separatorRow)) {
        const bool left = cell.startsWith(u':');
        // The size test keeps a lone ":" from counting at both ends: it reads as left, not centre.
        const bool right = cell.size() > 1 && cell.endsWith(u':');
        alignments.append(left && right ? Alignment::Centre
                              : left    ? Alignment::Left
                              : right   ? Alignment::Right
                                        : Alignment::None);
    }
    return alignments;
}

namespace {

// Whether the task views read the line as a task: after tabs and spaces of any width, a task's mark. Such a line
// holding a tab ("\t- [ ] buy milk", as imported) is a text line here, never a table's row: a row would be written
// with bars around its cells, and the task would be gone from the views.
bool isTaskToTheViews(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && (line[start] == u'\t' || line[start].category() == QChar::Separator_Space))
        ++start;
    return startsChecklist(line.sliced(start));
}

} // namespace

bool isTabRow(QStringView line)
{
    // Lines with a prefix or a media marker keep their own kind, so "- a\tb" stays a bullet. A
    // pipe row holding a tab can pass, which is why callers test for bars first.
    return line.contains(u'\t') && !isBlank(line) && lineKind(line) == LineKind::Text && !isTaskToTheViews(line);
}

QString tabLineAsPipeRow(QStringView line)
{
    QString row = QStringLiteral("| ");
    bool first = true;
    // Empty pieces are kept, so the columns stay in place: "a\t\tb" gives three cells, the middle
    // one empty. Bars in the text are escaped, or they would read as further cells.
    for (QStringView piece : line.split(u'\t')) {
        if (!first)
            row += QStringLiteral(" | ");
        appendEscapedPipes(row, piece);
        first = false;
    }
    return row + QStringLiteral(" |");
}

std::optional<qsizetype> rowCells(QStringView line)
{
    if (isPipeRow(line) && !isTableSeparatorRow(line))
        return tableCells(line).size();
    // Tabs separate cells, so two tabs make three. No value, unlike a count, means that the line
    // is no row.
    return isTabRow(line) ? std::optional(line.count(u'\t') + 1) : std::nullopt;
}

namespace {

template<typename Lines> BodyBlock blockIn(const Lines &lines, qsizetype index)
{
    const QStringView line = lines[index];
    if (const qsizetype ticks = fenceOpening(line)) {
        BodyBlock block{LineKind::CodeFence, 1, {}, {}};
        // A fence without a closing line takes all remaining lines. The count goes up before the
        // test, so the closing line is part of the block.
        for (qsizetype i = index + 1; i < lines.size(); ++i) {
            ++block.lineCount;
            if (closesFence(lines[i], ticks))
                break;
        }
        return block;
    }
    // A separator row begins no table, a tab beside it or not.
    const bool separator = isTableSeparatorRow(line);
    const bool pipeStart = isPipeRow(line) && !separator;
    // A row of bars is a table before it is anything else, even when a cell holds an image marker
    // that would make lineKind() say otherwise.
    const LineKind kind = pipeStart ? LineKind::Table : lineKind(line);
    if (!pipeStart && (kind != LineKind::Text || separator || !isTabRow(line)))
        return BodyBlock{kind, 1, {}, {}};
    // Pipe rows and tab rows that stand together are one table, as the
    // writer writes them: two tables, the lower one's header and separator
    // would be written as rows of the upper one.
    BodyBlock block{LineKind::Table, 0, {}, {}};
    bool aligned = false;
    for (qsizetype i = index; i < lines.size(); ++i) {
        // Tested before isPipeRow(), which separators satisfy as well. Only the first one sets the
        // alignments; later ones add no row but still count as lines, so the caller's index moves
        // past them.
        const bool separator = isTableSeparatorRow(lines[i]);
        if (separator) {
            if (!aligned)
                block.alignments = tableAlignments(lines[i]);
            aligned = true;
        } else if (isPipeRow(lines[i])) {
            block.tableRows.append(QStringView(lines[i]).toString());
        } else if (isTabRow(lines[i])) {
            block.tableRows.append(tabLineAsPipeRow(lines[i]));
        } else {
            break;
        }
        ++block.lineCount;
    }
    return block;
}

} // namespace

BodyBlock blockAt(const QStringList &lines, qsizetype index)
{
    return blockIn(lines, index);
}

BodyBlock blockAt(const QList<QStringView> &lines, qsizetype index)
{
    return blockIn(lines, index);
}

// A cheap and wider test than readsAsTableLine(): it takes any non-blank line with a tab without
// finding its kind. It may say yes to a line that is no table's, but not no to one that is.
bool mayBeTableLine(QStringView line)
{
    return isPipeRow(line) || isTableSeparatorRow(line) || (line.contains(u'\t') && !isBlank(line));
}

bool readsAsTableLine(QStringView line)
{
    return isPipeRow(line) || isTableSeparatorRow(line) || isTabRow(line);
}

std::optional<qsizetype> lastTableLine(const QList<QStringView> &lines, qsizetype index)
{
    // No table goes on into a line from above a line that cannot be a table's.
    qsizetype first = index;
    // Whether a line belongs to a table depends on the lines above it, so the blocks have to be
    // read from a point that no table can cross, not from the line itself.
    while (first > 0 && mayBeTableLine(lines[first - 1]))
        --first;
    for (qsizetype at = first; at <= index;) {
        const BodyBlock block = blockAt(lines, at);
        const qsizetype count = std::max<qsizetype>(1, block.lineCount);
        // This is the block that holds the asked line. Its last line is the answer if it is a
        // table; in another kind of block the line is in no table.
        if (at + count > index)
            return block.kind == LineKind::Table ? std::optional(at + count - 1) : std::nullopt;
        at += count;
    }
    return std::nullopt;
}

qsizetype tableEndAt(QStringView text, qsizetype lineStart)
{
    const auto lineEnd = [text](qsizetype start) {
        const qsizetype end = text.indexOf(u'\n', start);
        return end < 0 ? text.size() : end;
    };
    // "lineStart" must be the start of a line. Most calls can end here, before the text above has
    // to be walked for fences; -1 stands for no table.
    if (!mayBeTableLine(text.sliced(lineStart, lineEnd(lineStart) - lineStart)))
        return -1;
    // The lines that may be the table's, around the line.
    qsizetype first = lineStart;
    while (first > 0) {
        // The unit at first - 1 is the break ending the line above. If that is offset 0 the line
        // above is empty, and first - 2 would be -1, which makes the search begin at the text's
        // end.
        const qsizetype previous = first - 1 == 0 ? 0 : text.lastIndexOf(u'\n', first - 2) + 1;
        if (!mayBeTableLine(text.sliced(previous, first - 1 - previous)))
            break;
        first = previous;
    }
    if (fenceAfterLines(text, 0, first, 0) != 0)
        return -1;
    QList<QStringView> lines;
    qsizetype index = -1;
    for (qsizetype at = first;;) {
        const qsizetype end = lineEnd(at);
        const QStringView line = text.sliced(at, end - at);
        // Lines up to the asked one have passed the test already, so only those below it can end
        // the run.
        if (at > lineStart && !mayBeTableLine(line))
            break;
        if (at == lineStart)
            index = lines.size();
        lines.append(line);
        if (end == text.size())
            break;
        at = end + 1;
    }
    const std::optional<qsizetype> last = lastTableLine(lines, index);
    // The collected lines are views into the text, so the distance between the pointers is the
    // line's offset. Were they copies, it would mean nothing. For "a\tb\nc" asked at 0 the result
    // is 3.
    return last ? qsizetype(lines[*last].data() - text.data()) + lines[*last].size() : -1;
}

QList<LineKind> classifyBody(const QString &body)
{
    // The kinds are numbered by the lines after rejoining. If a line of markers was joined to its
    // task, the list is shorter than the body's own line count.
    const QStringList lines = rejoinTaskMetadataLines(body).split(u'\n');
    QList<LineKind> kinds;
    kinds.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size();) {
        const BodyBlock block = blockAt(lines, i);
        // A block gives its kind once per line, so rows, separators and lines of code each get an
        // entry. Its count is at least 1, which keeps the outer loop moving.
        for (qsizetype n = 0; n < block.lineCount; ++n)
            kinds.append(block.kind);
        i += block.lineCount;
    }
    return kinds;
}

// ---- Task lines --------------------------------------------------------------

bool isTaskTitleEdge(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == QChar::Nbsp;
}

QStringView trimmedTaskTitle(QStringView title)
{
    return trimmedOf(title, isTaskTitleEdge);
}

// Expects the text after the checkbox. The first marker of each sort that stands outside code and
// links is taken out; further ones stay in the title. "milk @p(high) @due(2024-05-01)" gives
// "high", that date and "milk".
TaskLineMetadata TaskLineMetadata::parse(const QString &text, TrimSet trim)
{
    TaskLineMetadata metadata;
    QString rest = text;
    if (rest.contains(u'@')) {
        if (const auto priority = firstOutsideCode(findPriorityMarker, rest)) {
            metadata.priority = rest.sliced(priority->valueStart, priority->valueEnd - priority->valueStart);
            rest.remove(priority->start, priority->end - priority->start);
        }
        // Searched in the text as it stands after the priority was removed, so these offsets fit
        // "rest" and not the text passed in.
        if (const auto due = firstOutsideCode(findDueMarker, rest)) {
            metadata.dueDate = rest.sliced(due->valueStart, due->valueEnd - due->valueStart);
            rest.remove(due->start, due->end - due->start);
        }
    }
    metadata.title = trim == TrimSet::SpacesAndTabs ? trimSpacesAndTabs(rest).toString() : rest.trimmed();
    return metadata;
}

QList<std::pair<qsizetype, qsizetype>> markerRanges(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    if (!text.contains(u'@'))
        return ranges;
    for (const auto find : {findPriorityMarker, findDueMarker}) {
        for (auto match = find(text, 0); match; match = find(text, match->end))
            ranges.append({match->start, match->end});
    }
    // The two finders run one after the other, so without sorting all priorities would come before
    // all due dates, whatever their place in the text.
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

QList<std::pair<qsizetype, qsizetype>> markerRangesOutsideCode(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges = markerRanges(text);
    if (ranges.isEmpty())
        return ranges;
    const auto literal = literalRanges(text);
    // The same overlap test as in firstOutsideCode(), so that the markers given here are those
    // parse() would consider.
    ranges.removeIf([&](const std::pair<qsizetype, qsizetype> &marker) {
        return std::any_of(literal.cbegin(), literal.cend(), [&](const auto &range) {
            return marker.first < range.second && marker.second > range.first;
        });
    });
    return ranges;
}

namespace {

QString composedTaskLine(bool isChecked, const QString &title, const QString &priority,
                         const std::optional<QString> &dueDate)
{
    QString line;
    line.reserve(6 + title.size() + 5 + priority.size() + 8 + (dueDate ? dueDate->size() : 0));
    line += isChecked ? u"- [x] " : u"- [ ] ";
    line += title;
    if (priority != u"none") {
        line += u" @p(";
        line += priority;
        line += u')';
    }
    // "__none__" means no date, just as an absent value does, and "none" means no priority.
    // Neither is written out.
    if (dueDate && *dueDate != u"__none__") {
        line += u" @due(";
        line += *dueDate;
        line += u')';
    }
    return line;
}

} // namespace

QString taskLine(bool isChecked, const QString &title, const QString &priority, const std::optional<QString> &dueDate)
{
    QString line = composedTaskLine(isChecked, title, priority, dueDate);
    const std::optional<QString> date = dueDate && *dueDate != u"__none__" ? dueDate : std::nullopt;
    // With no marker to write, or no link opening in the title, nothing can swallow a marker, and
    // the costlier reading back is spared.
    if ((priority == u"none" && !date) || !title.contains(u"]("))
        return line;
    const auto readsBack = [&](const QString &written) {
        // The first 6 units are the checkbox prefix, which parse() does not expect.
        const TaskLineMetadata read = TaskLineMetadata::parse(written.mid(6));
        return read.priority == priority && read.dueDate == date;
    };
    // A link's opening in the title ("[tea](" typed so far) would take the markers after it for its address: its
    // parenthesis is escaped, so that they stay the task's.
    QString escaped = title;
    // Starts with the last opening, the one nearest to the markers, and goes left only while the
    // line still reads back wrongly, so no more is escaped than needed. Inserting to the right
    // leaves the offsets still to be searched unchanged.
    for (qsizetype at = escaped.lastIndexOf(u"]("); at >= 0 && !readsBack(line);
         at = at > 0 ? escaped.lastIndexOf(u"](", at - 1) : -1) {
        if (at > 0 && escaped[at - 1] == u'\\')
            continue;
        // The backslash goes between the bracket and the parenthesis: "[tea](" becomes "[tea]\(".
        escaped.insert(at + 1, u'\\');
        line = composedTaskLine(isChecked, escaped, priority, dueDate);
    }
    // If no escaping made the markers readable, the title is written as given instead of with
    // backslashes that achieve nothing.
    return readsBack(line) ? line : composedTaskLine(isChecked, title, priority, dueDate);
}

// ---- Markers -------------------------------------------------------------------

std::optional<VideoMarker> findVideoMarker(QStringView line)
{
    if (!line.contains(u"{{youtube:"))
        return std::nullopt;
    const QRegularExpressionMatch match = videoPattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return VideoMarker{match.captured(0), match.captured(1), match.captured(2)};
}

std::optional<MediaMarker> findImageMarker(QStringView line)
{
    return findUuidMarker(line, imagePattern, u"{{img:");
}

std::optional<MediaMarker> findAttachmentMarker(QStringView line)
{
    return findUuidMarker(line, attachmentPattern, u"{{attachment:");
}

// Takes only the form of 36 units with hyphens at 8, 13, 18 and 23, in either case.
// QUuid::fromString() alone is more lenient, for example about braces.
std::optional<QUuid> parseStrictUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? text[i] != u'-' : !isHex(text[i]))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    // A null id is also how fromString() reports failure, so it is accepted only when the text
    // spells out that id itself.
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

QString uuidText(const QUuid &id)
{
    // QUuid writes lower case. Upper case is the one form used in markers, so the same id always
    // gives the same text.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString videoMarker(const QString &videoId, const QString &title)
{
    return QStringLiteral("{{youtube:") + videoId + u'|' + title + QStringLiteral("}}");
}

QString imageMarker(const QUuid &id)
{
    return QStringLiteral("{{img:") + uuidText(id) + QStringLiteral("}}");
}

QString attachmentMarker(const QUuid &id)
{
    return QStringLiteral("{{attachment:") + uuidText(id) + QStringLiteral("}}");
}

// ---- Normal form of single constructs -------------------------------------------

QString tableRow(const QStringList &cells)
{
    // A row such as "---" and "" would read back as a separator and vanish from the table. A
    // backslash before each non-empty cell prevents that, and tableCells() takes it off again.
    const bool dashes = isDashRow(cells);
    qsizetype length = 2;
    for (const QString &cell : cells)
        length += cell.size() + 4;
    QString row;
    row.reserve(length);
    row += QStringLiteral("| ");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += QStringLiteral(" | ");
        // Cells of such a row consist of backslashes, dashes, colons and spaces, so they hold no
        // bars and need no other escaping.
        if (dashes && !cells[i].isEmpty()) {
            row += u'\\';
            row += cells[i];
        } else {
            appendEscapedPipes(row, cells[i]);
        }
    }
    row += QStringLiteral(" |");
    return row;
}

QString tableSeparator(qsizetype columns, const QList<Alignment> &alignments)
{
    QStringList dashes;
    for (qsizetype i = 0; i < columns; ++i) {
        // A list shorter than the table is filled up with no alignment: three columns with only
        // Left given make "| :--- | --- | --- |". Alignments beyond the last column are ignored.
        switch (alignments.value(i, Alignment::None)) {
        case Alignment::None: dashes.append(QStringLiteral("---")); break;
        case Alignment::Left: dashes.append(QStringLiteral(":---")); break;
        case Alignment::Right: dashes.append(QStringLiteral("---:")); break;
        case Alignment::Centre: dashes.append(QStringLiteral(":---:")); break;
        }
    }
    return QStringLiteral("| ") + dashes.join(QStringLiteral(" | ")) + QStringLiteral(" |");
}

} // namespace NoteBodyFormat
