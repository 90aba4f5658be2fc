#include "LongLinePaste.h"

#include "BodyLineMap.h"
#include "DrawnTableLine.h"
#include "EditBlock.h"
#include "EditorAttributes.h"
#include "EditorText.h"
#include "LineKinds.h"
#include "LongLineSlices.h"
#include "NoteBodyFormat.h"
#include "NotesMarkdownWriter.h"
#include "ShownLine.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

qsizetype longestLine(QStringView text)
{
    qsizetype longest = 0;
    for (qsizetype start = 0; start <= text.size();) {
        const qsizetype lineBreak = text.indexOf(u'\n', start);
        const qsizetype end = lineBreak < 0 ? text.size() : lineBreak;
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

// The longest line of first + text + rest, without a copy of a text that may be megabytes long.
qsizetype longestJoined(QStringView first, QStringView text, QStringView rest)
{
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak < 0)
        return first.size() + text.size() + rest.size();
    const qsizetype lastBreak = text.lastIndexOf(u'\n');
    const qsizetype between =
        lastBreak > firstBreak ? longestLine(text.sliced(firstBreak + 1, lastBreak - firstBreak - 1)) : 0;
    return std::max({first.size() + firstBreak, between, text.size() - lastBreak - 1 + rest.size()});
}

// At most how long the Markdown of the body line that block shows is: a line in pieces is long.
qsizetype lineLengthBound(const QTextBlock &block)
{
    const QTextBlock start = BodyLineMap::lineStart(block);
    if (start != BodyLineMap::lineEnd(block))
        return LongLineSlices::LongLineLength + 1;
    return NotesMarkdownWriter::markdownLine(start).size();
}

// A private-use character that the text does not hold.
std::optional<QChar> unusedCharacter(QStringView text)
{
    for (char16_t c = 0xE000; c <= 0xF8FF; ++c) {
        if (!text.contains(QChar(c)))
            return QChar(c);
    }
    return std::nullopt;
}

// Copies the characters from..to of a document, with their character and
// block formats, to the end of into: the first block goes on the block into
// is in, each later one is a new block.
void copyRange(QTextCursor &into, const QTextDocument *document, int from, int to)
{
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from)
            into.insertBlock(block.blockFormat(), block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end)
                into.insertText(fragment.text().mid(start - fragment.position(), end - start), fragment.charFormat());
        }
    }
}

// A task's priority and date that stand in its line after from: a selection from the task's title into a line
// below takes the title's words, and the task keeps its pills, as a cut within its line leaves them.
void copyPills(QTextCursor &into, const QTextBlock &line, int from)
{
    if (!NotesMarkdownWriter::lineHasCheckbox(line))
        return;
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int type = fragment.charFormat().objectType();
        if (fragment.position() >= from
            && (type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject))
            into.insertText(fragment.text(), fragment.charFormat());
    }
}

// The markers of a task's priority and date, for the rest of its line that a selection leaves after taking its
// checkbox: written apart from their task, the pills would be nothing, and the rest that joins a line shown as it
// stands keeps them as the characters of their markers (pills the selection took as much: a cut or a drag leaves
// a task's pills, as it does within the task's line).
QString pillMarkers(const QTextBlock &line, int from)
{
    if (from <= line.position() || !NotesMarkdownWriter::lineHasCheckbox(line))
        return {};
    QString priority = QStringLiteral("none");
    std::optional<QString> dueDate;
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.objectType() == EditorAttribute::PriorityPillObject)
            priority = TaskPriorityPillAttachment::priority(format);
        else if (format.objectType() == EditorAttribute::DatePillObject)
            dueDate = TaskDatePillAttachment::dateString(format);
    }
    return NoteBodyFormat::taskLine(false, QString(), priority, dueDate).sliced(6);
}

