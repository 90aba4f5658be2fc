#include "LinesAsStored.h"

#include "BodyLineMap.h"
#include "DrawnTableLine.h"
#include "EditBlock.h"
#include "EditorAttributes.h"
#include "EditorFormats.h"
#include "EditorStyle.h"
#include "EditorText.h"
#include "FenceStates.h"
#include "LineKinds.h"
#include "LinePlace.h"
#include "LongLinePaste.h"
#include "LongLineSlices.h"
#include "LongLineTable.h"
#include "MediaLines.h"
#include "NoteBodyFormat.h"
#include "NoteMarkdownPaste.h"
#include "NotesMarkdownWriter.h"
#include "PasteInParts.h"
#include "SelectionMarkdown.h"
#include "ShownLine.h"
#include "TextStandIns.h"
#include "TypedLinkOpening.h"
#include "commands/ListEditing.h"

#include <QFont>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// A line's entry is its characters with marks of the control characters below. The line's own control characters
// (but a tab and a carriage return, which the entry keeps as they are) go into it escaped, as Escape and a letter,
// so that none of them reads as a mark: a line of text that begins with U+0006 is no line of code.
//
// Begins the entry of a line shown as it stands (a long line, a row of a table too large to draw), of a line of
// code, of a drawn table's row and of its separator line.
constexpr QChar AsItStands(0x1);
constexpr QChar TableRowLine(0x2);
constexpr QChar SeparatorLine(0x3);
// Stands for a task's pill without a value: the reader puts the pills at the title's end, so text after one is the
// title's and is read again to stand before it. Pills at the line's end show nothing.
constexpr QChar EmptyPill(0x4);
// Ends the entry of a heading some of whose words show in another look (a line joined to it, a strikethrough): the
// note writes all of them in the heading's.
constexpr QChar MixedHeading(0x5);
constexpr QChar CodeLine(0x6);
// Follows a line break's stand-in in a line's entry with the look it shows (bold, italic, struck, code): the writer
// puts the break outside a run's marks and the reader gives it the look of where it stands, which the screen may
// not show after an edit beside it. The look is one of 0x10 to 0x1F.
constexpr QChar BreakLook(0x7);
constexpr QChar Escape(0x8);

bool needsEscape(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t' && c != u'\r';
}

// A line's own characters as its entry holds them.
QString ownCharacters(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), needsEscape))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (needsEscape(c)) {
            escaped += Escape;
            escaped += QChar(u'@' + c.unicode());
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// What a character of an object, or of a "not found" text, stands for in the note: a checkbox's state, a pill's
// value (EmptyPill for a pill without one), a marker. None for a character of text.
std::optional<QString> standsFor(const QTextCharFormat &format)
{
    switch (format.objectType()) {
    case EditorAttribute::CheckboxObject:
        return format.boolProperty(EditorAttribute::IsChecked) ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    case EditorAttribute::PriorityPillObject: {
        const QString priority = format.stringProperty(EditorAttribute::TaskPriority);
        return priority == u"none" ? QString(EmptyPill) : "@p(" + ownCharacters(priority) + u')';
    }
    case EditorAttribute::DatePillObject: {
        const QString date = format.stringProperty(EditorAttribute::TaskDueDate);
        return date == EditorAttribute::NoDueDate ? QString(EmptyPill) : "@due(" + ownCharacters(date) + u')';
    }
    default: break;
    }
    if (const std::optional<QString> marker = MediaLines::markerOf(format))
        return ownCharacters(*marker);
    if (format.objectType() != 0)
        return QString(EditorText::ObjectCharacter);
    return std::nullopt;
}

// Whether a line's first run is a heading's and a run of text after it shows in another look.
bool mixesHeading(const QList<StyledRun> &runs)
{
    if (runs.isEmpty() || !runs.first().format.boolProperty(EditorAttribute::HeadingMark))
        return false;
    return std::any_of(runs.cbegin(), runs.cend(), [](const StyledRun &run) {
        return run.format.objectType() == QTextFormat::NoObject
            && (!run.format.boolProperty(EditorAttribute::HeadingMark) || run.format.fontStrikeOut());
    });
}

QString breakLooks(const QString &characters, const QTextCharFormat &format)
{
    const bool code = EditorFormats::isCode(format);
    const QChar look(0x10 + (format.fontWeight() > QFont::Normal ? 1 : 0) + (format.fontItalic() ? 2 : 0)
                     + (format.fontStrikeOut() ? 4 : 0) + (code ? 8 : 0));
    QString text;
    for (const QChar c : characters) {
        text += c;
        if (c == u'\r')
            text += QString(BreakLook) + look;
    }
    return text;
}

// One line's runs as shown: objects as what they stand for (a "not found" text once), a table's line by its
// cells, runs of spaces as one and none (nor tabs) at the ends; with looks, each line break's stand-in followed by
// its look.
QString shownLine(const QTextBlockFormat &block, const QList<StyledRun> &runs, bool looks = true)
{
    QString text;
    QString lastMarker;
    for (const StyledRun &run : runs) {
        const std::optional<QString> object = standsFor(run.format);
        if (object && run.format.objectType() != 0) {
            for (qsizetype n = 0; n < run.text.size(); ++n)
                text += u' ' + *object + u' ';
            lastMarker.clear();
        } else if (object) {
            if (*object != lastMarker)
                text += *object;
            lastMarker = *object;
        } else {
            // A reading's runs may hold the characters themselves, the document their stand-ins.
            const QString characters = ownCharacters(
                run.format.boolProperty(EditorAttribute::StandIn) ? TextStandIns::restored(run.text) : run.text);
            text += looks ? breakLooks(characters, run.format) : characters;
            lastMarker.clear();
        }
    }
    // A tab beside the drawing's space (at a title's end, before its pills) is drawing as the space is: the writer
    // trims both at a line's and a title's ends.
    static const QRegularExpression spaces(QStringLiteral("[ \u00a0\t]*[ \u00a0][ \u00a0\t]*"));
    static const QRegularExpression ends(QStringLiteral("^[ \t]+|[ \t]+$"));
    if (block.hasProperty(EditorAttribute::TableId)) {
        if (block.intProperty(EditorAttribute::TableRow) == int(EditorAttribute::TableRowKind::Separator))
            return SeparatorLine;
        QStringList cells = text.split(LineKinds::ColumnBar);
        for (QString &cell : cells)
            cell = cell.trimmed();
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        return TableRowLine + cells.join(LineKinds::ColumnBar);
    }
    static const QRegularExpression emptyPillsAtEnd(QStringLiteral("( ?\\x04)+$"));
    text.replace(spaces, QStringLiteral(" ")).remove(ends).remove(emptyPillsAtEnd);
    if (mixesHeading(runs))
        text += MixedHeading;
    if (LineKinds::isCode(block))
        return CodeLine + text;
    return block.boolProperty(EditorAttribute::PlainLine) ? AsItStands + text : text;
}

QList<StyledRun> runsOf(const QTextBlock &block)
{
    QList<StyledRun> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (const QTextFragment fragment = it.fragment(); fragment.isValid())
            runs.append(StyledRun(fragment.text(), fragment.charFormat()));
    }
    return runs;
}

