#include "NoteMarkdownPaste.h"

#include "BodyLineMap.h"
#include "ClipboardPaste.h"
#include "DrawnTableLine.h"
#include "EditorAttributes.h"
#include "EditorText.h"
#include "FenceStates.h"
#include "InlineMarkup.h"
#include "LineKinds.h"
#include "LongLinePaste.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"
#include "NotesMarkdownWriter.h"
#include "SelectionMarkdown.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "commands/TaskPills.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

// A line read with the lines around it: a table's row or separator, a line of a fenced code block (shown in
// pieces too: its fence holds the lines after it). A line shown in pieces that reads as a table's row is the row
// of a table too large to draw: rows pasted beside it are that table's, shown as they stand with it.
bool readWithNeighbours(const QTextBlock &block)
{
    return block.isValid() && (LineKinds::isCode(block) || LongLinePaste::mayBeTableLine(block));
}

// The last line below last whose reading the lines' fences change: a fence they leave open makes code of the
// lines below, up to the fence that closes it, and lines below shown as code that their fences no longer hold
// turn text. Invalid when none.
QTextBlock lastLineTurned(const QString &lines, const QTextBlock &last)
{
    qsizetype open = 0;
    for (const QStringView line : QStringView(lines).split(u'\n'))
        open = NoteBodyFormat::fenceAfter(open, line);
    QTextBlock turned;
    for (QTextBlock below = last.next(); below.isValid() && (open != 0 || LineKinds::isCode(below));
         below = below.next()) {
        if (!LongLineSlices::continuesLine(below))
            open = NoteBodyFormat::fenceAfter(open, NotesMarkdownWriter::markdownLine(below));
        turned = below;
    }
    return turned;
}

// The lines of blocks from..to (both included), each as written on its own: the rows of a table as they
// stand, so that a part of a table is not made a table of its own. The pieces of a long line are one line.
QString linesWrittenAlone(QTextBlock from, const QTextBlock &to)
{
    QStringList lines;
    for (; from.isValid(); from = from.next()) {
        if (LongLineSlices::continuesLine(from) && !lines.isEmpty())
            lines.last() += NotesMarkdownWriter::markdownLine(from);
        else
            lines << NotesMarkdownWriter::markdownLine(from);
        if (from == to)
            break;
    }
    return lines.join(u'\n');
}

// A character of the private-use area that the text does not hold, nor is one of taken.
std::optional<QChar> markNotIn(QStringView text, std::initializer_list<QChar> taken = {})
{
    for (char16_t c = 0xE000; c <= 0xF8FF; ++c) {
        if (!text.contains(QChar(c)) && std::find(taken.begin(), taken.end(), QChar(c)) == taken.end())
            return QChar(c);
    }
    return std::nullopt;
}

// Two characters of the private-use area that the text does not hold.
std::optional<std::pair<QChar, QChar>> twoMarks(QStringView text)
{
    const std::optional<QChar> first = markNotIn(text);
    const std::optional<QChar> second = first ? markNotIn(text, {*first}) : std::nullopt;
    if (!second)
        return std::nullopt;
    return std::pair(*first, *second);
}

QStringView firstLineOf(QStringView text)
{
    const qsizetype lineBreak = text.indexOf(u'\n');
    return lineBreak < 0 ? text : text.first(lineBreak);
}

QStringView lastLineOf(QStringView text)
{
    return text.sliced(text.lastIndexOf(u'\n') + 1);
}

// Whether the rest of a line after the caret goes on a line of its own once the note reads the line joined: it
// begins with a picture's, a file's or a video's marker, which goes below the words before the caret, or the
// words before the caret end in such a marker, which the rest goes below.
bool restGoesApart(const QString &beforeCaret, QStringView rest)
{
    if (beforeCaret.isEmpty() || rest.isEmpty())
        return false;
    const auto marker = NoteBodyFormat::mediaMarkerAmongText(QString(beforeCaret + rest.toString()));
    return marker && (marker->first >= beforeCaret.size() || marker->first + marker->second == beforeCaret.size());
}

// Whether the two sides meet in a character of inline marks that each side, read alone, shows as text ("a*" and
// "*b" of "a**b"): a mark between them would make the two a pair of marks around it.
bool meetInLiteralMarks(const QString &left, const QString &right)
{
    const QChar c = left.back();
    if (right.front() != c || !QStringView(u"*_~`").contains(c))
        return false;
    NotesMarkdownReader reader(NotesMarkdownReader::Context{18, nullptr, {}, false});
    return reader.renderLine(left).text().endsWith(c) && reader.renderLine(right).text().startsWith(c);
}

bool isTask(QStringView line)
{
    const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(line);
    return kind == NoteBodyFormat::LineKind::OpenTask || kind == NoteBodyFormat::LineKind::DoneTask;
}

bool isMediaLine(QStringView line)
{
    const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(line);
    return kind == NoteBodyFormat::LineKind::Video || kind == NoteBodyFormat::LineKind::Image
        || kind == NoteBodyFormat::LineKind::Attachment;
}

// Whether the rest of a line after what meets it (left) is the end of the line's text, nothing but white space
// and a task's markers, and left ends in white space (a carriage return at a task title's end): the reader trims
// that white space where the writer does, and a mark between the two would keep it on the screen.
bool endsInTrimmedSpace(QStringView left, QStringView rest)
{
    if (left.isEmpty() || !NoteBodyFormat::isTaskTitleEdge(left.back()))
        return false;
    QString text = rest.toString();
    const QList<std::pair<qsizetype, qsizetype>> markers = NoteBodyFormat::markerRangesOutsideCode(text);
    for (auto marker = markers.crbegin(); marker != markers.crend(); ++marker)
        text.remove(marker->first, marker->second - marker->first);
    return NoteBodyFormat::trimmedTaskTitle(text).isEmpty();
}

// Whether a mark may stand where a part of a line meets the pasted text: both sides hold characters (a mark
// at a line's edge would change what the line is), the line is no table row, whose cells are drawn to the
// width of what they hold (a heading holding a tab is a heading), and the mark splits no run of literal marks.
// Beside a media marker the text goes onto a line of its own when read, and begins that line as it is; a task's
// title holds the marker as its characters, where a mark may stand beside it. Nor
// does a mark stand inside the prefix that makes the line what it is ("#" and " tea" make a heading).
bool markFits(QStringView left, QStringView right)
{
    if (left.isEmpty() || right.isEmpty())
        return false;
    const QString line = left.toString() + right.toString();
    if ((isMediaLine(left) || isMediaLine(right)) && !isTask(line))
        return false;
    const QString marked = QString(line).insert(left.size(), QChar(0xE000));
    if (NoteBodyFormat::lineKind(line) != NoteBodyFormat::lineKind(marked))
        return false;
    // Nor where the note reads the mark as none of the line's characters (in a link's address, "[tea](" before
    // " @p(medium)"): it could not be found and taken out again.
    NotesMarkdownReader reader(NotesMarkdownReader::Context{18, nullptr, {}, false});
    if (!reader.renderLine(marked).text().contains(QChar(0xE000)))
        return false;
    // A line that may be a table's and is no other construct by its own text is a table's row.
    const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(line);
    if (NoteBodyFormat::mayBeTableLine(line) && kind == NoteBodyFormat::LineKind::Text)
        return false;
    // Nor at a task title's edge that holds a line break or a no-break space: the note trims the title of them
    // there, and a mark between them and the title would keep them shown inside it.
    if (kind == NoteBodyFormat::LineKind::OpenTask || kind == NoteBodyFormat::LineKind::DoneTask) {
        constexpr qsizetype TaskPrefix = 6; // "- [ ] "
        QString rest = right.toString();
        const QList<std::pair<qsizetype, qsizetype>> markers = NoteBodyFormat::markerRangesOutsideCode(rest);
        for (auto marker = markers.crbegin(); marker != markers.crend(); ++marker)
            rest.remove(marker->first, marker->second - marker->first);
        const qsizetype prefix = std::min(TaskPrefix, left.size());
        const QString title = left.sliced(prefix).toString() + rest;
        qsizetype start = 0;
        while (start < title.size() && NoteBodyFormat::isTaskTitleEdge(title[start]))
            ++start;
        qsizetype end = title.size();
        while (end > start && NoteBodyFormat::isTaskTitleEdge(title[end - 1]))
            --end;
        const qsizetype mark = left.size() - prefix; // where the mark stands in the title
        const auto holdsBreak = [&title](qsizetype from, qsizetype to) {
            const QStringView edge = QStringView(title).sliced(from, to - from);
            return edge.contains(u'\r') || edge.contains(QChar::Nbsp);
        };
        if ((mark <= start && holdsBreak(0, start)) || (mark >= end && holdsBreak(end, title.size())))
            return false;
    }
    return !meetInLiteralMarks(left.toString(), right.toString());
}