// The Markdown of a styled line's rest from from to to, which goes after a line shown as it stands: written
// after mark in a line of text of its own, its marks written as the note writes them (the line it joins writes
// its characters as they stand).
QString styledRest(const QTextDocument *document, QChar mark, int from, int to)
{
    // The rest begins after the line's drawn mark (a quote's bar, a bullet): drawing, no text of the note.
    const ShownLine shown = ShownLine::of(document->findBlock(from));
    while (from < to && shown.isDrawn(from - shown.block().position()))
        ++from;
    QTextDocument copy;
    copy.setUndoRedoEnabled(false);
    QTextCursor into(&copy);
    into.insertText(QString(mark), QTextCharFormat());
    copyRange(into, document, from, to);
    const QString line = NotesMarkdownWriter::markdown(&copy).section(u'\n', 0, 0);
    QString rest = line.mid(line.indexOf(mark) + 1);
    const QString markers = pillMarkers(document->findBlock(from), from);
    // The pills copied with the rest are written there as their markers: the task's markers go once, after it.
    if (!markers.isEmpty()) {
        const QList<std::pair<qsizetype, qsizetype>> written = NoteBodyFormat::markerRangesOutsideCode(rest);
        for (auto marker = written.crbegin(); marker != written.crend(); ++marker) {
            qsizetype start = marker->first;
            while (start > 0 && rest[start - 1] == u' ')
                --start;
            rest.remove(start, marker->second - start);
        }
    }
    return rest + markers;
}

// Whether the selection begins after a pill of the task line it begins on.
bool pastPills(const QTextCursor &selection)
{
    const QTextBlock line = selection.document()->findBlock(selection.selectionStart());
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int type = fragment.charFormat().objectType();
        if ((type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject)
            && fragment.position() < selection.selectionStart())
            return true;
    }
    return false;
}

// Where a task's priority and date go when its line's rest is replaced by a line shown as it stands: after the
// title, or after that rest, the end of the line the two make.
enum class TaskMarkers { WithTitle, AfterRest };

// The Markdown of the start line up to the selection and of the end line
// after it. The start line is written from a copy of that line alone in
// which a character the line does not hold, of no style, takes the
// selection's place (followed by the end line's rest), and split there:
// marks around it close and open again. The rest of a line shown as it
// stands is its characters. Only the lines the paste touches are copied
// and written, however long the note.
std::optional<std::pair<QString, QString>>
linesAround(const QTextCursor &selection, TaskMarkers markers = TaskMarkers::WithTitle, QStringView follows = {})
{
    const QTextDocument *document = selection.document();
    const QTextBlock start = document->findBlock(selection.selectionStart());
    const QTextBlock end = document->findBlock(selection.selectionEnd());
    const int lineEnd = EditorText::lineTextEnd(BodyLineMap::lineEnd(end));
    const bool restAsItStands = LongLineSlices::showsAsItStands(end);
    // A styled rest after a line shown as it stands is written on its own (styledRest): copied after the
    // character, its objects (a task's checkbox) would make the line's last piece a line of their kind.
    const bool restCopied = !restAsItStands && !LongLineSlices::showsAsItStands(start);
    const QTextBlock firstBlock = BodyLineMap::lineStart(start);
    const int from = firstBlock.position();
    const std::optional<QChar> mark = unusedCharacter(
        BodyLineMap::ofRange(document, from, selection.selectionStart()).text()
        + (restCopied ? BodyLineMap::ofRange(document, selection.selectionEnd(), lineEnd).text() : QString()));
    if (!mark)
        return std::nullopt;
    QTextDocument copy;
    copy.setUndoRedoEnabled(false);
    copy.setDefaultFont(document->defaultFont());
    QTextCursor into(&copy);
    into.setBlockFormat(firstBlock.blockFormat());
    into.setBlockCharFormat(firstBlock.charFormat());
    copyRange(into, document, from, selection.selectionStart());
    into.insertText(QString(*mark), QTextCharFormat());
    if (restCopied)
        copyRange(into, document, selection.selectionEnd(), lineEnd);
    else if (restAsItStands && BodyLineMap::lineStart(end) != firstBlock)
        copyPills(into, start, selection.selectionStart());
    const QString line = NotesMarkdownWriter::markdown(&copy).section(u'\n', 0, 0);
    qsizetype at = line.indexOf(*mark);
    // A line written whole whatever it holds (a rule) takes no character at its end: all of it comes before the
    // place there.
    if (at < 0 && !restCopied && selection.selectionStart() == EditorText::lineTextEnd(BodyLineMap::lineEnd(start)))
        at = line.size();
    if (at < 0)
        return std::nullopt;
    if (!restAsItStands && LongLineSlices::showsAsItStands(start))
        return std::pair(line.left(at), styledRest(document, *mark, selection.selectionEnd(), lineEnd));
    const QString rest = restAsItStands ? BodyLineMap::ofRange(document, selection.selectionEnd(), lineEnd).plainText()
                                        : line.mid(at + 1);
    // Nothing of the end line was copied: what the writer put after the character is the start line's own, a task's
    // priority and date written after the title that the character ended (the drawing's space before them is none of
    // the title's).
    if (const QString own = line.mid(at + 1); restAsItStands && !own.isEmpty()) {
        QString start = line.left(at);
        const bool spaced = start.endsWith(u' ');
        while (start.endsWith(u' '))
            start.chop(1);
        if (markers == TaskMarkers::WithTitle)
            return std::pair(start + own, rest);
        // Joined into one line, what follows goes into the title and the markers after the rest: left between
        // them, a backtick or a bracket typed in the title could pair across them and take them in. A space the
        // selection left before it (the title's own, or the one drawn before the pills where it began after them)
        // stays between the title and what follows, one space.
        const QStringView next = follows.isEmpty() ? QStringView(rest) : follows;
        const bool spaceBetween = (spaced || pastPills(selection)) && !next.isEmpty() && !next.front().isSpace();
        const bool spacedAfter = !rest.isEmpty() && rest.back().isSpace() && own.front().isSpace();
        return std::pair(spaceBetween ? start + u' ' : start, rest + (spacedAfter ? own.mid(1) : own));
    }
    return std::pair(line.left(at), rest);
}