// What the reader shows of a body's lines, one entry a line.
QStringList readLines(const QString &markdown, const NotesMarkdownReader::Context &context)
{
    NotesMarkdownReader::Context withoutFiles = context;
    withoutFiles.resolveMedia = false;
    NotesMarkdownReader reader(withoutFiles);
    QStringList read;
    for (const StyledLine &line : reader.styledLines(markdown)) {
        const QString shown = shownLine(line.blockFormat, line.runs);
        if (line.continuesLine && !read.isEmpty())
            read.last() += shown;
        else
            read.append(shown);
    }
    return read;
}

// What a reading's own Markdown shows, its marks taken out. The marks keep the parts before and after the caret
// apart, and the stored line may pair characters across them ("[x]" and "(medium)" making a link).
QStringList readWithMarks(const NoteMarkdownPaste &reading, const NotesMarkdownReader::Context &context)
{
    QStringList read = readLines(reading.lines(), context);
    for (QString &line : read)
        line = reading.unmarked(line);
    return read;
}

// Whether the edited line is or reads as a table's: a table's rows are drawn when the note is read again, so
// that a row typed by hand takes its bars as cells' edges while it is typed. A table beside the line is read
// again with it. A tab in a line that reads as no table's (a task's title, a heading) is the line's own text.
bool touchesTable(const QTextBlock &line)
{
    for (QTextBlock block = line; block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(EditorAttribute::TableId)
            || NoteBodyFormat::readsAsTableLine(NotesMarkdownWriter::markdownLine(block)))
            return true;
        if (block == BodyLineMap::lineEnd(line))
            break;
    }
    return false;
}

// Whether the edit began on a table's line, or one that reads as a table's, and went on past its end: Return that
// ends a row typed by hand draws its table, while keys in the row, or an edit beside it (on the line above it, a
// Replace All there), leave it as typed.
bool endsTableLine(const QTextDocument *document, int from, int to)
{
    const QTextBlock first = document->findBlock(from);
    return first.isValid() && to > EditorText::lineTextEnd(BodyLineMap::lineEnd(first)) && touchesTable(first);
}