// Where two parts of a table's row meet (line: the row they make), each written with its own marks, a style that
// goes on across the meeting is not closed and opened again there: no mark may keep the parts apart in a row
// (markFits), and a cell reads "**tea****van**" as text. The marks closing the left part (after its words) and
// opening the right one (before its words) go where they mirror each other ("~~**" and "**~~").
void continueStylesInRow(QString &left, QString &right, QStringView line)
{
    if (!NoteBodyFormat::mayBeTableLine(line) || NoteBodyFormat::lineKind(line) != NoteBodyFormat::LineKind::Text)
        return;
    const auto isMark = [](QChar c) { return c == u'*' || c == u'_' || c == u'~'; };
    qsizetype closing = 0;
    while (closing < left.size() && isMark(left[left.size() - 1 - closing]))
        ++closing;
    qsizetype opening = 0;
    while (opening < right.size() && isMark(right[opening]))
        ++opening;
    if (closing == 0 || closing != opening || closing == left.size() || opening == right.size())
        return;
    const QChar before = left[left.size() - 1 - closing];
    const QChar after = right[opening];
    QString mirrored = right.first(opening);
    std::reverse(mirrored.begin(), mirrored.end());
    if (before.isSpace() || before == u'\\' || after.isSpace() || !left.endsWith(mirrored))
        return;
    left.chop(closing);
    right.remove(0, opening);
}

// The pasted text with the task markers of its last line written as code, so that they stay text: that line
// goes on the line of markers that come after it (rest), which are the line's own. A marker of a kind the line
// holds none of (a date pasted onto a task without one, a pill cut and pasted back onto its task) is the task's.
QString markersAsText(const QString &markdown, const QString &rest)
{
    const auto kindOf = [](QStringView marker) { return marker.startsWith(u"@p(") ? u'p' : u'd'; };
    QString ownKinds;
    for (const auto &[from, to] : NoteBodyFormat::markerRangesOutsideCode(rest))
        ownKinds += kindOf(QStringView(rest).sliced(from, to - from));
    const qsizetype lastStart = markdown.lastIndexOf(u'\n') + 1;
    const QList<std::pair<qsizetype, qsizetype>> markers =
        NoteBodyFormat::markerRangesOutsideCode(markdown.sliced(lastStart));
    QString text = markdown;
    for (auto marker = markers.crbegin(); marker != markers.crend(); ++marker) {
        if (!ownKinds.contains(kindOf(QStringView(markdown).sliced(lastStart + marker->first))))
            continue;
        text.insert(lastStart + marker->second, u'`');
        text.insert(lastStart + marker->first, u'`');
    }
    return text;
}

// The number of lines the reader makes of the text's lines: it may add lines (the separator under a table's header
// that has none) or join one to the line above (a task's markers alone on a line). Counted, for a long text, from
// its line breaks.
constexpr qsizetype ReadUpTo = 64 * 1024;

qsizetype linesRead(const QString &text, bool byLineBreaks = false)
{
    if (byLineBreaks || text.size() > ReadUpTo)
        return text.count(u'\n') + 1;
    NotesMarkdownReader reader(NotesMarkdownReader::Context{18, nullptr, {}, false});
    const QList<StyledLine> lines = reader.styledLines(text);
    return std::count_if(lines.cbegin(), lines.cend(), [](const StyledLine &line) { return !line.continuesLine; });
}

// The number of the line that the text's last line is, read from the text's first.
qsizetype linesReadBefore(const QString &text, bool byLineBreaks = false)
{
    return linesRead(text, byLineBreaks) - 1;
}

// Takes the task markers out of a line's rest, each with the space before it: " @p(high) @due(2026-01-05)".
QString takeMarkers(QString &rest)
{
    const QList<std::pair<qsizetype, qsizetype>> markers = NoteBodyFormat::markerRangesOutsideCode(rest);
    QString taken;
    for (auto marker = markers.crbegin(); marker != markers.crend(); ++marker) {
        const qsizetype from = marker->first > 0 && rest[marker->first - 1] == u' ' ? marker->first - 1 : marker->first;
        taken.prepend(u' ' + rest.sliced(marker->first, marker->second - marker->first));
        rest.remove(from, marker->second - from);
    }
    return taken;
}

// Markers of a task line that give way to those the pasted text's first line brings stay in the note: text of the
// title there, before the pasted markers, their parentheses escaped as the title writes them.
void keepAsTitleText(QString &markdown, const QString &priority, const std::optional<QString> &dueDate)
{
    if (priority == u"none" && !dueDate)
        return;
    QString text = NoteBodyFormat::taskLine(false, QString(), priority, dueDate).sliced(7) + u' ';
    text.replace(u'(', QStringLiteral("\\("));
    const QList<std::pair<qsizetype, qsizetype>> markers =
        NoteBodyFormat::markerRangesOutsideCode(firstLineOf(markdown).toString());
    if (!markers.isEmpty())
        markdown.insert(markers.constFirst().first, text);
}