// Whether the block shows a line of a table, or one that reads as a table's (a pipe row, a line holding a tab),
// on its own: not code, not a piece of a long line.
bool tableLineBeside(const QTextBlock &block)
{
    return block.isValid() && !LineKinds::isCode(block) && BodyLineMap::lineStart(block) == BodyLineMap::lineEnd(block)
        && NoteBodyFormat::mayBeTableLine(NotesMarkdownWriter::markdownLine(block));
}

// The Markdown of the lines from..to (both included), each as written on its own: a table's rows as they stand.
QString linesAloneText(QTextBlock from, const QTextBlock &to)
{
    QStringList lines;
    for (; from.isValid(); from = from.next()) {
        lines << NotesMarkdownWriter::markdownLine(from);
        if (from == to)
            break;
    }
    return lines.join(u'\n');
}

} // namespace

std::optional<LongLinePaste> LongLinePaste::of(const QTextCursor &selection, const QString &text)
{
    const QTextDocument *document = selection.document();
    const QTextBlock start = document->findBlock(selection.selectionStart());
    const QTextBlock end = document->findBlock(selection.selectionEnd());
    // Cheap bounds first: most pastes leave short lines.
    if (longestLine(text) <= LongLineSlices::LongLineLength
        && lineLengthBound(start) + lineLengthBound(end) + text.size() <= LongLineSlices::LongLineLength)
        return std::nullopt;
    const std::optional<std::pair<QString, QString>> around =
        linesAround(selection, text.contains(u'\n') ? TaskMarkers::WithTitle : TaskMarkers::AfterRest, text);
    if (!around)
        return std::nullopt;
    if (longestJoined(around->first, text, around->second) <= LongLineSlices::LongLineLength)
        return std::nullopt;
    LongLinePaste paste;
    paste.m_lines = around->first + text + around->second;
    // The caret goes before the rest of the last line: its Markdown where that line is long, shown as it stands,
    // else the characters it shows (a styled rest shows a code span without its backticks).
    const bool lastLineLong =
        LongLineSlices::isLong(QStringView(paste.m_lines).sliced(paste.m_lines.lastIndexOf(u'\n') + 1));
    paste.m_rest = lastLineLong
        ? around->second.size()
        : BodyLineMap::ofRange(document, selection.selectionEnd(), EditorText::lineTextEnd(BodyLineMap::lineEnd(end)))
              .text()
              .size();
    paste.readWithTableAround(selection);
    return paste;
}

