#include "SelectionMarkdown.h"

#include "BodyLineMap.h"
#include "EditorText.h"
#include "NotesMarkdownWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <bitset>
#include <optional>

namespace SelectionMarkdown {

namespace {

constexpr char16_t privateUseFirst = 0xE000;
constexpr char16_t privateUseLast = 0xF8FF;

// A private-use character that text does not hold.
std::optional<QChar> markFor(QStringView text)
{
    std::bitset<privateUseLast - privateUseFirst + 1> held;
    for (const QChar c : text) {
        if (c.unicode() >= privateUseFirst && c.unicode() <= privateUseLast)
            held.set(c.unicode() - privateUseFirst);
    }
    for (size_t i = 0; i < held.size(); ++i) {
        if (!held.test(i))
            return QChar(char16_t(privateUseFirst + i));
    }
    return std::nullopt;
}

// One body line (its blocks from first to last, pieces of a long line
// included) written on its own, with a character of no style at each of
// the document positions cuts (in order). Empty when no character is free.
struct MarkedLine
{
    QString written;
    QChar mark;
};

std::optional<MarkedLine> writtenWithMarks(const QTextBlock &first, const QTextBlock &last, QList<int> cuts)
{
    QTextDocument scratch;
    QTextCursor out(&scratch);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block == first) {
            out.setBlockFormat(block.blockFormat());
            out.setBlockCharFormat(block.charFormat());
        } else {
            out.insertBlock(block.blockFormat(), block.charFormat());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out.insertText(it.fragment().text(), it.fragment().charFormat());
        if (block == last)
            break;
    }
    const std::optional<QChar> mark = markFor(scratch.toRawText());
    if (!mark)
        return std::nullopt;
    // From the last cut back, so that the earlier positions stay where they are.
    for (auto cut = cuts.crbegin(); cut != cuts.crend(); ++cut) {
        out.setPosition(*cut - first.position());
        out.insertText(QString(*mark), QTextCharFormat());
    }
    return MarkedLine{NotesMarkdownWriter::markdown(&scratch), *mark};
}

// Where a selection's edge stands in its body line.
enum class Edge { LineStart, Inside, LineEnd };

Edge edgeIn(const QTextBlock &lineFirst, const QTextBlock &lineLast, int position)
{
    if (position <= lineFirst.position())
        return Edge::LineStart;
    if (position >= EditorText::lineTextEnd(lineLast))
        return Edge::LineEnd;
    return Edge::Inside;
}

} // namespace

QString of(const QTextCursor &selection)
{
    if (!selection.hasSelection() || !selection.document())
        return {};
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextBlock startBlock = document->findBlock(start);
    const QTextBlock endBlock = document->findBlock(end);
    const QTextBlock first = BodyLineMap::lineStart(startBlock);
    const QTextBlock firstEnd = BodyLineMap::lineEnd(startBlock);
    const QTextBlock lastStart = BodyLineMap::lineStart(endBlock);
    const QTextBlock last = BodyLineMap::lineEnd(endBlock);
    const Edge head = edgeIn(first, firstEnd, start);
    const Edge tail = edgeIn(lastStart, last, end);

    // Within one line.
    if (first == lastStart) {
        QList<int> cuts;
        if (head == Edge::Inside)
            cuts << start;
        if (tail == Edge::Inside)
            cuts << end;
        if (cuts.isEmpty())
            return NotesMarkdownWriter::markdown(first, last);
        const std::optional<MarkedLine> line = writtenWithMarks(first, last, cuts);
        if (!line || line->written.count(line->mark) != cuts.size())
            return NotesMarkdownWriter::markdown(first, last);
        const qsizetype from = head == Edge::Inside ? line->written.indexOf(line->mark) + 1 : 0;
        const qsizetype to = tail == Edge::Inside ? line->written.lastIndexOf(line->mark) : line->written.size();
        QString part = line->written.mid(from, std::max<qsizetype>(0, to - from));
        part.remove(line->mark);
        return part;
    }

    const QString lines = NotesMarkdownWriter::markdown(first, last);
    const qsizetype firstBreak = lines.indexOf(u'\n');
    const qsizetype lastBreak = lines.lastIndexOf(u'\n');
    if (firstBreak < 0)
        return lines;
    QString written;
    switch (head) {
    case Edge::LineStart: written = lines.left(firstBreak); break;
    case Edge::LineEnd: break;
    case Edge::Inside:
        if (const std::optional<MarkedLine> line = writtenWithMarks(first, firstEnd, {start});
            line && line->written.contains(line->mark))
            written = line->written.mid(line->written.indexOf(line->mark) + 1);
        else
            written = lines.left(firstBreak);
        break;
    }
    written += QStringView(lines).sliced(firstBreak, lastBreak + 1 - firstBreak);
    switch (tail) {
    case Edge::LineEnd: written += QStringView(lines).sliced(lastBreak + 1); break;
    case Edge::LineStart: break;
    case Edge::Inside:
        if (const std::optional<MarkedLine> line = writtenWithMarks(lastStart, last, {end});
            line && line->written.contains(line->mark))
            written += QStringView(line->written).left(line->written.indexOf(line->mark));
        else
            written += QStringView(lines).sliced(lastBreak + 1);
        break;
    }
    return written;
}

} // namespace SelectionMarkdown