// Whether the reading draws the same tables' lines as the screen, in the same order: a line that may be a table's
// (a tab in a line of text) is one only where it reads or shows as one, and reading lines again beside a table
// that reads as drawn changes no table. A table's line typed as text counts as one: typed below a drawn table (its
// separator row under a drawn header), it stays as typed while the table reads as drawn.
bool drawsTablesAsShown(const QStringList &read, const QStringList &shown)
{
    const auto tableLines = [](const QStringList &lines) {
        QStringList table;
        std::copy_if(lines.cbegin(), lines.cend(), std::back_inserter(table), [](const QString &line) {
            return line.startsWith(TableRowLine) || line.startsWith(SeparatorLine)
                || NoteBodyFormat::readsAsTableLine(line);
        });
        return table;
    };
    return tableLines(read) == tableLines(shown);
}

// Whether the reading would draw again a table's line that the screen draws otherwise (its cells, or its
// separator line under another header): a table read again where a key did not touch it.
bool redrawsTable(const QStringList &read, const QStringList &shown)
{
    QHash<QString, int> drawn;
    for (const QString &line : read) {
        if (line.startsWith(TableRowLine) || line.startsWith(SeparatorLine))
            ++drawn[line];
    }
    return std::any_of(shown.cbegin(), shown.cend(), [&drawn](const QString &line) {
        return (line.startsWith(TableRowLine) || line.startsWith(SeparatorLine)) && --drawn[line] < 0;
    });
}

// Whether a line of the stretch holds a video's placeholder, which its card replaces once the video's details
// come (VideoCardJob): its lines are read then.
bool holdsVideoPlaceholder(const QTextDocument *document, int from, int to)
{
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() == 0 && format.hasProperty(EditorAttribute::YoutubeMarker))
                return true;
        }
    }
    return false;
}

// A task's box typed at the start of a bullet's text, the caret right after the box and its space ("- " drawn as a
// bullet at once, then "[ ] " typed): the line is the task the user typed, not the bullet of a text that begins
// with a box, which the writer keeps apart from a task with the box escaped. The edit must begin after the bullet's
// mark: a pasted bullet whose text begins with a box stays the bullet it was. The line's Markdown as typed; none
// for any other line.
std::optional<QString> typedTask(const QTextBlock &line, int from, int caret)
{
    const QString bullet = LineKinds::bulletMark();
    constexpr qsizetype BoxLength = 4;
    const QString text = line.text();
    if (!text.startsWith(bullet) || from < line.position() + bullet.size()
        || caret - line.position() != bullet.size() + BoxLength)
        return std::nullopt;
    const QStringView box = QStringView(text).sliced(bullet.size(), BoxLength);
    if (box != u"[ ] " && box != u"[x] " && box != u"[X] ")
        return std::nullopt;
    const QString written = NotesMarkdownWriter::markdownLine(line);
    const qsizetype boxEnd = written.indexOf(u']') + 1;
    if (boxEnd == 0)
        return std::nullopt;
    return QStringLiteral("- ") + box.toString()
        + NoteBodyFormat::trimSpacesAndTabs(QStringView(written).sliced(boxEnd)).toString();
}

// The Markdown of the lines from the one holding position start to the one holding position end as the writer
// writes them, but for the line given, which is written as markdown.
QString withLine(const QTextDocument *document, int start, int end, const QTextBlock &line, const QString &markdown)
{
    QString written;
    if (line.position() > start)
        written = NotesMarkdownWriter::markdown(document->findBlock(start), line.previous()) + u'\n';
    written += markdown;
    if (EditorText::lineTextEnd(line) < end)
        written += u'\n' + NotesMarkdownWriter::markdown(line.next(), document->findBlock(end));
    return written;
}

// The format a key typed at the caret takes where it stands at the end of the lines read from markdown: the
// one the reader gives a character there (after a closed pair of marks none of theirs, on an empty heading the
// heading's), and not the one of the character before it.
void setTypingFormat(QTextCursor &caret, const QString &markdown, const NotesMarkdownReader::Context &context)
{
    NotesMarkdownReader::Context withoutFiles = context;
    withoutFiles.resolveMedia = false;
    const QList<StyledLine> read = NotesMarkdownReader(withoutFiles).styledLines(markdown);
    const QList<StyledLine> typed = NotesMarkdownReader(withoutFiles).styledLines(markdown + u'x');
    if (typed.size() != read.size() || typed.isEmpty() || typed.last().runs.isEmpty())
        return;
    const StyledRun &last = typed.last().runs.last();
    if (last.format.objectType() == 0 && last.text.endsWith(u'x'))
        caret.setCharFormat(EditorAttribute::typingFormat(last.format));
}