std::optional<LongLinePaste> LongLinePaste::ofShortening(const QTextCursor &selection)
{
    return selection.hasSelection() ? shortLine(selection) : std::nullopt;
}

std::optional<LongLinePaste> LongLinePaste::ofShortLine(const QTextCursor &caret)
{
    return caret.hasSelection() ? std::nullopt : shortLine(caret);
}

std::optional<LongLinePaste> LongLinePaste::ofLineBreak(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    if (!onLongLine(selection)
        || !(leftOfLongLine(document->findBlock(selection.selectionStart()))
             || leftOfLongLine(document->findBlock(selection.selectionEnd()))))
        return std::nullopt;
    const std::optional<std::pair<QString, QString>> around = linesAround(selection);
    if (!around)
        return std::nullopt;
    LongLinePaste lineBreak;
    lineBreak.m_lines = around->first + u'\n' + around->second;
    lineBreak.m_rest = around->second.size();
    lineBreak.readWithTableAround(selection);
    return lineBreak;
}

bool LongLinePaste::onLongLine(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    const QTextBlock start = document->findBlock(selection.selectionStart());
    const QTextBlock end = document->findBlock(selection.selectionEnd());
    return !LineKinds::isCode(start) && !LineKinds::isCode(end)
        && (LongLineSlices::showsAsItStands(start) || LongLineSlices::showsAsItStands(end));
}

std::optional<LongLinePaste> LongLinePaste::shortLine(const QTextCursor &selection)
{
    if (!onLongLine(selection))
        return std::nullopt;
    const std::optional<std::pair<QString, QString>> around = linesAround(selection);
    if (!around || around->first.size() + around->second.size() > LongLineSlices::LongLineLength)
        return std::nullopt;
    LongLinePaste removal;
    removal.m_lines = around->first + around->second;
    const RestReading rest = restReading(removal.m_lines, around->second);
    removal.m_rest = rest.shown;
    removal.readWithTableAround(selection);
    removal.m_linesBelow += rest.linesBelow;
    return removal;
}

void LongLinePaste::readWithTableAround(const QTextCursor &selection)
{
    const QTextCursor lines = replacedLines(selection);
    // A line left reading as a table's row is drawn as one, with as many empty cells after its own as the table
    // has more columns.
    if (const QStringView lastLine = QStringView(m_lines).sliced(m_lines.lastIndexOf(u'\n') + 1);
        !LongLineSlices::isLong(lastLine)) {
        if (const std::optional<qsizetype> cells = NoteBodyFormat::rowCells(lastLine))
            m_restInRow = LinePlace::afterChange(selection.document(), selection.selectionEnd()).inLineOfCells(*cells);
    }
    m_from = lines.selectionStart();
    m_to = lines.selectionEnd();
    const auto readsAsTableLine = [](QStringView line) {
        return !LongLineSlices::isLong(line) && NoteBodyFormat::mayBeTableLine(line);
    };
    const QTextDocument *document = selection.document();
    if (const QTextBlock first = document->findBlock(m_from); tableLineBeside(first.previous())
        && (readsAsTableLine(
                QStringView(m_lines).first(m_lines.contains(u'\n') ? m_lines.indexOf(u'\n') : m_lines.size()))
            || mayBeTableLine(first))) {
        QTextBlock above = first.previous();
        while (tableLineBeside(above.previous()))
            above = above.previous();
        m_lines.prepend(linesAloneText(above, first.previous()) + u'\n');
        m_from = above.position();
    }
    if (const QTextBlock last = document->findBlock(m_to); tableLineBeside(last.next())
        && (readsAsTableLine(QStringView(m_lines).sliced(m_lines.lastIndexOf(u'\n') + 1)) || mayBeTableLine(last))) {
        QTextBlock below = last.next();
        while (tableLineBeside(below.next()))
            below = below.next();
        m_lines += u'\n' + linesAloneText(last.next(), below);
        m_linesBelow = below.blockNumber() - last.blockNumber();
        m_to = EditorText::lineTextEnd(below);
    }
}