// Lines pasted into a line that end with a task bringing markers of its own: that task keeps them, written after
// the rest of the line it goes on. A task line's own markers stay the first task's, going on its line, where those
// the first pasted line brings of their kind take their place: the line's own stay there as its title's text. What
// goes on the first line is given back; the pasted last line and the rest are written so.
QString markersOfTwoTasks(QString &markdown, const QString &before, QString &rest)
{
    const qsizetype lastStart = markdown.lastIndexOf(u'\n') + 1;
    const qsizetype restBreak = rest.indexOf(u'\n');
    QString lastLine = markdown.sliced(lastStart);
    QString restOfLine = restBreak < 0 ? rest : rest.first(restBreak);
    const bool restHasMarkers = !NoteBodyFormat::markerRangesOutsideCode(restOfLine).isEmpty();
    if (lastStart == 0 || !isTask(lastLine) || NoteBodyFormat::markerRangesOutsideCode(lastLine).isEmpty()
        || NoteBodyFormat::trimSpacesAndTabs(restOfLine).isEmpty() || (restHasMarkers && !isTask(lastLineOf(before))))
        return {};
    const QString brought = takeMarkers(lastLine);
    const NoteBodyFormat::TaskLineMetadata own = restHasMarkers
        ? NoteBodyFormat::TaskLineMetadata::parse(takeMarkers(restOfLine))
        : NoteBodyFormat::TaskLineMetadata{};
    const NoteBodyFormat::TaskLineMetadata first =
        NoteBodyFormat::TaskLineMetadata::parse(firstLineOf(markdown).toString());
    markdown.replace(lastStart, markdown.size() - lastStart, lastLine);
    rest.replace(0, restBreak < 0 ? rest.size() : restBreak, restOfLine + brought);
    const QString priority = first.priority == u"none" ? own.priority : QStringLiteral("none");
    const std::optional<QString> dueDate = first.dueDate ? std::nullopt : own.dueDate;
    keepAsTitleText(markdown, own.priority == priority ? QStringLiteral("none") : own.priority,
                    own.dueDate == dueDate ? std::nullopt : own.dueDate);
    if (priority == u"none" && !dueDate)
        return {};
    return NoteBodyFormat::taskLine(false, QString(), priority, dueDate).sliced(6);
}

// The priority and date of a task's pills that stand on its line between from and to.
struct PillValues
{
    QString priority = QStringLiteral("none");
    std::optional<QString> dueDate;

    PillValues(const QTextBlock &line, int from, int to)
    {
        EditorText::forEachObject(line, [&](int position, const QTextCharFormat &format) {
            if (position < from || position >= to)
                return;
            if (format.objectType() == EditorAttribute::PriorityPillObject)
                priority = TaskPriorityPillAttachment::priority(format);
            else if (format.objectType() == EditorAttribute::DatePillObject)
                dueDate = TaskDatePillAttachment::dateString(format);
        });
    }
};

// A selection (or a place) on a task's line after its words, among its pills or at the line's end, leaves the pills
// before it, which the note writes after the title: the line's part before it ends with their markers. What comes
// after the selection (the pasted text, the end line's rest) goes into the title there, and the markers go on after
// it, the end line's own of the same kind giving way to them (the task that stays is the start line's). The space
// the screen draws before the pills stands between the title and what comes after it, as one space: none where the
// selection took it, nor where what comes brings white space of its own. (pasted: what comes first; textFollows:
// text is typed where a removal leaves the caret.)
void keepPillsBeforeSelection(const QTextCursor &selection, QString &head, const QString &pasted, bool textFollows,
                              QString &rest)
{
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const QTextBlock startLine = document->findBlock(start);
    if (start <= startLine.position() + 1 || !NotesMarkdownWriter::lineHasCheckbox(startLine))
        return;
    for (int at = start, end = EditorText::lineTextEnd(startLine); at < end; ++at) {
        const QChar c = document->characterAt(at);
        if (c != EditorText::ObjectCharacter && !c.isSpace())
            return;
    }
    const qsizetype lineBreak = rest.indexOf(u'\n');
    QString restOfLine = lineBreak < 0 ? rest : rest.first(lineBreak);
    if (const PillValues before(startLine, startLine.position(), start); before.priority != u"none" || before.dueDate) {
        const QString markers = NoteBodyFormat::taskLine(false, QString(), before.priority, before.dueDate).sliced(6);
        if (!head.endsWith(markers))
            return;
        head.chop(markers.size());
        QString priority = before.priority;
        std::optional<QString> dueDate = before.dueDate;
        // An end line's marker of a kind the task keeps stays text of its title, its parenthesis escaped as the title
        // writes it: an end line that is no task shows its markers as the text they are, and another task joined to
        // this one keeps the value of its pill that gives way, unless the selection takes it with words of the
        // task's title (SelectionMarkdown::markersTakenWith: a cut or a drag moves it with them).
        const QString taken = SelectionMarkdown::markersTakenWith(selection);
        const QList<std::pair<qsizetype, qsizetype>> ranges = NoteBodyFormat::markerRangesOutsideCode(restOfLine);
        for (auto marker = ranges.crbegin(); marker != ranges.crend(); ++marker) {
            const bool isPriority = QStringView(restOfLine).sliced(marker->first).startsWith(u"@p(");
            if ((isPriority ? priority != u"none" : dueDate.has_value())
                && !taken.contains(isPriority ? u"@p(" : u"@due("))
                restOfLine.insert(restOfLine.indexOf(u'(', marker->first), u'\\');
        }
        // The end line's markers of other kinds stay.
        const NoteBodyFormat::TaskLineMetadata own = NoteBodyFormat::TaskLineMetadata::parse(takeMarkers(restOfLine));
        if (priority == u"none")
            priority = own.priority;
        if (!dueDate)
            dueDate = own.dueDate;
        rest.replace(0, lineBreak < 0 ? rest.size() : lineBreak,
                     restOfLine + NoteBodyFormat::taskLine(false, QString(), priority, dueDate).sliced(6));
    }
    // The drawn space before the pills, where the selection left it and words follow.
    int at = start;
    while (at > startLine.position() && document->characterAt(at - 1) == EditorText::ObjectCharacter)
        --at;
    const bool drawnSpaceLeft = at - 1 > startLine.position() + 1 && document->characterAt(at - 1).isSpace();
    const auto beginsWithWord = [](QStringView text) { return !text.isEmpty() && !text.front().isSpace(); };
    const bool wordsFollow =
        pasted.isEmpty() ? textFollows || beginsWithWord(restOfLine) : beginsWithWord(firstLineOf(pasted));
    const QStringView title = lastLineOf(head);
    if (drawnSpaceLeft && wordsFollow && !title.isEmpty() && !title.back().isSpace())
        head += u' ';
}

// Whether rows at the start of markdown, pasted at the start of the line below a drawn table's line, would
// change the table rather than join it: they bring a header with its separator, or are wider than its rows (a
// separator first among them as well). A tab row counts as the pipe row it reads as.
bool standsApartFrom(const QString &markdown, const QTextBlock &above)
{
    std::optional<DrawnTableLine> table = DrawnTableLine::of(above);
    if (table && table->isSeparator())
        table = DrawnTableLine::of(above.previous());
    if (!table)
        return false;
    QStringList lines = markdown.split(u'\n');
    for (QString &line : lines) {
        if (NoteBodyFormat::isTabRow(line) && !NoteBodyFormat::isPipeRow(line))
            line = NoteBodyFormat::tabLineAsPipeRow(line);
    }
    if (!NoteBodyFormat::isPipeRow(lines.constFirst()))
        return false;
    if (lines.size() > 1 && NoteBodyFormat::isTableSeparatorRow(lines[1]))
        return true;
    // A separator pasted first goes in as the row of dashes it shows: a row, as wide as its cells.
    for (qsizetype i = 0; i < lines.size() && NoteBodyFormat::isPipeRow(lines[i]); ++i) {
        if ((i == 0 || !NoteBodyFormat::isTableSeparatorRow(lines[i]))
            && NoteBodyFormat::tableCells(lines[i]).size() > table->columnCount())
            return true;
    }
    return false;
}

