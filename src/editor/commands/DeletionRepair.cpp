#include "DeletionRepair.h"

#include "EditingView.h"
#include "NotePaste.h"
#include "editor/BodyLineMap.h"
#include "editor/DrawnTableLine.h"
#include "editor/EditBlock.h"
#include "editor/EditorFormats.h"
#include "editor/EditorText.h"
#include "editor/LineKinds.h"
#include "editor/LongLineSlices.h"
#include "editor/MediaLines.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/ShownLine.h"
#include "editor/commands/FormattingCommands.h"
#include "editor/commands/LineBreakEditing.h"
#include "editor/commands/ListEditing.h"
#include "editor/commands/RuleEditing.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <optional>

DeletionRepair::DeletionRepair(EditingView &view, NotePaste &paste, const EditorFormats &formats)
    : ViewCommand(view), m_notePaste(paste), m_formats(formats)
{
}

namespace {

// Whether a key that deletes from the caret (a character or a word) takes the line break beside it: at a line's
// start backward, at its end forward, where the screen's cut between two pieces of a long line is no line break.
bool takesLineBreak(const QTextCursor &caret, bool backward)
{
    if (caret.hasSelection())
        return false;
    const QTextBlock block = caret.block();
    return backward ? caret.atBlockStart() && block.previous().isValid() && !LongLineSlices::continuesLine(block)
                    : caret.atBlockEnd() && block.next().isValid() && !LongLineSlices::continuesLine(block.next());
}

// Where a word delete from the caret (no selection) reaches into its line's list prefix (a task's checkbox, a
// bullet's or a quote's mark, a numbered item's number): the prefix's end, where Backspace takes the prefix whole. From
// inside the prefix or before it forward, from the words' start backward; none elsewhere.
std::optional<int> prefixOfWordDelete(const QTextCursor &caret, bool backward)
{
    const ShownLine line = ShownLine::of(caret.block());
    const int prefix = line.prefixLength();
    const int at = caret.positionInBlock();
    const int end = caret.block().position() + prefix;
    if (caret.hasSelection() || prefix == 0 || (backward && at == 0))
        return std::nullopt;
    if (!backward)
        return at < prefix ? std::optional(end) : std::nullopt;
    if (at <= prefix)
        return end;
    QTextCursor word = caret;
    word.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    return word.selectionStart() < end ? std::optional(end) : std::nullopt;
}

// The task's checkbox that a plain key deleting from the caret takes: the character it deletes is the checkbox at
// the line's start or the space drawn after it. -1 for any other key.
int checkboxOfKey(const QTextCursor &caret, bool backward)
{
    if (caret.hasSelection())
        return -1;
    const QTextDocument *document = caret.document();
    const int start = caret.block().position();
    const int deleted = caret.position() - (backward ? 1 : 0);
    if (!ListEditing::lineHasCheckbox(document, start))
        return -1;
    const bool boxSpace = deleted == start + 1 && LineKinds::checkboxLength(document->characterAt(start + 1)) == 2;
    return deleted == start || boxSpace ? start : -1;
}

// Whether a selection within one body line holds more than its words: an object (a checkbox, a pill, a picture), a
// character of the drawing (a mark, a rule) or of a prefix that makes the line what it is (a number, a checkbox's
// space).
bool holdsMoreThanWords(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    const QTextBlock block = document->findBlock(selection.selectionStart());
    const ShownLine line = ShownLine::of(block);
    for (int at = selection.selectionStart(); at < selection.selectionEnd(); ++at) {
        const int inBlock = at - block.position();
        if (inBlock >= block.length() - 1)
            break;
        if (document->characterAt(at) == EditorText::ObjectCharacter || line.isDrawn(inBlock)
            || inBlock < line.prefixLength())
            return true;
    }
    return false;
}

// A selection of a line break alone, between two lines of the note (not the screen's cut between two pieces of a
// long line).
bool holdsLineBreakAlone(const QTextCursor &selection)
{
    const QTextBlock upper = selection.document()->findBlock(selection.selectionStart());
    const QTextBlock lower = upper.next();
    return selection.hasSelection() && selection.selectionStart() == EditorText::lineTextEnd(upper) && lower.isValid()
        && selection.selectionEnd() == lower.position() && !LongLineSlices::continuesLine(lower);
}

// Whether a line holds no words that a join could take: a rule's drawing, a picture, a file or a video.
bool holdsNoWords(const QTextBlock &block)
{
    return MediaLines::holdsRule(block) || MediaLines::holdsMedia(block) || MediaLines::holdsMarkerText(block);
}

// Whether a key deleting from the caret (no selection) stands at the line break between a picture's, a file's or a
// video's line and a list item or a task: the two never join (the item's words would go on a line of their own
// again), so the key leaves both as they are, the item's mark or box too.
bool breakBesideMediaBeforeItem(const QTextCursor &caret, bool backward)
{
    if (caret.hasSelection() || !takesLineBreak(caret, backward))
        return false;
    const QTextBlock upper = backward ? caret.block().previous() : caret.block();
    const QTextBlock lower = upper.next();
    return (MediaLines::holdsMedia(upper) || MediaLines::holdsMarkerText(upper)) && lower.length() > 1
        && ShownLine::of(lower).prefixLength() > 0;
}

// Whether a selection joins a quote's, a heading's or a task's line to a line: removed character by character, the
// joined words would keep the look of the line they came from (a quote's italic, a heading's size, a done task's
// strikethrough), which the note would store as styles nobody gave them.
bool joinsLineOfItsOwnLook(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    const QTextBlock start = document->findBlock(selection.selectionStart());
    const QTextBlock end = document->findBlock(selection.selectionEnd());
    const auto ownLook = [](const QTextBlock &block) {
        const ShownLine::Kind kind = ShownLine::of(block).kind();
        return kind == ShownLine::Kind::Quote || kind == ShownLine::Kind::Heading || kind == ShownLine::Kind::Task;
    };
    return BodyLineMap::lineStart(start) != BodyLineMap::lineStart(end) && (ownLook(start) || ownLook(end));
}

} // namespace