std::optional<LongLinePaste> LongLinePaste::shortLines(const QTextBlock &top, const QTextCursor &place)
{
    const QTextBlock placeLine = BodyLineMap::lineStart(place.block());
    if (top == placeLine)
        return shortLine(place);
    const std::optional<std::pair<QString, QString>> around = linesAround(place);
    if (!around)
        return std::nullopt;
    QTextCursor lines(place.document());
    lines.setPosition(top.position());
    lines.setPosition(place.position(), QTextCursor::KeepAnchor);
    LongLinePaste run;
    run.m_lines = linesAloneText(top, placeLine.previous()) + u'\n' + around->first + around->second;
    const RestReading rest = restReading(run.m_lines, around->second);
    run.m_rest = rest.shown;
    run.readWithTableAround(lines);
    run.m_linesBelow += rest.linesBelow;
    return run;
}

void LongLinePaste::readShortLinesAgain(QTextCursor &cursor, int from, const NotesMarkdownReader::Context &context)
{
    QTextDocument *document = cursor.document();
    const int first = BodyLineMap::lineStart(document->findBlock(from)).position();
    const auto isShort = [](const QTextCursor &place) { return shortLine(place).has_value(); };
    // From the cursor's line up: each run of short lines is read again together, as the note reads them (a fence
    // among them holds the lines below it as code); the cursor keeps its place as they change.
    QTextCursor place = cursor;
    place.clearSelection();
    for (bool cursorLine = true;; cursorLine = false) {
        QTextBlock top = BodyLineMap::lineStart(place.block());
        if (isShort(place)) {
            while (top.position() > first && isShort(QTextCursor(BodyLineMap::lineStart(top.previous()))))
                top = BodyLineMap::lineStart(top.previous());
            if (const std::optional<LongLinePaste> run = shortLines(top, place)) {
                const int after = run->readIn(document, context);
                if (cursorLine)
                    cursor.setPosition(after);
                top = document->findBlock(run->m_from);
            }
        }
        if (top.position() <= first)
            return;
        place = QTextCursor(BodyLineMap::lineStart(top.previous()));
    }
}

bool LongLinePaste::readWithTableBeside(QTextCursor &caret, const NotesMarkdownReader::Context &context)
{
    const QTextBlock first = BodyLineMap::lineStart(caret.block());
    const QTextBlock last = BodyLineMap::lineEnd(caret.block());
    if (caret.hasSelection() || first == last || !onLongLine(caret)
        || !(DrawnTableLine::isDrawn(first.previous()) || DrawnTableLine::isDrawn(last.next()))
        || !mayBeTableLine(first))
        return false;
    const std::optional<std::pair<QString, QString>> around = linesAround(caret);
    if (!around)
        return false;
    LongLinePaste reading;
    reading.m_lines = around->first + around->second;
    reading.m_rest = around->second.size();
    reading.readWithTableAround(caret);
    const EditBlock step(caret, EditBlock::JoinPrevious);
    caret.setPosition(reading.readIn(caret.document(), context));
    return true;
}

bool LongLinePaste::leftOfLongLine(const QTextBlock &block)
{
    const QTextBlock first = BodyLineMap::lineStart(block);
    const QTextBlock last = BodyLineMap::lineEnd(block);
    // A row of a table too large to draw is read with its table.
    return first != last
        || (first.blockFormat().boolProperty(EditorAttribute::PlainLine) && !mayBeTableLine(first.previous())
            && !mayBeTableLine(last.next()));
}

bool LongLinePaste::readShortenedLine(QTextCursor &caret, const NotesMarkdownReader::Context &context)
{
    if (caret.hasSelection() || !leftOfLongLine(caret.block()))
        return false;
    const std::optional<LongLinePaste> shortened = shortLine(caret);
    if (!shortened)
        return false;
    const EditBlock step(caret, EditBlock::JoinPrevious);
    caret.setPosition(shortened->readIn(caret.document(), context));
    return true;
}