// Pasted Markdown made of table rows, the first a row that begins a table, as those rows: without the line break
// that ends the last of them when copied with it. None for other text.
std::optional<QString> pastedRows(const QString &markdown)
{
    const QString rows = markdown.endsWith(u'\n') ? markdown.chopped(1) : markdown;
    const QStringView first = firstLineOf(rows);
    if (!NoteMarkdownPaste::isWholeRows(rows) || NoteBodyFormat::isTableSeparatorRow(first))
        return std::nullopt;
    return rows;
}

// Rows pasted into a line of text go on lines of their own, the line kept whole (what stays of it where the paste
// replaces a part): above it when pasted at its start, below it otherwise. Glued to its words they would be text,
// or a row widened with them. The text to paste then, the line's words moved before it; none for other pastes.
std::optional<QString> rowsBesideText(const std::optional<QString> &rows, SelectionMarkdown::LineParts &head,
                                      SelectionMarkdown::LineParts &tail, const QTextBlock &startLine,
                                      const QTextBlock &endLine)
{
    if (!rows || (head.before.isEmpty() && tail.after.isEmpty()) || DrawnTableLine::isDrawn(startLine)
        || DrawnTableLine::isDrawn(endLine) || LineKinds::isCode(startLine))
        return std::nullopt;
    if (head.before.isEmpty())
        return *rows + u'\n';
    head.before += std::exchange(tail.after, QString());
    // A table right below takes no pasted row into it: an empty line keeps the two apart.
    const QTextBlock below = endLine.next();
    const bool tableBelow = below.isValid() && !LineKinds::isCode(below) && readWithNeighbours(below);
    return u'\n' + *rows + (tableBelow ? QStringLiteral("\n") : QString());
}

// Whether a line shown as code is a table's line now that no fence holds it: an opening fence a key broke (a tab
// typed into it), which a table beside it reads as one of its rows.
bool rowOutOfCode(const QTextBlock &block)
{
    if (!LineKinds::isCode(block) || FenceStates::openBefore(block) != 0)
        return false;
    const QString line = LongLinePaste::lineMarkdown(block);
    return NoteBodyFormat::fenceOpening(line) == 0 && NoteBodyFormat::readsAsTableLine(line);
}

// The furthest line read again with a line a paste starts or ends on, going up or down from it: a table's or a
// fenced code block's lines beside it are read again whole, and the code block or table right beside those, but not
// the lines beyond that in turn: a row typed by hand above a code block stays as typed while a table below the block
// is read again. A broken fence that reads as a row goes with the table beside it, which is no other side.
QTextBlock furthestLineRead(QTextBlock line, bool up)
{
    const auto besideOf = [up](const QTextBlock &block) { return up ? block.previous() : block.next(); };
    // Whether the walk went from a table into code, or from code into a table, already.
    bool crossed = false;
    for (QTextBlock beside = besideOf(line); readWithNeighbours(beside); beside = besideOf(line)) {
        const bool crossing = readWithNeighbours(line) && LineKinds::isCode(line) != LineKinds::isCode(beside)
            && !rowOutOfCode(line) && !rowOutOfCode(beside);
        if (crossing && std::exchange(crossed, true))
            break;
        line = up ? BodyLineMap::lineStart(beside) : BodyLineMap::lineEnd(beside);
    }
    return line;
}

// A line put in at a drawn row's first or last cell's text edge goes into that cell, inside the row's bars, which a
// selection from there would take with the row: the row's written parts meet inside its opening or closing.
void meetInsideRowEdge(const QTextBlock &row, const QString &pastedMarkdown, SelectionMarkdown::LineParts &head,
                       SelectionMarkdown::LineParts &tail)
{
    const std::optional<DrawnTableLine> drawn = DrawnTableLine::of(row);
    if (!drawn || drawn->isSeparator() || pastedMarkdown.contains(u'\n')
        || (!head.before.isEmpty() && !tail.after.isEmpty()))
        return;
    const QString written = NotesMarkdownWriter::markdownLine(row);
    constexpr QStringView opening = DrawnTableLine::RowOpening;
    constexpr QStringView closing = DrawnTableLine::RowClosing;
    if (!written.startsWith(opening) || !written.endsWith(closing) || written.size() < opening.size() + closing.size())
        return;
    const qsizetype at = head.before.isEmpty() ? opening.size() : written.size() - closing.size();
    head.before = written.first(at);
    tail.after = written.sliced(at);
}

// A heading whose start a removal over lines ends at, joined to words of the line it begins in: its words go on
// that line as its text, as Backspace joins a heading to the line above; its "#" mark would be the line's
// characters.
void joinHeadingAsText(const SelectionMarkdown::LineParts &head, SelectionMarkdown::LineParts &tail)
{
    if (lastLineOf(head.before).isEmpty())
        return;
    if (const std::optional<int> level = LineKinds::headingLevel(firstLineOf(tail.after)))
        tail.after.remove(0, LineKinds::headingMark(*level).size());
}

// Lines pasted into a task line leave the task's markers on its line, the first, unless the pasted text brings
// markers of its own there or makes the last line a task of its own; what goes on the first line after the pasted
// first line's words (markersOfTwoTasks otherwise).
QString markersKeptOnFirstLine(QString &markdown, const QString &before, QString &rest)
{
    if (markdown.contains(u'\n') && isTask(lastLineOf(before))
        && NoteBodyFormat::markerRangesOutsideCode(firstLineOf(markdown).toString()).isEmpty()
        && !isTask(QString(lastLineOf(markdown).toString() + rest)))
        return takeMarkers(rest);
    return markersOfTwoTasks(markdown, before, rest);
}

// Pasted lines below a drawn table: rows that fit it join it; a table with its own header, or rows wider than the
// table, go in as a table of their own, an empty line between the two. A separator line pasted there would be the
// table's second one, which the note drops: it goes in as the row of dashes it shows.
void keepApartFromTableAbove(QString &pasted, const QTextBlock &above)
{
    if (standsApartFrom(pasted, above))
        pasted.prepend(u'\n');
    if (const QStringView firstPasted = firstLineOf(pasted);
        DrawnTableLine::isDrawn(above) && NoteBodyFormat::isTableSeparatorRow(firstPasted))
        pasted.replace(0, firstPasted.size(), NoteBodyFormat::tableRow(NoteBodyFormat::tableCells(firstPasted)));
}

// Fenced code goes on lines of its own: a fence opens and closes only where a line begins. So does a picture's, a
// file's or a video's line: the pasted text's last line goes on a line of its own before one where, joined to it,
// it would hold the marker as its text (a list item, a task, a quote, a heading), and a pasted or dropped media line
// goes on a line of its own after words of a line that would hold its marker as its text.
void putOnLinesOfTheirOwn(QString &pasted, QStringView before, QStringView rest)
{
    if (NoteBodyFormat::fenceOpening(firstLineOf(pasted)) > 0 && !before.isEmpty())
        pasted.prepend(u'\n');
    if (NoteBodyFormat::endsWithClosingFence(pasted) && !rest.isEmpty())
        pasted.append(u'\n');
    if (const QStringView lastPasted = lastLineOf(pasted); !lastPasted.isEmpty() && isMediaLine(rest)
        && !NoteBodyFormat::mediaMarkerAmongText(rest)
        && !isMediaLine(QString(lastPasted.toString() + rest.toString())))
        pasted.append(u'\n');
    if (const QStringView firstPasted = firstLineOf(pasted); !before.isEmpty() && isMediaLine(firstPasted)
        && !NoteBodyFormat::mediaMarkerAmongText(firstPasted)
        && !isMediaLine(QString(before.toString() + firstPasted.toString())))
        pasted.prepend(u'\n');
}

