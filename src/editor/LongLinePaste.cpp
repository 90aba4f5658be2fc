#include "LongLinePaste.h"

#include "BodyLineMap.h"
#include "EditBlock.h"
#include "EditorText.h"
#include "LongLineSlices.h"
#include "NotesMarkdownWriter.h"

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
    for (const QStringView line : text.split(u'\n'))
        longest = std::max(longest, line.size());
    return longest;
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

// The Markdown of the start line up to the selection and of the end line
// after it. The start line is written from a copy of the document in which
// a character the line does not hold, of no style, takes the selection's
// place, and split there: marks around it close and open again. The rest of a line
// shown as it stands is its characters.
std::optional<std::pair<QString, QString>> linesAround(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    const QTextBlock start = document->findBlock(selection.selectionStart());
    const QTextBlock end = document->findBlock(selection.selectionEnd());
    const int lineEnd = EditorText::lineTextEnd(BodyLineMap::lineEnd(end));
    const bool restAsItStands = LongLineSlices::showsAsItStands(end);
    const int from = BodyLineMap::lineStart(start).position();
    const std::optional<QChar> mark = unusedCharacter(
        BodyLineMap::ofRange(document, from, restAsItStands ? selection.selectionEnd() : lineEnd).text());
    if (!mark)
        return std::nullopt;
    const std::unique_ptr<QTextDocument> copy(document->clone());
    QTextCursor split(copy.get());
    split.setPosition(selection.selectionStart());
    split.setPosition(restAsItStands ? lineEnd : selection.selectionEnd(), QTextCursor::KeepAnchor);
    split.insertText(QString(*mark), QTextCharFormat());
    const QString line = NotesMarkdownWriter::markdown(copy.get()).split(u'\n').value(BodyLineMap::lineNumber(start));
    const qsizetype at = line.indexOf(*mark);
    if (at < 0)
        return std::nullopt;
    const QString rest = restAsItStands ? BodyLineMap::ofRange(document, selection.selectionEnd(), lineEnd).plainText()
                                        : line.mid(at + 1);
    return std::pair(line.left(at), rest);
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
    const std::optional<std::pair<QString, QString>> around = linesAround(selection);
    if (!around)
        return std::nullopt;
    LongLinePaste paste;
    paste.m_lines = around->first + text + around->second;
    if (longestLine(paste.m_lines) <= LongLineSlices::LongLineLength)
        return std::nullopt;
    paste.m_rest =
        BodyLineMap::ofRange(document, selection.selectionEnd(), EditorText::lineTextEnd(BodyLineMap::lineEnd(end)))
            .text()
            .size();
    return paste;
}

void LongLinePaste::apply(QTextCursor &cursor, const NotesMarkdownReader::Context &context) const
{
    QTextDocument *document = cursor.document();
    const QTextBlock first = BodyLineMap::lineStart(document->findBlock(cursor.selectionStart()));
    const QTextBlock last = BodyLineMap::lineEnd(document->findBlock(cursor.selectionEnd()));
    const int from = first.position();
    NotesMarkdownReader reader(context);
    const QString text = NotesMarkdownReader::bodyText(m_lines);
    const QList<QStringView> lines = NotesMarkdownReader::lineViews(text);
    {
        const EditBlock step(cursor);
        cursor.setPosition(from);
        cursor.setPosition(EditorText::lineTextEnd(last), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        auto placement = NotesMarkdownReader::Placement::IntoCurrentBlock;
        NotesMarkdownReader::Position at;
        reader.readSome(lines, at, std::numeric_limits<qsizetype>::max(), [&](StyledLine &&line) {
            reader.insertLine(cursor, line, placement);
            placement = NotesMarkdownReader::Placement::NewBlock;
        });
    }
    // After the pasted text: before the rest of the last line.
    const QTextBlock lastLine = BodyLineMap::lineStart(cursor.block());
    const BodyLineMap shown = BodyLineMap::ofRange(document, lastLine.position(), cursor.position());
    cursor.setPosition(shown.toDocument(std::max<qsizetype>(0, shown.text().size() - m_rest)));
}
