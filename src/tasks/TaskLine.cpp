#include "TaskLine.h"

#include "editor/InlineMarkup.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

namespace TaskLine {

namespace {

constexpr qsizetype kMarkLength = 6;
constexpr QStringView kOpenMark = u"- [ ] ";
constexpr QStringView kDoneMark = u"- [x] ";
constexpr QStringView kDoneMarkUpper = u"- [X] ";
// In the order of TaskPriority.
constexpr QStringView kPriorityMarkers[] = {u"@p(high)", u"@p(medium)", u"@p(low)", u"@p(none)"};
static_assert(std::size(kPriorityMarkers) == allTaskPriorities.size());
constexpr QStringView kDueDateOpening = u"@due(";

// Tab and the Unicode space separators; ASCII is decided without a table look-up.
bool isBlank(QChar c)
{
    if (c.unicode() < 0x80)
        return c == u' ' || c == u'\t';
    return c.category() == QChar::Separator_Space;
}

// Whether text holds needle at pos; needles here are a few characters long.
bool holdsAt(QStringView text, qsizetype pos, QStringView needle)
{
    if (pos < 0 || text.size() - pos < needle.size())
        return false;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (text[pos + i] != needle[i])
            return false;
    }
    return true;
}

// The code spans of a text, found when first asked for: a marker or a mark
// there is the code's text, as the editor reads it. Most texts hold no
// backtick and cost one look for it.
class CodeSpans
{
public:
    explicit CodeSpans(QStringView text) : m_text(text) {}

    // Whether any of the length characters from start lies in a code span.
    bool cover(qsizetype start, qsizetype length)
    {
        if (!m_found) {
            m_found = true;
            if (findChar(m_text, u'`') >= 0)
                m_spans = InlineMarkup::codeSpanRanges(m_text);
        }
        return std::any_of(m_spans.cbegin(), m_spans.cend(), [&](const std::pair<qsizetype, qsizetype> &span) {
            return start < span.second && start + length > span.first;
        });
    }

private:
    QStringView m_text;
    bool m_found = false;
    QList<std::pair<qsizetype, qsizetype>> m_spans;
};

// Whether a new user-perceived character begins at pos (pos > 0). Nothing
// below U+0300 continues the character before it, which keeps the common
// case free of the boundary finder.
bool beginsCharacter(QStringView text, qsizetype pos)
{
    if (text.at(pos).unicode() < 0x300)
        return true;
    // A grapheme break between two characters depends on those two alone.
    const QStringView pair = text.sliced(pos - 1, qMin<qsizetype>(text.size() - pos + 1, 3));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, pair);
    finder.setPosition(1);
    return finder.isAtBoundary();
}

// The end of the decimal digit (any script, surrogate pairs included) at
// pos, or -1. A negative pos passes through, so that steps can be chained.
qsizetype skipDigit(QStringView text, qsizetype pos)
{
    if (pos < 0 || pos >= text.size())
        return -1;
    const QChar c = text.at(pos);
    if (c.isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate())
        return QChar::isDigit(QChar::surrogateToUcs4(c, text.at(pos + 1))) ? pos + 2 : -1;
    return c.isDigit() ? pos + 1 : -1;
}

qsizetype skipDigits(QStringView text, qsizetype pos, int count)
{
    for (int i = 0; i < count; ++i)
        pos = skipDigit(text, pos);
    return pos;
}

qsizetype skipChar(QStringView text, qsizetype pos, QChar expected)
{
    if (pos < 0 || pos >= text.size() || text.at(pos) != expected)
        return -1;
    return pos + 1;
}

// The ASCII number at text[from, from + count), or -1.
int asciiNumber(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// Copies text to out (which may be text itself) without any occurrence of
// needle, found left to right without overlaps, that keeps(at) does not keep;
// what the removal joins together is not looked at again. Returns the length
// written.
template<class Keeps> qsizetype removeAll(QStringView text, QStringView needle, QChar *out, Keeps keeps)
{
    qsizetype size = 0;
    for (qsizetype in = 0; in < text.size();) {
        if (holdsAt(text, in, needle) && !keeps(in)) {
            in += needle.size();
            continue;
        }
        out[size++] = text[in++];
    }
    return size;
}

QStringView priorityMarker(TaskPriority priority)
{
    return kPriorityMarkers[int(priority)];
}

// Writes the title of a task text into out, which has room for the whole
// text, and returns where in out the trimmed title stands.
Range composeTitle(QStringView text, const Markers &markers, QChar *out)
{
    qsizetype size = 0;
    const Range cut = markers.dueDateMarker.value_or(Range{text.size(), 0});
    for (QStringView piece : {text.first(cut.start), text.sliced(cut.start + cut.length)}) {
        std::copy(piece.begin(), piece.end(), out + size);
        size += piece.size();
    }
    if (markers.hasPriorityMarker) {
        // A copy of the marker in a code span stays; out holds the text without the cut.
        const QStringView marker = priorityMarker(markers.priority);
        CodeSpans code(text);
        const auto inCode = [&](qsizetype at) {
            for (qsizetype i = at; i < at + marker.size(); ++i) {
                if (code.cover(i < cut.start ? i : i + cut.length, 1))
                    return true;
            }
            return false;
        };
        size = removeAll(QStringView(out, size), marker, out, inCode);
    }
    const QStringView kept = trimmed(QStringView(out, size));
    return Range{kept.data() - out, kept.size()};
}

// The line without the first match, trimmed, with the new marker appended.
QString rewriteMarker(QStringView line, std::optional<Range> old, const QString &marker)
{
    QString rest = line.toString();
    if (old)
        rest.remove(old->start, old->length);
    QString result = trimmed(rest).toString();
    if (!marker.isEmpty())
        result += u' ' + marker;
    return result;
}

} // namespace