// The format a key typed at the caret inside a line takes there as the note reads the line: the one the reader gives
// a character put in its Markdown at that place.
void setTypingFormatAmid(QTextCursor &caret, const NotesMarkdownReader::Context &context)
{
    const SelectionMarkdown::LineParts parts = SelectionMarkdown::around(caret.document(), caret.position());
    QChar typed(0xE000);
    while (typed.unicode() < 0xF8FF && (parts.before.contains(typed) || parts.after.contains(typed)))
        typed = QChar(typed.unicode() + 1);
    NotesMarkdownReader::Context withoutFiles = context;
    withoutFiles.resolveMedia = false;
    const StyledLine line = NotesMarkdownReader(withoutFiles).renderLine(parts.before + typed + parts.after);
    for (const StyledRun &run : line.runs) {
        if (run.format.objectType() == 0 && run.text.contains(typed)) {
            caret.setCharFormat(EditorAttribute::typingFormat(run.format));
            return;
        }
    }
}

// Whether two characters look alike: the same style, link and size.
bool lookAlike(const QTextCharFormat &one, const QTextCharFormat &other)
{
    return (one.fontWeight() >= QFont::DemiBold) == (other.fontWeight() >= QFont::DemiBold)
        && one.fontItalic() == other.fontItalic() && one.fontStrikeOut() == other.fontStrikeOut()
        && one.fontUnderline() == other.fontUnderline() && EditorFormats::isCode(one) == EditorFormats::isCode(other)
        && one.anchorHref() == other.anchorHref() && one.fontPointSize() == other.fontPointSize();
}

// The character typed last before the caret, and its look, as the screen showed it before a reading.
struct TypedBefore
{
    QChar character;
    QTextCharFormat format;

    static std::optional<TypedBefore> at(const QTextCursor &caret)
    {
        if (caret.atBlockStart())
            return std::nullopt;
        return TypedBefore{caret.document()->characterAt(caret.position() - 1), caret.charFormat()};
    }

    // Whether the reading left it as it was: typing goes on in its look, as it went on before.
    bool keptAt(const QTextCursor &caret) const
    {
        return !caret.atBlockStart() && caret.document()->characterAt(caret.position() - 1) == character
            && lookAlike(caret.charFormat(), format);
    }
};

// A line's prefix typed at the start of words in a style took their look ("- [ ] " typed before italic words is
// italic), and the note would store it inside the style's marks, as words of a line of text. A prefix is no word of
// its line and is never stored in a style: it takes the body's look, so that the line reads as the kind the prefix
// makes and its words keep theirs. The prefix is judged by the line's characters whatever their look (a bullet's by
// its Markdown: "[ ] " typed after the drawn bullet makes a task), where the edit put in characters of the prefix
// alone, in the look of the words after it. A prefix in a look of its own (a number typed in italics before plain
// words) stays the text it was typed as, and so does one on a line read with escaped marks, whose marks stay text.
// An edit that put in nothing typed no prefix: a number struck through with its words, left at the line's start once
// the item's own number before it was taken (the numbered list turned off), stays the text it was.
// True when a line changed.
bool typedPrefixWithoutLook(QTextDocument *document, int from, int to, const NotesMarkdownReader::Context &context)
{
    if (from >= to)
        return false;
    const QTextBlock block = document->findBlock(from);
    const ShownLine shown = ShownLine::of(block);
    if ((shown.kind() != LineKinds::Kind::Body && shown.kind() != LineKinds::Kind::Bullet)
        || block.blockFormat().boolProperty(EditorAttribute::EscapedMarks))
        return false;
    const QString mark = shown.kind() == LineKinds::Kind::Bullet ? QStringLiteral("- ") : QString();
    const int textStart = block.position() + shown.markLength();
    const int prefixEnd =
        textStart + int(NoteBodyFormat::linePrefixLength(mark + block.text().sliced(shown.markLength())) - mark.size());
    if (prefixEnd <= textStart || from < textStart || to > prefixEnd || prefixEnd >= EditorText::lineTextEnd(block))
        return false;
    const QTextCharFormat body = EditorFormats(context.baseFontSize).body();
    const QTextCharFormat words = EditorText::charFormatAt(block, prefixEnd);
    if (lookAlike(words, body))
        return false;
    for (int at = textStart; at < prefixEnd; ++at) {
        if (!lookAlike(EditorText::charFormatAt(block, at), words))
            return false;
    }
    const EditBlock step(document, EditBlock::JoinPrevious);
    QTextCursor prefix(document);
    prefix.setPosition(textStart);
    prefix.setPosition(prefixEnd, QTextCursor::KeepAnchor);
    prefix.setCharFormat(body);
    return true;
}