// The pasted text as it goes in between the start line's part before the selection (head) and the end line's part
// after it (rest): the task markers that its last line brings before the end line's own written as text, apart from
// a table above, and on lines of their own where a line of their kind needs one.
QString pastedBetween(const QString &markdown, const QString &head, const QString &rest, const QTextBlock &startLine)
{
    QString pasted = NoteBodyFormat::markerRangesOutsideCode(rest).isEmpty() ? markdown : markersAsText(markdown, rest);
    if (head.isEmpty())
        keepApartFromTableAbove(pasted, startLine.previous());
    putOnLinesOfTheirOwn(pasted, lastLineOf(head), firstLineOf(rest));
    return pasted;
}

// The first line the paste reads again: the line above the start line too where the joined line's first line is
// task markers alone, which the note reads as that task's.
QTextBlock firstLineJoined(const QTextBlock &first, const QTextBlock &startLine, const QString &firstLines)
{
    if (first == startLine && startLine.previous().isValid()
        && NoteBodyFormat::joinsTaskLineAbove(firstLineOf(firstLines),
                                              NotesMarkdownWriter::markdownLine(startLine.previous())))
        return BodyLineMap::lineStart(startLine.previous());
    return first;
}

} // namespace

NoteMarkdownPaste NoteMarkdownPaste::of(const QTextCursor &selection, const QString &pastedMarkdown, bool textFollows)
{
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextBlock startLine = BodyLineMap::lineStart(document->findBlock(start));
    const QTextBlock endLine = BodyLineMap::lineEnd(document->findBlock(end));
    const QTextBlock first = furthestLineRead(startLine, true);
    const QTextBlock last = furthestLineRead(endLine, false);
    // A row of a drawn table keeps its columns and is never joined to another line.
    if (pastedMarkdown.isEmpty() && start < end
        && (DrawnTableLine::isDrawn(startLine) || DrawnTableLine::isDrawn(endLine)))
        return removalAcrossTable(selection, first, last, textFollows);
    const std::optional<QString> rows = pastedRows(pastedMarkdown);
    if (start == end && rows && DrawnTableLine::isDrawn(startLine))
        return rowsBesideRow(selection, *rows, first, last);

    SelectionMarkdown::LineParts head = SelectionMarkdown::around(document, start);
    SelectionMarkdown::LineParts tail = SelectionMarkdown::around(document, end);
    if (start == end)
        meetInsideRowEdge(startLine, pastedMarkdown, head, tail);
    if (startLine != endLine && end == endLine.position() && LineKinds::isHeading(endLine))
        joinHeadingAsText(head, tail);
    QString markdown = rowsBesideText(rows, head, tail, startLine, endLine).value_or(pastedMarkdown);
    // (The end line's rest before the task's markers, which may go on after it.)
    const bool endLineRestWritten = !firstLineOf(tail.after).isEmpty();
    keepPillsBeforeSelection(selection, head.before, markdown, textFollows, tail.after);
    const QString markersKept = markersKeptOnFirstLine(markdown, head.before, tail.after);
    QString pasted = pastedBetween(markdown, head.before, tail.after, startLine);
    if (!pasted.contains(u'\n')) {
        const QString row = lastLineOf(head.before).toString() + pasted + firstLineOf(tail.after).toString();
        if (pasted.isEmpty()) {
            continueStylesInRow(head.before, tail.after, row);
        } else {
            continueStylesInRow(head.before, pasted, row);
            continueStylesInRow(pasted, tail.after, row);
        }
    }

    NoteMarkdownPaste paste;
    const QTextBlock firstJoined = firstLineJoined(first, startLine, head.before + pasted);
    paste.m_nothingPasted = pasted.isEmpty();
    paste.m_restPillsStandUntitled = !paste.m_nothingPasted && TaskPills::pillsStandUntitledAfter(document, end);
    paste.m_from = firstJoined.position();
    paste.m_to = EditorText::lineTextEnd(last);
    paste.m_restFrom = end;
    const QString context =
        firstJoined != startLine ? linesWrittenAlone(firstJoined, startLine.previous()) + u'\n' : QString();
    paste.placeCaret(context + head.before + pasted, tail.after);
    // Nothing of the end line after the selection is written (an empty task's checkbox spacing, a quote's empty
    // text), or what is goes on a line of its own once read (a picture's, a file's or a video's marker, or the words
    // after one): the caret goes to the end of the line.
    const QString beforeCaret = lastLineOf(QString(head.before + pasted)).toString();
    const int endLineEnd = EditorText::lineTextEnd(BodyLineMap::lineEnd(document->findBlock(end)));
    paste.m_rest = !endLineRestWritten || restGoesApart(beforeCaret, firstLineOf(tail.after))
        ? 0
        : BodyLineMap::ofRange(document, end, endLineEnd).text().size();
    paste.m_restWritten = paste.m_rest > 0 ? firstLineOf(tail.after).size() : 0;
    paste.setMarks(head.before, pasted, tail.after);
    paste.placeCaretInRestRead(beforeCaret, firstLineOf(tail.after));
    paste.writeLines(context + head.before, pasted, markersKept, tail.after);
    if (last != endLine)
        paste.m_lines += u'\n' + linesWrittenAlone(endLine.next(), last);
    if (const QTextBlock below = lastLineTurned(paste.m_lines, last); below.isValid()) {
        paste.m_lines += u'\n' + linesWrittenAlone(last.next(), below);
        paste.m_to = EditorText::lineTextEnd(below);
    }
    paste.countLinesBelow(document);
    return paste;
}

// Where the caret goes when no mark tells: the line after the pasted text (linesBefore ends there), its start or,
// in a drawn table row, the column and the characters of its cell before the caret, which the drawing pads. A line
// that holds tabs is drawn as the pipe row it reads as, its tabs the bars between its cells.
void NoteMarkdownPaste::placeCaret(const QString &linesBefore, const QString &rest)
{
    m_caretLine = linesReadBefore(linesBefore);
    const QString beforeCaret = lastLineOf(linesBefore).toString();
    m_caretAtLineStart = beforeCaret.isEmpty();
    const QString caretLine = beforeCaret + firstLineOf(rest).toString();
    const bool pipeRow = NoteBodyFormat::isPipeRow(caretLine);
    if (m_caretAtLineStart || (!pipeRow && !NoteBodyFormat::isTabRow(caretLine)))
        return;
    const QString closing = DrawnTableLine::RowClosing.toString();
    const QString rowBefore =
        pipeRow ? beforeCaret : NoteBodyFormat::tabLineAsPipeRow(beforeCaret).chopped(closing.size());
    const QStringList cells = NoteBodyFormat::tableCells(rowBefore + closing);
    // Before the row's opening bar (white space there, a tab left of it) the caret goes to the first cell's start.
    m_caretColumn = std::max<qsizetype>(0, cells.size() - 1);
    m_caretInCell = cells.isEmpty() ? 0 : cells.last().size();
}

