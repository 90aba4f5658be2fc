#include "PastePlace.h"

#include "editor/DrawnTableLine.h"
#include "editor/EditorText.h"
#include "editor/LineKinds.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/PastedMarkdownReader.h"
#include "editor/ShownLine.h"
#include "editor/TableExtent.h"
#include "editor/commands/ListEditing.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <limits>

namespace PastePlace {

namespace {

QStringView firstLine(QStringView text)
{
    const qsizetype lineBreak = text.indexOf(u'\n');
    return lineBreak < 0 ? text : text.first(lineBreak);
}

QStringView lastLine(QStringView text)
{
    return text.sliced(text.lastIndexOf(u'\n') + 1);
}

// Whether the note reads the line as a table's line, a fence or a picture's, a file's or a video's marker, which
// stand on lines of their own in another program's text too. A fence behind spaces is no fence of the note's.
bool readsAsOwnLine(QStringView line, bool rules)
{
    using NoteBodyFormat::LineKind;
    const QStringView trimmed = NoteBodyFormat::trimSpacesAndTabs(line);
    if (NoteBodyFormat::isPipeRow(trimmed) || NoteBodyFormat::isTableSeparatorRow(trimmed)
        || NoteBodyFormat::isTabRow(line) || NoteBodyFormat::fenceOpening(line) > 0)
        return true;
    // The characters the editor draws (a bullet's, a quote's, a table's): the line is stored as what they draw.
    if (LineKinds::holdsDrawnCharacters(line))
        return true;
    const LineKind kind = NoteBodyFormat::lineKind(line);
    return kind == LineKind::Video || kind == LineKind::Image || kind == LineKind::Attachment
        || (rules && kind == LineKind::Rule);
}

// Whether the line holds words in [from, to): characters that are neither white space nor objects.
bool holdsWords(const QTextBlock &block, int from, int to)
{
    const QString text = block.text();
    for (int at = std::max(0, from); at < std::min(to, int(text.size())); ++at) {
        if (!text[at].isSpace() && text[at] != EditorText::ObjectCharacter)
            return true;
    }
    return false;
}

// Whether the task's pills hold a priority or a date, which an empty task keeps.
bool pillsHoldValues(const QTextBlock &block)
{
    const NotesMarkdownWriter::TaskParts task = NotesMarkdownWriter::taskLineParts(block);
    return task.priority != u"none" || task.dueDate.has_value();
}

Where tableWhere(const QTextCursor &caret, const Pasted &pasted)
{
    if (!pasted.anyStandsAlone())
        return {Place::IntoCell};
    // Lines that stand alone stand beside the table, which keeps its rows.
    const QTextBlock block = caret.block();
    const bool firstLine =
        !block.previous().isValid() || TableExtent::lastBlock(block.previous()) != TableExtent::lastBlock(block);
    const std::optional<DrawnTableLine> row = DrawnTableLine::of(block);
    const bool atStart = firstLine && row && caret.position() <= row->textStart();
    return {atStart ? Place::AboveTable : Place::BelowTable};
}

} // namespace

bool Pasted::standsAlone(QStringView line) const
{
    if (notesMarkdown)
        return NoteBodyFormat::lineKind(line) != NoteBodyFormat::LineKind::Text || readsAsOwnLine(line, true);
    return PastedMarkdownReader::isWholeLine(line) || readsAsOwnLine(line, false);
}

bool Pasted::firstStandsAlone() const
{
    return standsAlone(firstLine(text));
}

bool Pasted::lastStandsAlone() const
{
    return standsAlone(lastLine(text));
}

bool Pasted::anyStandsAlone() const
{
    for (qsizetype start = 0; start <= text.size();) {
        const qsizetype lineBreak = text.indexOf(u'\n', start);
        const qsizetype end = lineBreak < 0 ? text.size() : lineBreak;
        if (standsAlone(text.sliced(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

Where of(const QTextCursor &caret, const Pasted &pasted)
{
    const QTextBlock block = caret.block();
    const ShownLine line = ShownLine::of(block);
    using Kind = ShownLine::Kind;
    switch (line.kind()) {
    case Kind::TableRow:
    case Kind::TableSeparator: return tableWhere(caret, pasted);
    case Kind::Body:
    case Kind::Heading:
    case Kind::Quote:
    case Kind::Bullet:
    case Kind::Numbered:
    case Kind::Task: break;
    default: return {};
    }
    const int at = caret.position() - block.position();
    const bool before = holdsWords(block, line.prefixLength(), at);
    const bool after = holdsWords(block, at, block.length() - 1);
    const bool firstAlone = pasted.firstStandsAlone();
    const bool cutBefore = firstAlone && before;
    const bool cutAfter = after && pasted.lastStandsAlone();
    if (line.kind() != Kind::Body && !before && !after && firstAlone)
        return {line.kind() == Kind::Task && pillsHoldValues(block) ? Place::LineBelow : Place::InPlaceOfItem};
    if (!cutBefore && !cutAfter)
        return {};
    if (line.kind() == Kind::Body)
        return {Place::CutLine, cutBefore, cutAfter};
    return {before ? Place::LineBelow : Place::LineAbove};
}

namespace {

// A new empty line above block, the caret on it.
void lineAbove(QTextCursor &caret, const QTextBlock &block, const QTextBlockFormat &bodyBlock,
               const QTextCharFormat &body)
{
    if (block.previous().isValid()) {
        caret.setPosition(EditorText::lineTextEnd(block.previous()));
        caret.insertBlock(bodyBlock, body);
        return;
    }
    // The note's first line moves down with its look.
    caret.setPosition(block.position());
    caret.insertBlock(block.blockFormat(), block.charFormat());
    caret.movePosition(QTextCursor::PreviousBlock);
    caret.setBlockFormat(bodyBlock);
    caret.setBlockCharFormat(body);
}

void lineBelow(QTextCursor &caret, const QTextBlock &block, const QTextBlockFormat &bodyBlock,
               const QTextCharFormat &body)
{
    caret.setPosition(EditorText::lineTextEnd(block));
    caret.insertBlock(bodyBlock, body);
}

} // namespace

void makeLine(QTextCursor &caret, const Where &where, const QTextBlockFormat &bodyBlock, const QTextCharFormat &body)
{
    const QTextBlock block = caret.block();
    switch (where.place) {
    case Place::AtCaret:
    case Place::IntoCell: return;
    case Place::CutLine: {
        // The words on either side keep their line's look.
        const int at = caret.position();
        if (where.cutAfter) {
            caret.insertBlock(block.blockFormat(), block.charFormat());
            caret.setPosition(at);
        }
        if (where.cutBefore) {
            caret.insertBlock(block.blockFormat(), block.charFormat());
            if (where.cutAfter) {
                caret.setBlockFormat(bodyBlock);
                caret.setBlockCharFormat(body);
            }
        }
        return;
    }
    case Place::LineAbove: lineAbove(caret, block, bodyBlock, body); return;
    case Place::LineBelow: lineBelow(caret, block, bodyBlock, body); return;
    case Place::InPlaceOfItem:
        caret.setPosition(block.position());
        caret.setPosition(EditorText::lineTextEnd(block), QTextCursor::KeepAnchor);
        caret.removeSelectedText();
        caret.setBlockFormat(bodyBlock);
        caret.setBlockCharFormat(body);
        caret.setCharFormat(body);
        return;
    case Place::AboveTable: lineAbove(caret, block, bodyBlock, body); return;
    case Place::BelowTable: lineBelow(caret, TableExtent::lastBlock(block), bodyBlock, body); return;
    }
}

QString cellWords(QStringView text)
{
    QStringList words;
    for (qsizetype start = 0; start <= text.size();) {
        const qsizetype lineBreak = text.indexOf(u'\n', start);
        const qsizetype end = lineBreak < 0 ? text.size() : lineBreak;
        const QStringView line = NoteBodyFormat::trimSpacesAndTabs(text.sliced(start, end - start));
        if (!line.isEmpty())
            words << line.toString();
        start = end + 1;
    }
    return words.join(u' ');
}

std::optional<Items> asItemsOf(const QTextCursor &caret, const Pasted &pasted)
{
    if (pasted.notesMarkdown || !pasted.text.contains(u'\n') || pasted.anyStandsAlone())
        return std::nullopt;
    const ListEditing::ListKind item = ListEditing::listKind(caret.document()->findBlock(caret.selectionStart()));
    if (item.kind == ListEditing::ListKind::None)
        return std::nullopt;
    QStringList lines = pasted.text.toString().split(u'\n');
    qint64 number = item.number;
    for (qsizetype i = item.kind == ListEditing::ListKind::Checkbox ? 0 : 1; i < lines.size(); ++i) {
        if (NoteBodyFormat::isBlank(lines[i]))
            continue;
        switch (item.kind) {
        case ListEditing::ListKind::Checkbox: lines[i].prepend(QStringLiteral("- [ ] ")); break;
        case ListEditing::ListKind::Bullet: lines[i].prepend(QStringLiteral("- ")); break;
        case ListEditing::ListKind::Quote: lines[i].prepend(QStringLiteral("> ")); break;
        case ListEditing::ListKind::Numbered:
            lines[i].prepend(number < std::numeric_limits<qint64>::max()
                                 ? QString::number(++number) + QStringLiteral(". ")
                                 : QString());
            break;
        case ListEditing::ListKind::None: break;
        }
    }
    return Items{lines.join(u'\n'), item.kind == ListEditing::ListKind::Checkbox};
}

} // namespace PastePlace