// Whether the code from a line of code down stands where the fences no longer put it: a fence a key broke, made
// or lengthened, or a closing one it broke, so that lines below it change between code and text. A line of text
// right below code that leaves its fence open stands so too.
bool codeAgainstFences(const QTextBlock &line)
{
    if (!LineKinds::isCode(line)) {
        const QTextBlock above = line.previous();
        return line.isValid() && LineKinds::isCode(above) && !LongLineSlices::continuesLine(line)
            && !LongLineSlices::continuesLine(above)
            && NoteBodyFormat::fenceAfter(ListEditing::fenceOpenBefore(above), above.text()) != 0;
    }
    if (LongLineSlices::continuesLine(line))
        return false;
    // A line of code in pieces (a long one, or one a joined line made long) reads as one line.
    const QTextBlock lastPiece = BodyLineMap::lineEnd(line);
    const QString text =
        BodyLineMap::ofRange(line.document(), line.position(), EditorText::lineTextEnd(lastPiece)).text();
    const qsizetype open = ListEditing::fenceOpenBefore(line);
    if (open == 0 && NoteBodyFormat::fenceOpening(text) == 0)
        return true;
    // The line below is code where the fence stays open, or where it opens a block of its own (a closing fence
    // right above an opening one).
    const QTextBlock below = lastPiece.next();
    if (below.isValid()
        && (NoteBodyFormat::fenceAfter(open, text) != 0 || NoteBodyFormat::fenceOpening(below.text()) != 0)
            != LineKinds::isCode(below))
        return true;
    return !FenceStates::holdCode(line, open);
}

// Whether a line from first on (stored: their Markdown, a line a body line) shows as code where the fences do not
// hold it, or as text where they do: a fence that an edit broke or made turns the lines below it.
bool fencesDisagree(const QTextBlock &first, const QString &stored)
{
    qsizetype open = LineKinds::isCode(first) ? ListEditing::fenceOpenBefore(first) : 0;
    QTextBlock line = first;
    for (const QStringView text : QStringView(stored).split(u'\n')) {
        if (!line.isValid())
            return false;
        // The separator line the note keeps under a row of tabs typed by hand is the row's: no line of the screen
        // shows it (the screen's next line may be code, a fence right below the row).
        if (open == 0 && NoteBodyFormat::isTableSeparatorRow(text)
            && !NoteBodyFormat::isTableSeparatorRow(NotesMarkdownWriter::markdownLine(line)))
            continue;
        // The other way round, a separator line the screen shows that the note keeps none of: one typed on a line of
        // text below a table's separator, which the note's table takes for one more of its own and drops, and the
        // separator of a table below it, whose rows it takes in. The screen shows them until the note is read again.
        while (open == 0 && line.isValid() && !LineKinds::isCode(line) && !NoteBodyFormat::isTableSeparatorRow(text)
               && NoteBodyFormat::isTableSeparatorRow(NotesMarkdownWriter::markdownLine(line)))
            line = BodyLineMap::lineEnd(line).next();
        if (!line.isValid())
            return false;
        const qsizetype after = NoteBodyFormat::fenceAfter(open, text);
        if ((open > 0 || after > 0) != LineKinds::isCode(line))
            return true;
        open = after;
        line = BodyLineMap::lineEnd(line).next();
    }
    return false;
}

// Whether a line of the stretch from the one holding position from to the one holding position to stands against
// its fences (codeAgainstFences).
bool turnsByFences(const QTextDocument *document, int from, int to)
{
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (codeAgainstFences(block))
            return true;
    }
    return false;
}

// The Markdown of a body line that no table takes, where the note reads it alone as it reads it among the lines from
// the one holding position start (read: their reading, shown: what the screen shows of them) and the screen shows
// it otherwise: a line beside a table that its reading would draw otherwise goes on being read as typed. None for
// any other line.
std::optional<QString> lineReadAlone(const QTextBlock &line, int start, const QStringList &read,
                                     const QStringList &shown, const NotesMarkdownReader::Context &context)
{
    if (touchesTable(line))
        return std::nullopt;
    qsizetype index = 0;
    for (QTextBlock block = BodyLineMap::lineStart(line.document()->findBlock(start)); block.isValid() && block != line;
         block = BodyLineMap::lineEnd(block).next())
        ++index;
    if (index >= shown.size())
        return std::nullopt;
    // Its reading among the lines, at its place counted from the first line or from the last: a table beside it may
    // read as more or fewer lines than the screen draws (a row typed between two tables joins them).
    const QString markdown = NotesMarkdownWriter::markdown(line, BodyLineMap::lineEnd(line));
    const QStringList alone = readLines(markdown, context);
    const qsizetype fromEnd = read.size() - (shown.size() - index);
    const bool readAsAlone = (index < read.size() && QStringList{read[index]} == alone)
        || (fromEnd >= 0 && QStringList{read[fromEnd]} == alone);
    return readAsAlone && alone != QStringList{shown[index]} ? std::optional(markdown) : std::nullopt;
}