// The marks between the pasted text and the two parts it meets, where a mark fits. Nothing pasted (a cut): the two
// parts meet, with one mark between them, where the caret goes.
void NoteMarkdownPaste::setMarks(const QString &head, const QString &pasted, const QString &tail)
{
    const auto marks = twoMarks(head + pasted + tail);
    if (!marks)
        return;
    m_before = marks->first;
    m_after = marks->second;
    const QStringView rest = firstLineOf(tail);
    const QStringView meetsRest = pasted.isEmpty() ? lastLineOf(head) : lastLineOf(pasted);
    const bool markBeforeRest = markFits(meetsRest, rest) && !endsInTrimmedSpace(meetsRest, rest);
    m_marksBefore = pasted.isEmpty() ? markBeforeRest : markFits(lastLineOf(head), firstLineOf(pasted));
    m_marksAfter = !pasted.isEmpty() && markBeforeRest;
}

// Without a mark before the rest (it would split a run of marks the two sides make), the caret goes before what
// the joined line's reading shows of the rest (meets: the joined line's part before it): its marks that pair with
// the other side's show nothing.
void NoteMarkdownPaste::placeCaretInRestRead(const QString &meets, QStringView rest)
{
    if (m_marksAfter || (m_marksBefore && m_nothingPasted) || m_rest <= 0)
        return;
    const QString line = meets + rest.toString();
    if (NoteBodyFormat::mayBeTableLine(line))
        return;
    NotesMarkdownReader reader(NotesMarkdownReader::Context{18, nullptr, {}, false});
    const auto read = [&reader](const QString &text) { return reader.renderLine(text).text(); };
    // Before a task's markers alone (its own, or those kept from before the selection) the white space that ends
    // the title is the space drawn before the pills: the caret goes after it, before the first pill, where typed
    // text goes on the title after a space.
    if (endsInTrimmedSpace(meets, rest) && isTask(line)) {
        const QString shown = read(line);
        if (const qsizetype firstPill = shown.indexOf(EditorText::ObjectCharacter, 1); firstPill > 0)
            m_rest = shown.size() - firstPill;
    } else if (const std::optional<qsizetype> place = InlineMarkup::placeInReading(line, meets.size(), read)) {
        m_rest = read(line).size() - *place;
    }
}

// The joined lines: the part before (the lines read with them included), the marks, the pasted text with the
// markers kept on its first line, and the end line's part after the selection. The lines written alone after them
// start on the line after.
void NoteMarkdownPaste::writeLines(const QString &before, const QString &pasted, const QString &markersKept,
                                   const QString &tail)
{
    m_lines = before;
    if (m_marksBefore)
        m_lines += m_before;
    if (markersKept.isEmpty()) {
        m_lines += pasted;
    } else {
        const qsizetype firstBreak = pasted.indexOf(u'\n');
        m_lines += pasted.first(firstBreak);
        m_lines += markersKept;
        m_lines += pasted.sliced(firstBreak);
    }
    if (m_marksAfter)
        m_lines += m_after;
    m_restStart = m_lines.size();
    m_lines += tail;
    m_aloneFrom = m_lines.count(u'\n') + 1;
}

void NoteMarkdownPaste::keepPlace(const QTextDocument *document, int position)
{
    // The rest's Markdown before the place, which the lines read begin the rest with (what it holds after the place
    // may be written otherwise once joined: a marker escaped as a title's text, a pill's marker kept before it).
    const QString rest = SelectionMarkdown::around(document, m_restFrom).after;
    const QString after = SelectionMarkdown::around(document, position).after;
    if (position <= m_restFrom || !rest.endsWith(after))
        return;
    const QString before = rest.chopped(after.size());
    if (!QStringView(m_lines).sliced(m_restStart).startsWith(before))
        return;
    const qsizetype at = m_restStart + before.size();
    if (!markFits(lastLineOf(QStringView(m_lines).first(at)), firstLineOf(QStringView(m_lines).sliced(at))))
        return;
    const std::optional<QChar> mark = markNotIn(m_lines, {m_before, m_after});
    if (!mark)
        return;
    m_kept = *mark;
    m_lines.insert(at, m_kept);
    m_keptPlace = std::make_shared<QTextCursor>();
}

std::optional<QTextCursor> NoteMarkdownPaste::keptPlace() const
{
    if (!m_keptPlace || m_keptPlace->isNull())
        return std::nullopt;
    return *m_keptPlace;
}

void NoteMarkdownPaste::countLinesBelow(const QTextDocument *document)
{
    m_linesBelow = BodyLineMap::lineNumber(document->lastBlock()) - BodyLineMap::lineNumber(document->findBlock(m_to));
}

std::optional<int> NoteMarkdownPaste::linesBelowOnceIn(int linesBelow) const
{
    if (linesBelow < m_linesBelow)
        return linesBelow;
    const QStringList lines = unmarked(m_lines).split(u'\n');
    // The line among those read again, counted from the last of them, which stand one a line for those they replace.
    const qsizetype index = lines.size() - 1 - (linesBelow - m_linesBelow);
    if (m_aloneFrom < 0 || index < m_aloneFrom || index >= lines.size())
        return std::nullopt;
    // Its number among the lines the reader makes of them: after those it makes of the lines above it, unless the
    // line goes on one of theirs (a task's markers alone on a line join the task above), or the reader puts a line
    // of its own between (a separator row below a header stands for the separator line drawn there anyway).
    const bool byLineBreaks = m_lines.size() > ReadUpTo;
    const QString above = lines.first(index).join(u'\n');
    const QString withLine = (index == 0 ? QString() : above + u'\n') + lines[index];
    const qsizetype made = index == 0 ? 0 : linesRead(above, byLineBreaks);
    const qsizetype line = std::min(made, linesRead(withLine, byLineBreaks) - 1);
    const qsizetype all = linesReadBefore(lines.join(u'\n'), byLineBreaks);
    return m_linesBelow + int(all - line);
}

QString NoteMarkdownPaste::unmarked(QString text) const
{
    if (m_marksBefore)
        text.remove(m_before);
    if (m_marksAfter)
        text.remove(m_after);
    if (m_keptPlace)
        text.remove(m_kept);
    return text;
}

QTextCursor NoteMarkdownPaste::replacedLines(QTextDocument *document) const
{
    QTextCursor lines(document);
    lines.setPosition(m_from);
    lines.setPosition(m_to, QTextCursor::KeepAnchor);
    return lines;
}

namespace {

// Selects the mark nearest before position; a null cursor when there is none.
QTextCursor nearestMarkBefore(QTextDocument *document, QChar mark, int position)
{
    QTextCursor from(document);
    from.setPosition(position);
    return document->find(QString(mark), from, QTextDocument::FindBackward | QTextDocument::FindCaseSensitively);
}

// Takes a mark out. A task line whose title was the mark alone was read as a task with a title: its pills are
// those of a task without one, which stay when a title typed beside them is erased.
void takeOut(QTextCursor &mark)
{
    mark.removeSelectedText();
    TaskPills::keepPillsOfUntitledTask(mark.document(), mark.position());
}

// Where the text of a column's cell begins in a drawn table row: after the column's bar and two spaces.
int cellStart(const QString &row, qsizetype column)
{
    qsizetype at = 0;
    for (qsizetype bars = 0; bars < column; ++bars) {
        const qsizetype bar = row.indexOf(LineKinds::ColumnBar, at);
        if (bar < 0)
            return int(row.size());
        at = bar + 1;
    }
    return int(std::min(row.size(), at + 2));
}

} // namespace

