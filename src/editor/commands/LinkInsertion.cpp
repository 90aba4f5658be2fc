#include "LinkInsertion.h"

#include "DeletionRepair.h"
#include "FormattingCommands.h"
#include "ListEditing.h"
#include "NotePaste.h"
#include "TableEditing.h"
#include "TaskPills.h"
#include "editor/BodyLineMap.h"
#include "editor/DrawnTableLine.h"
#include "editor/EditBlock.h"
#include "editor/EditorText.h"
#include "editor/InlineMarkup.h"
#include "editor/LinePlace.h"
#include "editor/LongLineSlices.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/SelectionMarkdown.h"
#include "editor/ShownLine.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <optional>

LinkInsertion::LinkInsertion(EditingView &view, NotePaste &paste, DeletionRepair &deletion)
    : ViewCommand(view), m_notePaste(paste), m_deletion(deletion)
{
}

namespace {

// Where a task's title stands on its line: after the checkbox and its space, before the first pill and the
// drawing's space before it.
std::pair<int, int> taskTitle(const ShownLine &line)
{
    const QTextBlock &block = line.block();
    const int start = block.position() + line.prefixLength();
    int end = EditorText::lineTextEnd(block);
    EditorText::forEachObject(block, [&](int position, const QTextCharFormat &) {
        if (position >= start && position < end)
            end = position;
    });
    const QTextDocument *document = block.document();
    while (end > start && (document->characterAt(end - 1) == u' ' || document->characterAt(end - 1) == QChar::Nbsp))
        --end;
    return {start, std::max(start, end)};
}

} // namespace

QList<LinkInsertion::Words> LinkInsertion::wordsInSelection(const QTextCursor &selection)
{
    QList<Words> words;
    if (!selection.hasSelection())
        return words;
    const QTextDocument *document = selection.document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const auto add = [&](int from, int to) {
        from = std::max(from, start);
        to = std::min(to, end);
        // Objects (a picture, pills left on a line without its checkbox) are no words.
        for (int at = from; at < to; ++at) {
            if (document->characterAt(at) != EditorText::ObjectCharacter)
                continue;
            if (at > from)
                words.append({from, at});
            from = at + 1;
        }
        if (from < to && !BodyLineMap::ofRange(document, from, to).text().trimmed().isEmpty())
            words.append({from, to});
    };
    // Code shows its characters as they stand: a selection inside a code block has the link's Markdown there as
    // typed, one that reaches past the block links the words around it and leaves the code as it is.
    const bool inCodeAlone = [&] {
        QTextBlock last = document->findBlock(end);
        if (end == last.position() && last.position() > start) // no character of the line below taken
            last = last.previous();
        for (QTextBlock block = document->findBlock(start); block.isValid(); block = block.next()) {
            if (ShownLine::of(block).kind() != ShownLine::Kind::Code)
                return false;
            if (block == last)
                break;
        }
        return true;
    }();
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        const ShownLine line = ShownLine::of(block);
        switch (line.kind()) {
        case ShownLine::Kind::Rule:
        case ShownLine::Kind::TableSeparator:
        case ShownLine::Kind::Media: break;
        case ShownLine::Kind::TableRow:
            for (const auto &[from, to] : DrawnTableLine::of(block)->cellTexts())
                add(from, to);
            break;
        case ShownLine::Kind::Task: {
            const auto [from, to] = taskTitle(line);
            add(from, to);
            break;
        }
        case ShownLine::Kind::Code:
            // A code block's fence holds no words: linked, it would be a fence no longer and turn the code around it.
            if (!inCodeAlone || SelectionMarkdown::isRuleOrFence(block))
                break;
            [[fallthrough]];
        case ShownLine::Kind::LongLine: {
            // A line in pieces (of code too) is one stretch of words: the screen's cuts are no spaces.
            const QTextBlock last = BodyLineMap::lineEnd(block);
            add(block.position(), EditorText::lineTextEnd(last));
            block = last;
            break;
        }
        default: {
            // A row typed by hand, not drawn yet, has its cells between its tabs or bars: each cell's words are a
            // stretch, as a drawn row's are (a reading of a line beside it may draw it as the row it is), without
            // the spaces beside them, which the drawing pads anew.
            const int textStart = block.position() + line.prefixLength();
            const int textEnd = EditorText::lineTextEnd(block);
            if (!TableEditing::typedRow(block)) {
                add(textStart, textEnd);
                break;
            }
            const auto addCell = [&](int from, int to) {
                while (from < to && document->characterAt(from).isSpace())
                    ++from;
                while (to > from && document->characterAt(to - 1).isSpace())
                    --to;
                add(from, to);
            };
            int from = textStart;
            for (int at = textStart; at < textEnd; ++at) {
                const QChar c = document->characterAt(at);
                if (c == u'\\') {
                    ++at;
                } else if (c == u'\t' || c == u'|') {
                    addCell(from, at);
                    from = at + 1;
                }
            }
            addCell(from, textEnd);
            break;
        }
        }
    }
    return words;
}

QString LinkInsertion::wordsOf(const QTextCursor &selection)
{
    QStringList texts;
    for (const Words &words : wordsInSelection(selection))
        texts.append(BodyLineMap::ofRange(selection.document(), words.from, words.to).plainText());
    return texts.join(u' ');
}

void LinkInsertion::placeAsTyped()
{
    QTextCursor caret = textCursor();
    caret.setPosition(TableEditing::textPlace(document(), caret.position()));
    TaskPills::moveIntoTitle(caret);
    ListEditing::moveToItemText(caret);
    setTextCursor(caret);
}