// How many body lines more the note reads from the lines between first and line (line not among them) than the
// screen shows: a row of tabs typed between two tables joins them into one, which the note reads without the lower
// one's separator line.
int linesGainedAbove(const QTextBlock &first, const QTextBlock &line, const NotesMarkdownReader::Context &context)
{
    if (line.position() <= first.position())
        return 0;
    const QString markdown = NotesMarkdownWriter::markdown(first, line.previous());
    return int(readLines(markdown, context).size()) - (BodyLineMap::lineNumber(line) - BodyLineMap::lineNumber(first));
}

// Reads the replaced lines again. Without stored: from the reading's own Markdown, whose marks keep the caret
// where it stood in the text (when the reading was made at the caret); with it: from the writer's lines, the caret
// before as much of the last line's Markdown as stood after it.
void readAgain(QTextCursor &caret, const NoteMarkdownPaste &reading, QTextCursor replaced,
               const std::optional<QString> &stored, bool readAtCaret, const NotesMarkdownReader::Context &context)
{
    const int start = replaced.selectionStart();
    const int end = replaced.selectionEnd();
    const bool caretInside = caret.position() >= start && caret.position() <= end;
    const int rest = end - caret.position();
    // A caret above the last of the lines (on a fence a key broke, which turns the lines below it) keeps its place
    // as its body line from the first and what stands before it on that line: the lines after it may read into
    // other pieces, and a table above it may be drawn again with other padding, or with fewer lines.
    const QTextDocument *document = replaced.document();
    const QTextBlock lastLine = BodyLineMap::lineStart(document->findBlock(end));
    // So does a caret in a line of tabs that is no drawn row yet: read as a table's row, the line is drawn with a
    // separator line below it, and the caret keeps its cell and its place in the cell's text.
    const bool inTabRow = caretInside && !DrawnTableLine::of(caret.block())
        && NoteBodyFormat::isTabRow(NotesMarkdownWriter::markdownLine(caret.block()));
    const std::optional<LinePlace> fromStart = caretInside && (caret.position() < lastLine.position() || inTabRow)
        ? std::optional(LinePlace::beforeChange(document, caret.position())
                            .shifted(linesGainedAbove(BodyLineMap::lineStart(document->findBlock(start)),
                                                      BodyLineMap::lineStart(caret.block()), context)))
        : std::nullopt;
    // A caret on the last line goes before as much of its Markdown as stood after it: the line may show other
    // characters after it once read (the space the drawing puts before a task's pills, a long line shown as it
    // stands, its Markdown's characters, where a styled line's are fewer).
    const std::optional<LinePlace> fromEnd = stored && caretInside && !fromStart
        ? std::optional(LinePlace::afterChange(replaced.document(), caret.position()))
        : std::nullopt;
    // Lines the note stores as nothing (a heading without text) take a key as what was typed on them reads it.
    const QString typed = caret.block().text();
    const std::optional<TypedBefore> typedBefore = TypedBefore::at(caret);
    // So does a line above the last (a heading typed above a table), where the caret stood at its end.
    const auto keepLookOfEmptiedLine = [&caret, &context, typed, rest,
                                        atLineEnd = caret.position() == EditorText::lineTextEnd(caret.block())] {
        if (rest > 0 && atLineEnd && !typed.isEmpty() && caret.block().length() == 1)
            setTypingFormat(caret, typed, context);
    };
    replaced.removeSelectedText();
    const PasteInParts::Step step = stored ? LongLinePaste::readingStep(context, *stored) : reading.step(context);
    while (step(replaced, std::numeric_limits<qsizetype>::max())) {}
    if (!caretInside)
        return;
    if (fromStart && (stored || !readAtCaret || inTabRow)) {
        caret.setPosition(fromStart->position(replaced.document()));
    } else if (stored) {
        caret.setPosition(fromEnd->position(replaced.document()));
    } else {
        const QTextCursor readEnd = replaced;
        reading.ending()(replaced);
        caret.setPosition(replaced.position());
        if (caret.position() != readEnd.position()) {
            // A mark typed inside a line that closed a pair of them shows no more: what is typed next goes on after
            // what the pair encloses, in the look the note reads there.
            if (typedBefore && QStringView(u"*_~`").contains(typedBefore->character) && !typedBefore->keptAt(caret))
                setTypingFormatAmid(caret, context);
            else
                keepLookOfEmptiedLine();
            return;
        }
    }
    // In a drawn table's cell the caret stands before the cell's end and the row's bar, not at its line's end: typing
    // goes on in the cell's look, the one before it.
    if (rest == 0 && !(typedBefore && typedBefore->keptAt(caret)) && !DrawnTableLine::isDrawn(caret.block())) {
        // A last line the note stores as nothing (a heading without text) reads as what was typed on it.
        QString read = stored ? *stored : reading.storedLines();
        if (const qsizetype lastLine = read.lastIndexOf(u'\n') + 1; lastLine == read.size())
            read = read.first(lastLine) + typed;
        setTypingFormat(caret, read, context);
    } else {
        keepLookOfEmptiedLine();
    }
}