bool DeletionRepair::removeBeforeTyping(QStringView typed)
{
    const QTextCursor selection = textCursor();
    if (isReadOnly() || !selection.hasSelection())
        return false;
    const QTextBlock start = document()->findBlock(selection.selectionStart());
    const QTextBlock end = document()->findBlock(selection.selectionEnd());
    // The line break alone below a rule or a picture's, a file's or a video's line goes as Backspace at the lower
    // line's start takes it (a rule whole, beside media nothing): the text goes where it goes typed there, into a
    // task's title, a list item's text.
    if (holdsLineBreakAlone(selection) && holdsNoWords(start)) {
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        deleteWithRepair(&backspace);
        m_notePaste.finishPaste();
        return true;
    }
    const bool table = TableEditing::touchesTable(selection);
    // Over lines, the selection goes as a cut takes it: the line its ends make is read again, so that the end's words
    // take the look the note gives them there (a heading's rest joined to a line of text is text). A row typed by
    // hand, not drawn yet, keeps its characters: the Delete key takes them.
    if (!table && !TableEditing::typedRow(start) && !TableEditing::typedRow(end)
        && m_notePaste.replacedOverLines([] {}))
        return true;
    // A mark typed over a selection whose removal leaves a long line short goes in once the selection went and the
    // line was read again styled: it pairs as on any line, not with the marks among the line's own characters, and
    // the keys after it go on after it. (Other keys go into the line's characters, read with them: typed after a
    // code span's opening backtick left by the selection, they are code.)
    if (!table && !typed.isEmpty() && QStringView(u"*_~`").contains(typed.front())
        && m_notePaste.removedShorteningLongLine())
        return true;
    if (!table && BodyLineMap::lineStart(start) == BodyLineMap::lineStart(end) && !holdsMoreThanWords(selection))
        return false;
    QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    {
        const QScopedValueRollback typing(m_removalBeforeTyping, true);
        deleteWithRepair(&deleteKey);
    }
    m_notePaste.finishPaste();
    return true;
}