PasteInParts::Step NoteMarkdownPaste::step(const NotesMarkdownReader::Context &context) const
{
    return LongLinePaste::readingStep(context, m_lines);
}

PasteInParts::Ending NoteMarkdownPaste::ending() const
{
    return [paste = *this](QTextCursor &cursor) {
        QTextDocument *document = cursor.document();
        // The kept place first: the caret's place below is counted without its mark.
        if (paste.m_keptPlace) {
            QTextCursor kept = document->find(QString(paste.m_kept), paste.m_from, QTextDocument::FindCaseSensitively);
            if (!kept.isNull()) {
                takeOut(kept);
                *paste.m_keptPlace = kept;
            }
        }
        QTextCursor after =
            paste.m_marksAfter ? nearestMarkBefore(document, paste.m_after, cursor.position()) : QTextCursor();
        QTextCursor before = paste.m_marksBefore && paste.m_nothingPasted
            ? nearestMarkBefore(document, paste.m_before, cursor.position())
            : QTextCursor();
        if (!after.isNull()) {
            takeOut(after);
            cursor.setPosition(after.position());
        } else if (!before.isNull()) {
            takeOut(before);
            cursor.setPosition(before.position());
            return;
        } else {
            QTextBlock line = document->findBlock(paste.m_from);
            for (qsizetype n = 0; n < paste.m_caretLine && BodyLineMap::lineEnd(line).next().isValid(); ++n)
                line = BodyLineMap::lineEnd(line).next();
            const int lineEnd = EditorText::lineTextEnd(BodyLineMap::lineEnd(line));
            if (paste.m_caretAtLineStart) {
                cursor.setPosition(line.position());
            } else if (paste.m_caretColumn >= 0 && line == BodyLineMap::lineEnd(line)
                       && DrawnTableLine::isDrawn(line)) { // a line of code that reads as a row is its characters
                cursor.setPosition(line.position() + cellStart(line.text(), paste.m_caretColumn) + paste.m_caretInCell);
            } else {
                // Before the rest of the line, counted without the screen's cuts of a long line. A line shown as
                // it stands (the removal of a fence made it code) shows the rest's characters as written.
                const BodyLineMap shown = BodyLineMap::ofRange(document, line.position(), lineEnd);
                const qsizetype rest = LongLineSlices::showsAsItStands(line) ? paste.m_restWritten : paste.m_rest;
                cursor.setPosition(shown.toDocument(std::max<qsizetype>(0, shown.text().size() - rest)));
            }
        }
        // The mark before the pasted text goes wherever the caret went: the caret may stand before it (the rest of
        // the line read shorter than it showed).
        if (paste.m_marksBefore) {
            QTextCursor before =
                document->find(QString(paste.m_before), paste.m_from, QTextDocument::FindCaseSensitively);
            if (!before.isNull())
                takeOut(before);
        }
        // Read again after words, the pills read as a title's; erased again, the words leave them, as typed ones do.
        if (paste.m_restPillsStandUntitled)
            TaskPills::keepPillsStandingUntitled(document, cursor.position());
    };
}

// ---- Drawn tables --------------------------------------------------------------------------------

bool NoteMarkdownPaste::isWholeRows(const QString &markdown)
{
    if (markdown.isEmpty())
        return false;
    const QList<QStringView> lines = QStringView(markdown).split(u'\n');
    return std::all_of(lines.cbegin(), lines.cend(), [](QStringView line) {
        return NoteBodyFormat::isPipeRow(line) || NoteBodyFormat::isTableSeparatorRow(line);
    });
}

std::optional<QString> NoteMarkdownPaste::rowsOf(const QString &text)
{
    QStringList rows = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    if (rows.size() > 1 && rows.last().isEmpty())
        rows.removeLast();
    for (QString &row : rows) {
        if (NoteBodyFormat::isTabRow(row) && !NoteBodyFormat::isPipeRow(row))
            row = NoteBodyFormat::tabLineAsPipeRow(row);
        else if (!NoteBodyFormat::isPipeRow(row) && !NoteBodyFormat::isTableSeparatorRow(row))
            return std::nullopt;
    }
    return rows.join(u'\n');
}

bool NoteMarkdownPaste::holdsRowsOrMedia(const QString &text)
{
    const QStringList lines = ClipboardPaste::normalisedLineBreaks(text).split(u'\n');
    const QList<bool> fenced = NoteBodyFormat::fencedLines(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (fenced[i])
            continue;
        const QStringView line = lines[i];
        const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(line);
        if (NoteBodyFormat::isPipeRow(line) || NoteBodyFormat::isTabRow(line) || kind == NoteBodyFormat::LineKind::Image
            || kind == NoteBodyFormat::LineKind::Attachment || kind == NoteBodyFormat::LineKind::Video
            || NoteBodyFormat::mediaMarkerAmongText(line))
            return true;
    }
    return false;
}

std::optional<QString> NoteMarkdownPaste::fencedCodeOf(const QString &text)
{
    QString lines = ClipboardPaste::normalisedLineBreaks(text);
    qsizetype open = 0;
    bool fenced = false;
    for (const QStringView line : QStringView(lines).tokenize(u'\n')) {
        open = NoteBodyFormat::fenceAfter(open, line);
        fenced = fenced || open > 0;
    }
    if (!fenced)
        return std::nullopt;
    if (open > 0)
        lines += u'\n' + QString(open, u'`');
    return lines;
}

namespace {

// The lines of blocks from..to as written alone, each a line of the list; none when from comes after to.
QStringList eachLineAlone(const QTextBlock &from, const QTextBlock &to)
{
    if (!from.isValid() || !to.isValid() || from.position() > to.position())
        return {};
    return linesWrittenAlone(from, to).split(u'\n');
}

} // namespace

void NoteMarkdownPaste::setLines(const QStringList &lines, qsizetype caretLine, const Caret &caret,
                                 const QTextBlock &first, const QTextBlock &last, qsizetype aloneFrom)
{
    m_aloneFrom = aloneFrom;
    m_lines = lines.join(u'\n');
    m_from = first.position();
    m_to = EditorText::lineTextEnd(last);
    // The number of lines the reader makes of those above the caret's (a header gets its separator line).
    const QStringList above = lines.first(std::clamp<qsizetype>(caretLine, 0, lines.size()));
    m_caretLine = above.isEmpty() ? 0 : linesRead(above.join(u'\n'));
    m_caretAtLineStart = caret.atLineStart;
    m_caretColumn = caret.column;
    m_caretInCell = caret.inCell;
    m_rest = 0;
    m_restWritten = 0;
    if (const QTextBlock below = lastLineTurned(m_lines, last); below.isValid()) {
        m_lines += u'\n' + linesWrittenAlone(last.next(), below);
        m_to = EditorText::lineTextEnd(below);
    }
    countLinesBelow(last.document());
}

// The caret at the end of a line's text: after a row's last cell.
NoteMarkdownPaste::Caret NoteMarkdownPaste::endOf(const QString &line)
{
    if (!NoteBodyFormat::isPipeRow(line) || NoteBodyFormat::isTableSeparatorRow(line))
        return Caret{false, -1, 0};
    const QStringList cells = NoteBodyFormat::tableCells(line);
    return Caret{false, cells.size() - 1, cells.isEmpty() ? 0 : cells.last().size()};
}

// What stays of a line at an end of the removal: none where the removal takes the whole line.
struct NoteMarkdownPaste::KeptPart
{
    std::optional<QString> line;
    Caret caret;
    bool droppedHeader = false;
};