void LinkInsertion::linkStretch(int from, int to, const QString &markdown)
{
    QTextCursor stretch(document());
    stretch.setPosition(from);
    stretch.setPosition(to, QTextCursor::KeepAnchor);
    const QTextBlock block = document()->findBlock(from);
    // A table's cells are written as their characters: the link's Markdown goes in as they are, as typed there.
    if (DrawnTableLine::isDrawn(block)) {
        {
            const EditBlock step(stretch);
            stretch.removeSelectedText();
            LongLineSlices::insertAsItStands(stretch, markdown);
        }
        setTextCursor(stretch);
        return;
    }
    // A heading is one by its look, not by characters of its text: read again from its start, its words are a
    // heading's where its marks come first. (A place at its start has the whole line after it, marks and all.)
    QString pasted = markdown;
    int restShown = 0; // what stays of the line after the link: the caret goes before it
    if (const std::optional<int> level = NotesMarkdownWriter::headingLevel(block); level && from == block.position()) {
        const QString marks = QString(*level, u'#') + u' ';
        pasted = marks + markdown;
        if (to == from) {
            const QString line = NotesMarkdownWriter::markdownLine(block);
            pasted += line.startsWith(marks) ? line.sliced(marks.size()) : line;
            restShown = block.length() - 1;
            stretch.setPosition(EditorText::lineTextEnd(block), QTextCursor::KeepAnchor);
        }
    }
    setTextCursor(stretch);
    m_notePaste.pasteNoteMarkdown(pasted);
    m_notePaste.finishPaste();
    if (restShown > 0) {
        QTextCursor caret = textCursor();
        caret.setPosition(std::max(caret.block().position(), caret.position() - restShown));
        setTextCursor(caret);
    }
}

namespace {

// A place kept across the readings of lines that links make, which read a table above them again and draw its rows
// with other padding: a place in a drawn table's row, by its row and cell; a place in a row typed by hand, which such
// a reading may draw too, by its line, its cell and the characters before it in that cell; any other place above
// the readings by its line and its place in it, one below them counted from the text's end.
class KeptPlace
{
public:
    KeptPlace(const QTextDocument *document, int position, bool fromEnd)
        : m_row(TableEditing::rowPlace(document, position, fromEnd)),
          m_typedRow(!fromEnd && TableEditing::typedRow(document->findBlock(position))
                         ? std::optional(LinePlace::beforeChange(document, position))
                         : std::nullopt),
          m_fromEnd(fromEnd), m_line(document->findBlock(position).blockNumber()),
          m_offset(fromEnd ? EditorText::length(document) - position
                           : position - document->findBlock(position).position())
    {
    }

    int position(const QTextDocument *document) const
    {
        if (m_row)
            return TableEditing::positionOf(document, *m_row);
        if (m_typedRow)
            return m_typedRow->position(document);
        if (m_fromEnd)
            return EditorText::length(document) - m_offset;
        const QTextBlock line = document->findBlockByNumber(m_line);
        return line.isValid() ? line.position() + std::min(m_offset, line.length() - 1) : EditorText::length(document);
    }

private:
    std::optional<TableEditing::RowPlace> m_row;
    std::optional<LinePlace> m_typedRow;
    bool m_fromEnd = false;
    int m_line = 0;
    int m_offset = 0;
};

} // namespace

void LinkInsertion::linkWordsWhereTheyStand(const QList<Words> &words, const QString &href)
{
    // The last first: a line read again changes nothing above it but a table it belongs to or stands beside, whose
    // cells are found again by their row and column.
    struct Stretch
    {
        KeptPlace from;
        KeptPlace to;
    };
    QList<Stretch> stretches;
    for (const Words &each : words)
        stretches.append({KeptPlace(document(), each.from, false), KeptPlace(document(), each.to, false)});
    std::optional<KeptPlace> caret;
    for (auto each = stretches.crbegin(); each != stretches.crend(); ++each) {
        // The words as they stand now: a reading below may have drawn their row, which shows its cells' characters.
        const int from = each->from.position(document());
        const int to = std::max(from, each->to.position(document()));
        linkStretch(from, to, linkMarkdown(BodyLineMap::ofRange(document(), from, to).plainText(), href));
        // After the last link: counted from the text's end, which the links before it do not move.
        if (!caret)
            caret.emplace(document(), textCursor().position(), true);
    }
    QTextCursor after = textCursor();
    after.setPosition(caret->position(document()));
    setTextCursor(after);
}

QString LinkInsertion::linkMarkdown(const QString &text, const QString &href)
{
    return InlineMarkup::write({InlineMarkup::Run{text, InlineMarkup::Link, href}});
}

bool LinkInsertion::insertLink(const QString &text, const QString &url)
{
    if (isReadOnly() || text.isEmpty() || url.isEmpty())
        return false;
    const QUrl address = FormattingCommands::linkAddress(url);
    if (address.isEmpty())
        return false;
    const QString href = address.toString(QUrl::FullyEncoded);
    const QTextCursor selection = textCursor();
    const QList<Words> words = wordsInSelection(selection);
    // Opened at the caret: undo puts the caret back where the edit was made.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    if (!words.isEmpty() && text == wordsOf(selection)) {
        linkWordsWhereTheyStand(words, href);
    } else if (words.size() == 1) {
        linkStretch(words.first().from, words.first().to, linkMarkdown(text, href));
    } else {
        if (words.isEmpty()) {
            // Over the drawing alone: where typed text goes from the selection's start.
            QTextCursor caret = selection;
            caret.setPosition(selection.selectionStart());
            setTextCursor(caret);
        } else {
            QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            m_deletion.deleteWithRepair(&deleteKey);
            m_notePaste.finishPaste();
        }
        placeAsTyped();
        const int at = textCursor().position();
        linkStretch(at, at, linkMarkdown(text, href));
    }
    step.endEditBlock();
    return true;
}