// An empty line broken off a line shown as it stands (a row of a table too large to draw) took that line's look: the
// note reads an empty line as text. True when a line changed.
bool emptyLinesAsText(QTextDocument *document, int from, int to)
{
    std::optional<EditBlock> step;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() > 1 || !block.blockFormat().boolProperty(EditorAttribute::PlainLine)
            || LongLineSlices::continuesLine(block) || LongLineSlices::continuesLine(block.next()))
            continue;
        if (!step)
            step.emplace(document, EditBlock::JoinPrevious);
        QTextCursor(block).setBlockFormat(EditorStyle::bodyBlockFormat());
    }
    return step.has_value();
}

// The lines of the document from the one holding position from to the one holding position to as shown (looks:
// with their line breaks' looks).
QStringList linesShown(const QTextDocument *document, int from, int to, bool looks)
{
    QStringList lines;
    const QTextBlock last = BodyLineMap::lineEnd(document->findBlock(to));
    for (QTextBlock block = BodyLineMap::lineStart(document->findBlock(from)); block.isValid(); block = block.next()) {
        const QString shown = shownLine(block.blockFormat(), runsOf(block), looks);
        if (LongLineSlices::continuesLine(block) && !lines.isEmpty())
            lines.last() += shown;
        else
            lines.append(shown);
        if (block == last)
            break;
    }
    return lines;
}

// Whether each line from the one holding position from to the one holding position to that is no table's reads as
// the screen shows it, alone: what a reading of them with the lines beside them would change is a table's line typed
// among or beside them that the screen shows as typed (a row of tabs), which an edit of these lines leaves as it is.
bool onlyTableBesideDiffers(const QTextDocument *document, int from, int to,
                            const NotesMarkdownReader::Context &context)
{
    const QTextBlock last = BodyLineMap::lineStart(document->findBlock(to));
    for (QTextBlock line = BodyLineMap::lineStart(document->findBlock(from)); line.isValid();
         line = BodyLineMap::lineEnd(line).next()) {
        if (!touchesTable(line)
            && readLines(NotesMarkdownWriter::markdown(line, BodyLineMap::lineEnd(line)), context)
                != linesShown(document, line.position(), line.position(), true))
            return false;
        if (line == last)
            break;
    }
    return true;
}

} // namespace

QStringList LinesAsStored::shownLines(const QTextDocument *document, int from, int to)
{
    return linesShown(document, from, to, false);
}