// The start line's part before the removal's start, or the end line's after its end.
NoteMarkdownPaste::KeptPart NoteMarkdownPaste::keptOf(const QTextDocument *document, const QTextBlock &line,
                                                      int position, bool before)
{
    KeptPart kept;
    const std::optional<DrawnTableLine> row = DrawnTableLine::of(line);
    if (!row) {
        const SelectionMarkdown::LineParts parts = SelectionMarkdown::around(document, position);
        kept.line = before ? parts.before : parts.after;
        kept.caret.atLineStart = !before; // at the end of what stays before, at the start of what stays after
        return kept;
    }
    // The separator line is drawing: it goes, and the writer draws it again under a header that stays.
    const bool whole = row->isSeparator() || (before ? position <= row->textStart() : position >= row->textEnd());
    if (whole) {
        kept.droppedHeader = DrawnTableLine::isHeader(line);
        return kept;
    }
    kept.line = NoteBodyFormat::tableRow(before ? row->cellsWithout(position, std::numeric_limits<int>::max())
                                                : row->cellsWithout(std::numeric_limits<int>::min(), position));
    const DrawnTableLine::Place place = row->placeOf(position);
    kept.caret = Caret{false, place.column, before ? place.inCell : 0};
    return kept;
}

namespace {

// A row of row's width whose cells are empty.
QString emptyRowOf(const DrawnTableLine &row)
{
    return NoteBodyFormat::tableRow(QStringList(row.columnCount()));
}

// The first row of a drawn table that a removal from startLine (taken whole, or its separator line) to endLine
// (nothing of it left) takes whole: startLine's row, or the row below its separator line. None where the removal
// takes no row whole first.
QTextBlock firstRowTakenWhole(const QTextBlock &startLine, const QTextBlock &endLine)
{
    QTextBlock row = startLine;
    if (const std::optional<DrawnTableLine> line = DrawnTableLine::of(row); line && line->isSeparator())
        row = row.next();
    const std::optional<DrawnTableLine> line = DrawnTableLine::of(row);
    if (!line || line->isSeparator() || row.position() > endLine.position())
        return {};
    return row;
}

} // namespace

// A removal that begins or ends on a line of a drawn table. A row keeps its columns, with what was selected of
// its cells taken out; a row selected whole goes, with the separator under it when it is the header; a row is
// never joined to another line, so that the table stays one and the line beside it stays what it was. Typed over
// (textFollows), where nothing stays of the lines the removal begins and ends on, the first row selected whole
// stays as a row of empty cells and the caret goes into its first cell: the typed text replaces the row's words, as
// it replaces a line's, and never runs into the words of the row beside it.
NoteMarkdownPaste NoteMarkdownPaste::removalAcrossTable(const QTextCursor &selection, const QTextBlock &first,
                                                        const QTextBlock &last, bool textFollows)
{
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextBlock startLine = BodyLineMap::lineStart(document->findBlock(start));
    const QTextBlock endLine = BodyLineMap::lineEnd(document->findBlock(end));

    QStringList lines = eachLineAlone(first, startLine.previous());
    qsizetype caretLine = lines.size();
    Caret caret;
    caret.atLineStart = true;
    bool droppedHeader = false;
    if (startLine == endLine) {
        const std::optional<DrawnTableLine> row = DrawnTableLine::of(startLine);
        if (textFollows && !row->isSeparator() && row->isCoveredBy(start, end)) {
            lines << emptyRowOf(*row);
            caret = Caret{false, 0, 0};
        } else if (row->isSeparator() || row->isCoveredBy(start, end)) {
            droppedHeader = DrawnTableLine::isHeader(startLine);
        } else {
            lines << NoteBodyFormat::tableRow(row->cellsWithout(start, end));
            const DrawnTableLine::Place place = row->placeOf(start);
            caret = Caret{false, place.column, place.inCell};
        }
    } else {
        const KeptPart head = keptOf(document, startLine, start, true);
        KeptPart tail = keptOf(document, endLine, end, false);
        // A text line the removal takes whole, with the line break after it, goes.
        const bool headGoes = !head.line || (!DrawnTableLine::isDrawn(startLine) && head.line->isEmpty());
        // So does the end line's emptied text after a line that stays; with nothing before it, one line stays.
        if (tail.line && !DrawnTableLine::isDrawn(endLine) && tail.line->isEmpty() && !headGoes)
            tail.line.reset();
        const QTextBlock typedOver =
            textFollows && headGoes && !tail.line ? firstRowTakenWhole(startLine, endLine) : QTextBlock();
        // The caret goes where what stays of the two lines ends and begins.
        caretLine = lines.size();
        if (typedOver.isValid()) {
            caret = Caret{false, 0, 0};
            lines << emptyRowOf(*DrawnTableLine::of(typedOver));
        } else if (headGoes) {
            caret = tail.line ? tail.caret : Caret{};
        } else {
            caret = head.caret;
            lines << *head.line;
        }
        if (tail.line)
            lines << *tail.line;
        droppedHeader = (head.droppedHeader && typedOver != startLine) || (tail.droppedHeader && typedOver != endLine);
        for (QTextBlock block = startLine.next(); block.isValid() && block != endLine; block = block.next())
            droppedHeader = droppedHeader || (DrawnTableLine::isHeader(block) && block != typedOver);
    }
    // The separator under a header that went is the header's.
    QTextBlock below = endLine.next();
    if (droppedHeader && DrawnTableLine::of(below) && DrawnTableLine::of(below)->isSeparator()
        && below.position() <= last.position())
        below = below.next();
    const qsizetype aloneFrom = lines.size();
    lines << eachLineAlone(below, last);
    // Nothing stays after the lines above the removal: the caret goes to the end of the last of them.
    if (caretLine == lines.size() && caretLine > 0 && caret.atLineStart) {
        caretLine = lines.size() - 1;
        caret = endOf(lines.last());
    }
    NoteMarkdownPaste paste;
    paste.m_nothingPasted = true;
    paste.setLines(lines, caretLine, caret, first, last, aloneFrom);
    return paste;
}

// Whole rows pasted on a line of a drawn table go in as rows of their own: above the row when the place is at
// its start, below it otherwise (below the separator line on that line), so that the table stays one.
NoteMarkdownPaste NoteMarkdownPaste::rowsBesideRow(const QTextCursor &selection, const QString &markdown,
                                                   const QTextBlock &first, const QTextBlock &last)
{
    const QTextBlock line = selection.block();
    const std::optional<DrawnTableLine> row = DrawnTableLine::of(line);
    const bool above = !row->isSeparator() && selection.position() <= row->textStart();
    QStringList lines = eachLineAlone(first, line.previous());
    const QStringList rows = markdown.split(u'\n');
    if (!above)
        lines << NotesMarkdownWriter::markdownLine(line);
    lines << rows;
    const qsizetype caretLine = lines.size() - 1;
    if (above)
        lines << NotesMarkdownWriter::markdownLine(line);
    const qsizetype aloneFrom = lines.size();
    lines << eachLineAlone(line.next(), last);
    // The caret goes after the last pasted row's text.
    const Caret caret = endOf(rows.last());
    NoteMarkdownPaste paste;
    paste.setLines(lines, caretLine, caret, first, last, aloneFrom);
    return paste;
}