void DeletionRepair::narrowToWhatTheKeyTakes(QTextCursor &selection)
{
    if (!holdsLineBreakAlone(selection))
        return;
    const QTextBlock upper = selection.document()->findBlock(selection.selectionStart());
    const QTextBlock lower = upper.next();
    if (lower.length() <= 1)
        return;
    if (RuleEditing::isRule(upper)) {
        selection.setPosition(upper.position());
        selection.setPosition(lower.position(), QTextCursor::KeepAnchor);
    } else if (holdsNoWords(upper) && ShownLine::of(lower).prefixLength() > 0) {
        selection.setPosition(selection.selectionStart());
    }
}

bool DeletionRepair::mayLeaveWordsBesideMedia(bool deletesBackward, bool deletesForward) const
{
    if (isReadOnly())
        return false;
    const QTextCursor caret = textCursor();
    QTextBlock block = document()->findBlock(caret.selectionStart());
    QTextBlock last = document()->findBlock(caret.selectionEnd());
    // A deletion at a line's edge joins the line beyond it.
    if (!caret.hasSelection() && deletesBackward && caret.atBlockStart() && block.previous().isValid())
        block = block.previous();
    if (!caret.hasSelection() && deletesForward && caret.atBlockEnd() && last.next().isValid())
        last = last.next();
    // A marker written as text (a video's placeholder) can be left beside words only on the lines an edit keeps:
    // its first and its last.
    if (MediaLines::holdsMarkerText(block) || MediaLines::holdsMarkerText(last) || MediaLines::holdsRule(block)
        || MediaLines::holdsRule(last))
        return true;
    for (; block.isValid(); block = block.next()) {
        if (MediaLines::holdsMedia(block))
            return true;
        if (block == last)
            break;
    }
    return false;
}

// A picture's or a file's "not found" text is one object, as the picture is: a deletion that would take some of
// its characters takes all of them, and its marker with them; what is put in over a selection that reaches into
// it replaces all of it, the selection removed first as Backspace removes it, so that what comes in takes
// nothing of the text's look; a line break typed inside it goes after it.
void DeletionRepair::takePlaceholdersWhole(bool putsIn, bool breaksLine, bool deletesBackward, bool deletesForward)
{
    if (isReadOnly())
        return;
    QTextCursor caret = textCursor();
    if (caret.hasSelection()) {
        if (!MediaLines::takeWholePlaceholders(caret))
            return;
        setTextCursor(caret);
        if (putsIn) {
            // Over lines (into a task, whose pills stay as their markers), the selection goes as a cut takes it.
            if (!m_notePaste.replacedOverLines([] {})) {
                QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                deleteWithRepair(&backspace);
            }
            m_view.updateTypingFormat();
        }
        return;
    }
    const int position = caret.position();
    if (deletesBackward || deletesForward) {
        const auto placeholder = MediaLines::placeholderAt(document(), deletesBackward ? position - 1 : position);
        if (!placeholder)
            return;
        caret.setPosition(placeholder->first);
        caret.setPosition(placeholder->second, QTextCursor::KeepAnchor);
        setTextCursor(caret);
        return;
    }
    if (const auto placeholder = MediaLines::placeholderAt(document(), position);
        breaksLine && placeholder && position > placeholder->first) {
        caret.setPosition(placeholder->second);
        setTextCursor(caret);
    }
}

// An empty line beside a table goes; where it stood between two tables, the two read again as the one table the
// note then holds, the caret kept on its row.
void DeletionRepair::removeLineBesideTable(QTextCursor caret, const TableEditing::Deletion &deletion)
{
    if (!TableEditing::joinsTables(document(), deletion)) {
        TableEditing::removeLine(caret, deletion);
        setTextCursor(caret);
        return;
    }
    // Opened at the caret: undo puts the caret back where the edit was made.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    TableEditing::removeLine(caret, deletion);
    const std::optional<TableEditing::RowPlace> place = TableEditing::rowPlace(document(), caret.position(), true);
    m_notePaste.readTableAgain(caret);
    if (place)
        caret.setPosition(TableEditing::positionOf(document(), *place));
    setTextCursor(caret);
    step.endEditBlock();
}