int LongLinePaste::readIn(QTextDocument *document, const NotesMarkdownReader::Context &context) const
{
    QTextCursor replaced = replacedLines(document);
    replaced.removeSelectedText();
    const PasteInParts::Step read = step(context);
    while (read(replaced, std::numeric_limits<qsizetype>::max())) {}
    ending()(replaced);
    return replaced.position();
}

bool LongLinePaste::mayBeTableLine(const QTextBlock &block)
{
    return block.isValid() && !LineKinds::isCode(block) && NoteBodyFormat::mayBeTableLine(lineMarkdown(block));
}

QString LongLinePaste::lineMarkdown(const QTextBlock &block)
{
    const QTextBlock start = BodyLineMap::lineStart(block);
    const QTextBlock end = BodyLineMap::lineEnd(block);
    if (start == end)
        return NotesMarkdownWriter::markdownLine(start);
    return BodyLineMap::ofRange(block.document(), start.position(), EditorText::lineTextEnd(end)).text();
}

std::optional<QString> LongLinePaste::styledRestOf(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    const QTextBlock start = document->findBlock(selection.selectionStart());
    const QTextBlock end = document->findBlock(selection.selectionEnd());
    if (start == end || !LongLineSlices::showsAsItStands(start) || LongLineSlices::showsAsItStands(end))
        return std::nullopt;
    const std::optional<std::pair<QString, QString>> around = linesAround(selection);
    return around ? std::optional(around->second) : std::nullopt;
}

bool LongLinePaste::removeJoiningAsItStands(QTextCursor &selection)
{
    QTextDocument *document = selection.document();
    const QTextBlock start = document->findBlock(selection.selectionStart());
    const QTextBlock end = document->findBlock(selection.selectionEnd());
    if (BodyLineMap::lineStart(start) == BodyLineMap::lineStart(end))
        return false;
    if (const std::optional<QString> rest = styledRestOf(selection)) {
        const int at = selection.selectionStart();
        selection.setPosition(at);
        selection.setPosition(EditorText::lineTextEnd(BodyLineMap::lineEnd(end)), QTextCursor::KeepAnchor);
        selection.removeSelectedText();
        LongLineSlices::insertAsItStands(selection, *rest);
        selection.setPosition(at);
        return true;
    }
    if (LongLineSlices::showsAsItStands(start) || !LongLineSlices::showsAsItStands(end))
        return false;
    const std::optional<std::pair<QString, QString>> around = linesAround(selection);
    if (!around)
        return false;
    // The joined line is the end line's, its first piece the styled line's block.
    const QTextBlockFormat line = BodyLineMap::lineStart(end).blockFormat();
    const int at = BodyLineMap::lineStart(start).position();
    const int to = selection.selectionEnd();
    selection.setPosition(at);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    selection.removeSelectedText();
    selection.setBlockFormat(line);
    LongLineSlices::insertAsItStands(selection, around->first);
    return true;
}

QTextCursor LongLinePaste::replacedLines(QTextDocument *document) const
{
    QTextCursor lines(document);
    lines.setPosition(m_from);
    lines.setPosition(m_to, QTextCursor::KeepAnchor);
    return lines;
}

QTextCursor LongLinePaste::replacedLines(const QTextCursor &selection)
{
    QTextDocument *document = selection.document();
    const QTextBlock first = BodyLineMap::lineStart(document->findBlock(selection.selectionStart()));
    const QTextBlock last = BodyLineMap::lineEnd(document->findBlock(selection.selectionEnd()));
    QTextCursor lines(document);
    lines.setPosition(first.position());
    lines.setPosition(EditorText::lineTextEnd(last), QTextCursor::KeepAnchor);
    return lines;
}

namespace {

// The lines of a paste being read into the document, part after part.
struct Reading
{
    Reading(const NotesMarkdownReader::Context &context, const QString &markdown)
        : reader(context), text(NotesMarkdownReader::bodyText(markdown)), lines(NotesMarkdownReader::lineViews(text))
    {
    }