bool LinesAsStored::keep(QTextCursor &caret, int from, int to, const NotesMarkdownReader::Context &context,
                         bool byCommand)
{
    QTextDocument *document = caret.document();
    if (!document)
        return false;
    const int length = EditorText::length(document);
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    // A link's "(" typed before words keeps the line's brackets text, a ")" typed closes the link: marked first, so
    // that the line's reading below reads what the writer then stores.
    const bool linkMarked = TypedLinkOpening::keep(caret, from, to);
    const bool emptied = emptyLinesAsText(document, from, to);
    const bool prefixPlain = typedPrefixWithoutLook(document, from, to, context);
    const bool cutsMoved =
        LongLineSlices::keepCutsBetweenWords(caret, from, to) || emptied || linkMarked || prefixPlain;
    // A long line a key made a table's line beside a drawn table is read with that table, as the note reads them.
    if (const int at = caret.position();
        !caret.hasSelection() && at >= from && at <= to && LongLinePaste::readWithTableBeside(caret, context))
        return true;
    // A table a long line makes too large to draw, which the edit changed, is read again as the note reads it.
    if (LongLineTable::keepAsStored(caret, from, to, context))
        return true;
    // A long line that a key left no longer long is shown styled, as the note shows it when opened. (The caret is
    // on the lines touched, not only between from and to: a cut kept between words moves a word past it.)
    if (const int at = caret.position(); at >= BodyLineMap::lineStart(document->findBlock(from)).position()
        && at <= EditorText::lineTextEnd(BodyLineMap::lineEnd(document->findBlock(to)))
        && LongLinePaste::readShortenedLine(caret, context))
        return true;
    // A fence the edit took or made turns the code below the lines it touched: that line is read with them.
    if (const QTextBlock below = BodyLineMap::lineEnd(document->findBlock(to)).next(); codeAgainstFences(below))
        to = EditorText::lineTextEnd(BodyLineMap::lineEnd(below));
    if (to - from > PasteInParts::FirstCharacters)
        return cutsMoved;
    // From the last line up: a reading changes nothing above it.
    const int firstLine = BodyLineMap::lineStart(document->findBlock(from)).position();
    std::optional<EditBlock> step;
    QTextBlock lastLine = BodyLineMap::lineStart(document->findBlock(to));
    // Code right below that the edit took the fence from (joined to a line shown as it stands, which is not read
    // again) reads as the note reads it.
    if (const QTextBlock below = BodyLineMap::lineEnd(lastLine).next(); codeAgainstFences(below))
        lastLine = below;
    for (QTextBlock line = lastLine; line.isValid();) {
        const int caretAt = caret.position();
        const bool caretOnLine =
            caretAt >= line.position() && caretAt <= EditorText::lineTextEnd(BodyLineMap::lineEnd(line));
        int above = line.position();
        const bool turnedByFence = codeAgainstFences(line);
        if (!LongLineSlices::showsAsItStands(line) || turnedByFence) {
            QTextCursor at(document);
            at.setPosition(caretOnLine ? caretAt : line.position());
            const NoteMarkdownPaste reading = NoteMarkdownPaste::of(at, QString());
            QTextCursor replaced = reading.replacedLines(document);
            const int start = replaced.selectionStart();
            const int end = replaced.selectionEnd();
            above = std::min(above, start);
            if (end - start <= PasteInParts::FirstCharacters && !holdsVideoPlaceholder(document, start, end)) {
                // What the note stores of the lines, as the writer writes them with their neighbours.
                const QTextBlock caretLine = document->findBlock(caretAt);
                const std::optional<QString> task = caretOnLine && caretAt == to && from < to
                        && start <= caretLine.position() && EditorText::lineTextEnd(caretLine) <= end
                    ? typedTask(caretLine, from, caretAt)
                    : std::nullopt;
                const QString stored = task
                    ? withLine(document, start, end, caretLine, *task)
                    : NotesMarkdownWriter::markdown(document->findBlock(start), document->findBlock(end));
                const QStringList read = readLines(stored, context);
                const QStringList shown = linesShown(document, start, end, true);
                // A table beside the line is read again with it where it reads as drawn, or where the edit touched
                // its lines (a row typed by hand beside an edit stays as typed); a fence that turned lines to code or
                // text reads them, tables too.
                const bool tablesAsDrawn =
                    ((!touchesTable(line) && endsTableLine(document, from, to)) || drawsTablesAsShown(read, shown))
                    && !redrawsTable(read, shown);
                const bool fencesMoved = turnedByFence || turnsByFences(document, start, end)
                    || fencesDisagree(document->findBlock(start), stored);
                // Each of a command's lines the reading takes in is judged, not only the one it began on (a
                // triple-clicked line's selection ends on the line below).
                const int commandFrom = std::clamp(from, start, end);
                if (read != shown
                    && (fencesMoved
                        || (tablesAsDrawn
                            && !(byCommand
                                 && onlyTableBesideDiffers(document, commandFrom, std::clamp(to, commandFrom, end),
                                                           context))))) {
                    if (!step)
                        step.emplace(document, EditBlock::JoinPrevious);
                    // The reading's own Markdown only where the note stores it as it stands (a quote's struck
                    // words are stored without their strikethrough, which a reading of it would draw), read as the
                    // stored line pairs its characters (the marks keep the parts before and after the caret apart:
                    // "[x]" and "(medium)" make a link there).
                    const QString readMarkdown = reading.storedLines();
                    const bool readAsStored = read == readWithMarks(reading, context)
                        && NotesMarkdownWriter::normalForm(readMarkdown) == readMarkdown;
                    readAgain(caret, reading, replaced, readAsStored ? std::nullopt : std::optional(stored),
                              caretOnLine, context);
                    // The caret goes on at the title's start, after the checkbox and its space.
                    if (task) {
                        const QTextBlock taskLine = caret.block();
                        caret.setPosition(std::min(taskLine.position() + 2, EditorText::lineTextEnd(taskLine)));
                    }
                } else if (const std::optional<QString> alone =
                               fencesMoved ? std::nullopt : lineReadAlone(line, start, read, shown, context)) {
                    // A table beside the line stays as drawn where a reading would draw it otherwise (the key did
                    // not touch it): the line alone is read again.
                    if (!step)
                        step.emplace(document, EditBlock::JoinPrevious);
                    QTextCursor lineText(document);
                    lineText.setPosition(line.position());
                    lineText.setPosition(EditorText::lineTextEnd(BodyLineMap::lineEnd(line)), QTextCursor::KeepAnchor);
                    readAgain(caret, reading, lineText, alone, caretOnLine, context);
                }
            }
        }
        if (above <= firstLine)
            break;
        line = BodyLineMap::lineStart(document->findBlock(above - 1));
    }
    return step.has_value() || cutsMoved;
}

QStringList LinesAsStored::readLines(const QString &markdown, const NotesMarkdownReader::Context &context)
{
    return ::readLines(markdown, context);
}