// The deletion itself is QTextEdit's (characters, words, graphemes); the
// repair of the line joins it in one edit block.
void DeletionRepair::deleteWithRepair(QKeyEvent *event)
{
    QTextCursor caret = textCursor();
    const bool backward = event->key() == Qt::Key_Backspace;
    std::optional<EditBlock> withEmptiedPiece;
    // A selection of a line break alone goes as the key at that line break takes it, the lower line's prefix (a
    // mark, a number, a checkbox) with it: the lines join, as a selection from the upper line's end to the lower
    // line's words joins them.
    // (Below a line that holds no words, a rule or media, the key takes what it takes at that line break: there is
    // nothing to join the lower line's words to.)
    if (holdsLineBreakAlone(caret)) {
        const QTextBlock lower = document()->findBlock(caret.selectionEnd());
        const bool prefixed = ShownLine::of(lower).prefixLength() > 0 && lower.length() > 1
            && lower.previous().length() > 1 && !holdsNoWords(lower.previous());
        if (!prefixed) {
            caret.setPosition(backward ? caret.selectionEnd() : caret.selectionStart());
            setTextCursor(caret);
            QKeyEvent plain(event->type(), event->key(), Qt::NoModifier);
            deleteWithRepair(&plain);
            return;
        }
    }
    if (caret.hasSelection()) {
        ListEditing::widenOverPrefixes(caret);
        setTextCursor(caret);
    }
    // A word delete at a line's edge takes the line break, as the plain key does there: it joins the lines the
    // plain key's way (a rule whole, a bullet's, a number's or a task's mark first, a styled line beside a long one as
    // its Markdown).
    const bool wordDelete = event->modifiers() != Qt::NoModifier;
    if (wordDelete && takesLineBreak(caret, backward)) {
        QKeyEvent plain(event->type(), event->key(), Qt::NoModifier);
        deleteWithRepair(&plain);
        return;
    }
    // One that reaches a list item's prefix takes it whole, as Backspace does at the prefix's end: a task's checkbox
    // with its space (the title's words and the task's priority and due date stay), a bullet's or a quote's mark, a
    // numbered item's number, never a part of it left as text or glued to the words. Words before the caret go
    // first, the prefix with the next key.
    if (const std::optional<int> prefixEnd = wordDelete ? prefixOfWordDelete(caret, backward) : std::nullopt) {
        caret.setPosition(*prefixEnd,
                          caret.position() > *prefixEnd ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        setTextCursor(caret);
        QKeyEvent plain(event->type(), Qt::Key_Backspace, Qt::NoModifier);
        deleteWithRepair(&plain);
        return;
    }
    // The screen's cut between two pieces of a long line is no character:
    // the key deletes the character beyond it.
    if (!caret.hasSelection()) {
        const QTextBlock block = caret.block();
        const bool beforeCut = backward
            ? caret.atBlockStart() && LongLineSlices::continuesLine(block) && block.previous().length() > 1
            : caret.atBlockEnd() && LongLineSlices::continuesLine(block.next()) && block.next().length() > 1;
        if (beforeCut) {
            caret.movePosition(backward ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
            setTextCursor(caret);
        }
        // A long line's first piece that a drag emptied goes first, in the key's step: the line begins on the piece
        // after it, so that the key at the line break above joins the line's words (or, below a picture's line,
        // takes nothing), never the empty piece alone, which would leave the line's other pieces on the line above.
        if (const QTextBlock piece = backward ? caret.block() : caret.block().next();
            (backward || caret.atBlockEnd()) && LongLineSlices::isEmptyFirstPiece(piece)) {
            withEmptiedPiece.emplace(caret);
            QTextCursor(piece).deleteChar();
        }
    }
    // A selection of a table's lines goes cell by cell; at a table's edges only an empty line and a cell's text go.
    if (TableEditing::touchesTable(caret)) {
        m_notePaste.removeTableSelection(m_removalBeforeTyping ? NotePaste::TextFollows::Yes
                                                               : NotePaste::TextFollows::No);
        return;
    }
    if (!caret.hasSelection()) {
        const TableEditing::Deletion deletion =
            TableEditing::deletionAt(caret, backward, event->modifiers() != Qt::NoModifier);
        switch (deletion.kind) {
        case TableEditing::Deletion::RemoveText: TableEditing::removeText(caret, deletion); [[fallthrough]];
        case TableEditing::Deletion::Step:
            caret.setPosition(deletion.position);
            setTextCursor(caret);
            return;
        case TableEditing::Deletion::RemoveLine: removeLineBesideTable(caret, deletion); return;
        case TableEditing::Deletion::Default:
            if (deletion.position != caret.position()) {
                caret.setPosition(deletion.position);
                setTextCursor(caret);
            }
            break;
        }
    }
    if (caret.hasSelection()
        && (joinsLineOfItsOwnLook(caret) ? m_notePaste.removedOverLines() : m_notePaste.replacedAsACut([] {})))
        return;
    if (event->modifiers() == Qt::NoModifier && RuleEditing::takeWholeRule(caret, backward, m_formats)) {
        setTextCursor(caret);
        return;
    }
    // A deleted checkbox takes its space, the line's empty pills and the checked look with it; the task's priority
    // and due date stay on the line as their markers' text. The space after the checkbox is the drawing's: a key
    // that deletes it takes the checkbox, as a bullet's spaces are its mark's.
    const int box = checkboxOfKey(caret, backward);
    if (!caret.hasSelection() && event->modifiers() == Qt::NoModifier && box >= 0) {
        FormattingCommands::removeCheckbox(document(), box, m_formats);
        caret.setPosition(box);
        setTextCursor(caret);
        return;
    }
    if (event->modifiers() == Qt::NoModifier && breakBesideMediaBeforeItem(caret, backward))
        return;
    // The line break before a task, beside a line that holds something: the key takes the task's checkbox first,
    // as it does at the checkbox. Joined as it stands, a task's checkbox and pills would stand inside a line.
    if (const std::optional<int> task = LineBreakEditing::taskBeyondBreak(caret, backward);
        task && event->modifiers() == Qt::NoModifier) {
        FormattingCommands::removeCheckbox(document(), *task, m_formats);
        setTextCursor(caret);
        return;
    }
    // The line break before a bullet or a quote beside a line that holds something, or a character of the item's
    // mark: the key takes the whole mark first, as it does a task's checkbox.
    if (event->modifiers() == Qt::NoModifier && ListEditing::takeMarkOfKey(caret, backward, m_formats)) {
        setTextCursor(caret);
        return;
    }
    // A code block's fence takes no line by a join: the key does nothing there.
    if (LineBreakEditing::besideFence(caret, backward))
        return;
    // The line break between a long line and a styled line, or below a line of code: the styled line joins the other
    // as the characters of its Markdown, as a cut that joins them does, its marks and links kept.
    if (const std::optional<QTextCursor> lineBreak = LineBreakEditing::breakBesideLongLine(caret, backward);
        lineBreak && event->modifiers() == Qt::NoModifier) {
        m_notePaste.removeAsTheNoteWrites(*lineBreak);
        m_notePaste.finishPaste();
        return;
    }
    // A heading joined to a line of another kind: the lower line's words take the upper line's look.
    const std::optional<LineBreakEditing::HeadingJoin> headingJoin = LineBreakEditing::headingJoin(caret, backward);
    const bool repaired = ListEditing::deleteWithRepair(
        caret, backward,
        [&] {
            const int lines = document()->blockCount();
            m_view.pressKeyAsTextEdit(event);
            const QTextCursor joined = textCursor();
            // Words joined into a done task's title are its title: struck through, as the note reads them.
            if (document()->blockCount() < lines)
                ListEditing::strikeDoneTitle(document(), joined.position());
            if (headingJoin && !joined.hasSelection()) {
                const int end =
                    std::min(joined.position() + headingJoin->lowerLength, EditorText::lineTextEnd(joined.block()));
                FormattingCommands::setHeadingLook(document(), joined.position(), end, headingJoin->upperLevel,
                                                   m_formats);
            }
            return textCursor();
        },
        m_formats);
    if (repaired)
        setTextCursor(caret);
}