QStringView trimmed(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}

std::optional<Mark> readMark(QStringView line)
{
    // Most lines are no task: look at the first non-blank character before
    // trimming the end.
    qsizetype start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    if (line.size() - start <= kMarkLength || line[start] != u'-')
        return std::nullopt;
    const QStringView t = trimmed(line.sliced(start));
    bool completed = false;
    if (holdsAt(t, 0, kDoneMark) || holdsAt(t, 0, kDoneMarkUpper))
        completed = true;
    else if (!holdsAt(t, 0, kOpenMark))
        return std::nullopt;
    if (t.size() > kMarkLength && !beginsCharacter(t, kMarkLength))
        return std::nullopt;
    return Mark{completed, t.sliced(kMarkLength)};
}

std::optional<PriorityMarker> findPriorityMarker(QStringView text)
{
    CodeSpans code(text);
    for (qsizetype at = findChar(text, u'@'); at >= 0; at = findChar(text, u'@', at + 1)) {
        for (TaskPriority priority : allTaskPriorities) {
            const QStringView marker = priorityMarker(priority);
            if (holdsAt(text, at, marker) && !code.cover(at, marker.size()))
                return PriorityMarker{{at, marker.size()}, priority};
        }
    }
    return std::nullopt;
}

std::optional<DueDateMarker> findDueDateMarker(QStringView text)
{
    CodeSpans code(text);
    for (qsizetype at = findChar(text, u'@'); at >= 0; at = findChar(text, u'@', at + 1)) {
        if (!holdsAt(text, at, kDueDateOpening))
            continue;
        const qsizetype dateStart = at + kDueDateOpening.size();
        qsizetype pos = skipDigits(text, dateStart, 4);
        pos = skipChar(text, pos, u'-');
        pos = skipDigits(text, pos, 2);
        pos = skipChar(text, pos, u'-');
        pos = skipDigits(text, pos, 2);
        const qsizetype dateEnd = pos;
        pos = skipChar(text, pos, u')');
        if (pos >= 0 && !code.cover(at, pos - at))
            return DueDateMarker{{at, pos - at}, text.sliced(dateStart, dateEnd - dateStart)};
    }
    return std::nullopt;
}

std::optional<QDate> readDate(QStringView text)
{
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    const int year = asciiNumber(text, 0, 4);
    const int month = asciiNumber(text, 5, 2);
    const int day = asciiNumber(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

Markers readMarkers(QStringView text)
{
    Markers markers;
    if (findChar(text, u'@') < 0)
        return markers;
    if (const auto due = findDueDateMarker(text)) {
        markers.dueDateMarker = due->range;
        markers.dueDay = readDate(due->dateText);
    }
    if (const auto marker = findPriorityMarker(text)) {
        markers.priority = marker->priority;
        markers.hasPriorityMarker = true;
    }
    return markers;
}

bool hasTitle(QStringView text, const Markers &markers)
{
    // Every marker begins with "@": a text that begins with anything else
    // keeps its first character.
    const QStringView kept = trimmed(text);
    if (kept.isEmpty() || kept.front() != u'@' || (!markers.dueDateMarker && !markers.hasPriorityMarker))
        return !kept.isEmpty();
    QVarLengthArray<QChar, 256> buffer(text.size());
    return composeTitle(text, markers, buffer.data()).length > 0;
}

QString title(QStringView text, const Markers &markers)
{
    if (!markers.dueDateMarker && !markers.hasPriorityMarker)
        return trimmed(text).toString();
    QString result(text.size(), Qt::Uninitialized);
    const Range kept = composeTitle(text, markers, result.data());
    result.truncate(kept.start + kept.length);
    result.remove(0, kept.start);
    return result;
}

QString formatDate(QDate date)
{
    return QLocale::c().toString(date, u"yyyy-MM-dd");
}

QString withCompletion(QString line, bool completed)
{
    const QString original = line; // the spans are read from it while line changes
    CodeSpans code(original);
    // The marks are all as long, so no replacement moves another mark or a code span.
    const auto replace = [&](QStringView from, QStringView to) {
        for (qsizetype at = line.indexOf(from); at >= 0; at = line.indexOf(from, at + from.size())) {
            if (!code.cover(at, from.size()))
                line.replace(at, from.size(), to.data(), to.size());
        }
    };
    if (completed) {
        replace(kOpenMark, kDoneMark);
        return line;
    }
    replace(kDoneMark, kOpenMark);
    replace(kDoneMarkUpper, kOpenMark);
    return line;
}

QString withPriority(QStringView line, TaskPriority priority)
{
    const auto old = findPriorityMarker(line);
    const QString marker = priority == TaskPriority::None ? QString() : priorityMarker(priority).toString();
    return rewriteMarker(line, old ? std::optional(old->range) : std::nullopt, marker);
}

QString withDueDate(QStringView line, std::optional<QDate> day)
{
    const auto old = findDueDateMarker(line);
    const QString marker = day ? QStringLiteral("@due(%1)").arg(formatDate(*day)) : QString();
    return rewriteMarker(line, old ? std::optional(old->range) : std::nullopt, marker);
}

} // namespace TaskLine