    NotesMarkdownReader reader;
    const QString text; // what lines look into
    const QList<QStringView> lines;
    NotesMarkdownReader::Position at;
    NotesMarkdownReader::Placement placement = NotesMarkdownReader::Placement::IntoCurrentBlock;
};

} // namespace

PasteInParts::Step LongLinePaste::step(const NotesMarkdownReader::Context &context) const
{
    return readingStep(context, m_lines);
}

PasteInParts::Step LongLinePaste::readingStep(const NotesMarkdownReader::Context &context, const QString &markdown)
{
    const auto reading = std::make_shared<Reading>(context, markdown);
    return [reading](QTextCursor &cursor, qsizetype characters) {
        return reading->reader.readSome(reading->lines, reading->at, characters, [&](StyledLine &&line) {
            reading->reader.insertLine(cursor, line, reading->placement);
            reading->placement = NotesMarkdownReader::Placement::NewBlock;
        });
    };
}

// In a line left long, shown as it stands, its characters. In a styled one, the place, marked by a character the
// line does not hold, stands on one of the lines the reader makes of it where it puts the line's media markers among
// words on lines of their own.
LongLinePaste::RestReading LongLinePaste::restReading(QStringView lines, QStringView rest)
{
    const QString line = lines.sliced(lines.lastIndexOf(u'\n') + 1).toString();
    const std::optional<QChar> mark = unusedCharacter(line);
    if (LongLineSlices::isLong(line) || rest.size() > line.size() || !mark)
        return {rest.size(), 0};
    const qsizetype at = line.size() - rest.size();
    const QStringList apart =
        NoteBodyFormat::withMediaOnOwnLines(line.first(at) + *mark + line.sliced(at)).split(u'\n');
    for (qsizetype n = 0; n < apart.size(); ++n) {
        if (const qsizetype place = apart[n].indexOf(*mark); place >= 0) {
            const QString own = QString(apart[n]).remove(place, 1);
            return {shownRestSize(own, QStringView(own).sliced(place)), int(apart.size() - 1 - n)};
        }
    }
    return {shownRestSize(line, rest), 0};
}

// In a styled line, the characters that the line's reading shows of its rest (a code span shows no backticks;
// InlineMarkup::placeInReading), else the rest's Markdown's.
qsizetype LongLinePaste::shownRestSize(const QString &line, QStringView rest)
{
    NotesMarkdownReader reader(NotesMarkdownReader::Context{18, nullptr, {}, false});
    const auto read = [&reader](const QString &text) { return reader.renderLine(text).text(); };
    const qsizetype at = line.size() - rest.size();
    std::optional<qsizetype> place = InlineMarkup::placeInReading(line, at, read);
    // Right after a code span's opening backtick, where the code begins with a space that the reading strips: the
    // place reads as the one before the backticks, which show nothing.
    for (qsizetype before = at; !place && before > 0 && QStringView(u"*_~`").contains(line[before - 1]);)
        place = InlineMarkup::placeInReading(line, --before, read);
    return place ? read(line).size() - *place : rest.size();
}

PasteInParts::Ending LongLinePaste::ending() const
{
    // After the pasted text: before the rest of the last line (above a table's lines read with it).
    return [rest = m_rest, below = m_linesBelow, inRow = m_restInRow](QTextCursor &cursor) {
        QTextBlock lastLine = BodyLineMap::lineStart(cursor.block());
        for (int n = 0; n < below && lastLine.previous().isValid(); ++n)
            lastLine = BodyLineMap::lineStart(lastLine.previous());
        if (inRow && DrawnTableLine::isDrawn(lastLine)) {
            cursor.setPosition(inRow->position(cursor.document()));
            return;
        }
        const int end = below > 0 ? EditorText::lineTextEnd(BodyLineMap::lineEnd(lastLine)) : cursor.position();
        const BodyLineMap shown = BodyLineMap::ofRange(cursor.document(), lastLine.position(), end);
        cursor.setPosition(shown.toDocument(std::max<qsizetype>(0, shown.text().size() - rest)));
    };
}
