#pragma once

#include "editor/ClipboardPaste.h"
#include "editor/CutInPlace.h"
#include "editor/NoteMarkdownPaste.h"
#include "editor/PastedMarkdownReader.h"
#include "editor/commands/PastePlace.h"
#include "editor/commands/ViewCommand.h"
#include "platform/style/Appearance.h"

#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <optional>

class EditorFormats;
class Note;
class PasteInParts;
class QMimeData;
class QTextDocument;

// A paste into the view, decided here: what the clipboard holds (ClipboardPaste) goes in as the note's own
// Markdown, another program's rows, code or text, a picture, a video or an address, at the place a paste takes on
// the line it lands on (beside a table's drawing, a rule or a fence), as one step on the undo stack. A long paste
// goes in a part at a time (PasteInParts). Also the removals a paste, a cut, a drag or a key make as a cut does
// (removeAsTheNoteWrites), the lines they leave read again from their Markdown. The view routes its pastes, drops
// and cuts here; what it does itself (its caret, pictures, videos, links) it does for it through EditingView.
class NotePaste : private ViewCommand
{
public:
    // paste: the view's paste in parts; formats, note, scheme: the view's, as they change; isManagingPills: the
    // view's flag that keeps pill upkeep away from lines read again.
    NotePaste(EditingView &view, PasteInParts *paste, const EditorFormats &formats, const QPointer<Note> &note,
              const Appearance::Scheme &scheme, bool &isManagingPills);

    // What the clipboard holds (paste, as ClipboardPaste decided it), put in at the selection.
    void insertDecided(const QMimeData *source, const ClipboardPaste::Decision &paste);
    // Removes the selection, the lines it leaves read again from their Markdown (NoteMarkdownPaste). taken: what a
    // cut took, kept (CutInPlace) so that pasted back in place it gives the lines as they were.
    // keepsFencesPaired: a cut's or a drag's removal, which leaves a fence whose pair it takes paired with one of
    // its own (SelectionMarkdown::fencesKeptByCut). The lines read again, where the removal read them from their
    // Markdown. keptPlace: a place in the rest of the line the selection ends on, kept through the reading
    // (NoteMarkdownPaste::keepPlace; a drag's drop there).
    std::optional<NoteMarkdownPaste> removeAsTheNoteWrites(QTextCursor selection,
                                                           const std::optional<QString> &taken = std::nullopt,
                                                           bool keepsFencesPaired = false,
                                                           std::optional<int> keptPlace = std::nullopt);
    // A selection that touches a drawn table's lines removed cell by cell (removeAsTheNoteWrites). TextFollows::Yes:
    // text typed at the caret replaces it, which a row selected whole keeps as a row of empty cells for its words.
    enum class TextFollows { No, Yes };
    void removeTableSelection(TextFollows textFollows = TextFollows::No);
    // The same before a paste: words a cell takes keep a row selected whole as a row of empty cells for them.
    void removeTableSelection(const ClipboardPaste::Decision &paste);
    void placeForText();
    // A picture or a card put on a table's line goes below the whole table: the caret moved onto a new line
    // there; false (nothing done) off tables.
    bool moveBelowTable(QTextCursor &caret) const;
    // Text at the selection, as styled lines when it looks like Markdown, in
    // one edit block; into a line shown as it stands (a long line), as the
    // characters it is, so that what was written is what is stored. A paste
    // that leaves a long line reads the lines it touches again from their
    // Markdown, so that the line is shown as it stands at once. A long paste
    // goes in a part at a time (PasteInParts): the view is read-only
    // meanwhile and tells of the change once, when all of it is in.
    // markdown: the copy's Markdown flavour, which goes in where the text
    // would go in as the characters it is.
    // reading: AsCharacters where the text is never read as Markdown (a table's cell keeps its characters).
    enum class Reading { AsMarkdownWhereItLooksSo, AsCharacters };
    void pasteText(const QString &text, const std::optional<QString> &markdown = std::nullopt,
                   Reading reading = Reading::AsMarkdownWhereItLooksSo);
    // The note's own Markdown (the editor's copy, cut or drag) at the selection: read as the note reads its
    // body, with the lines it lands in (NoteMarkdownPaste), so that what was taken comes back as it was.
    void pasteNoteMarkdown(const QString &markdown);
    // The note's own lines dropped or pasted at a place in a drawn table's row (no selection): the row keeps its
    // cells. Lines of text go into the place's cell as its words on one line; text holding a line of its own kind (a
    // task, an item, a heading, an empty line between its lines) goes on a line of its own below the table, or above
    // it from the table's start; line breaks alone put nothing in. False (nothing done) for one line, rows, media, a
    // cut pasted back, or a place off a table.
    bool pastedBesideRow(const QString &markdown);
    // Replaces a selection that joins a task's line, or a line shown as it stands, to another as a cut would
    // remove it, then puts in what replaces it, in one step; false (nothing done) for any other selection.
    bool replacedAsACut(const std::function<void()> &putIn);
    // As replacedAsACut, for what is typed or pasted: over any selection of lines not shown as they stand too.
    bool replacedOverLines(const std::function<void()> &putIn);
    // As replacedOverLines, for a key that only removes: nothing is put where the selection began.
    bool removedOverLines();
    // Removes a selection in a line shown as it stands for its length (not code) that its removal leaves no longer
    // long, and reads the line again styled, as the note shows it, before what replaces the selection goes in: typed
    // marks then pair as they do on any line. False (nothing done) for any other selection.
    bool removedShorteningLongLine();
    // The table holding the line of `at` read again from its Markdown, so that it is drawn as the note stores it.
    void readTableAgain(const QTextCursor &at);
    // Puts the rest of a long paste in now.
    void finishPaste();

private:
    void pasteOthersText(const QMimeData *source, const ClipboardPaste::Decision &paste);
    bool pastedApart(const QMimeData *source, const ClipboardPaste::Decision &paste, const PastePlace::Pasted &pasted,
                     const std::function<QString()> &cellText);
    // Makes the line the place asks for (PastePlace::makeLine) and puts the paste in there (putIn), one undo step.
    void pasteOnLineMade(const PastePlace::Where &where, const std::function<void()> &putIn);
    // Removes the selection as a cut takes it, then puts in what replaces it (putIn), in one step. putsText: putIn
    // types or pastes text where the removal leaves the caret.
    void replaceAsACut(const std::function<void()> &putIn, bool putsText = false);
    // Text being pasted line by line.
    struct PastedText
    {
        explicit PastedText(qreal fontSize) : reader(fontSize) {}
        std::shared_ptr<const QString> text;
        qsizetype at = 0;   // where the next line begins; past the end once all are in
        qsizetype read = 0; // how far the text was read for Markdown
        bool markdown = false;
        PastedMarkdownReader reader;
        QTextCharFormat typing;
        QTextBlockFormat block;
        bool replacesLineLook = false; // the first line goes on a rule's or a card's line, which takes block
    };

    // The Markdown flavour of copied data, whichever program made it; none without one.
    static std::optional<QString> copiedMarkdown(const QMimeData *source);
    // Whether a paste at the selection goes in as the characters it is.
    bool pastesAsItStands() const;
    // How the selection goes when something replaces it or a key removes it.
    enum class SelectionRemoval {
        ByCharacters, // character by character, as the text edit removes it (none, or within a line)
        // As a cut takes it, the line its ends make read again from its Markdown: it takes a part of a line's drawn
        // mark or a task's checkbox, or joins a task's line, or a line shown as it stands, to another.
        AsACut,
        OverLines, // over lines not shown as they stand: as a cut takes it too, for what is typed or pasted over it
    };
    SelectionRemoval selectionRemoval() const;
    // Whether the selection begins on a drawn table's line, whose cells keep their characters.
    bool landsInCell() const;
    bool landsAsRows() const;
    StyledLine pastedLine(const PastedText &pasted, const QString &line) const;
    // The look of text put in at the caret, or over its selection, as the note reads it back where it lands, with
    // the styles chosen at the caret.
    QTextCharFormat landingLook(const QTextCursor &caret) const;
    // The same by the place alone.
    QTextCharFormat placeLook(const QTextCursor &caret) const;
    QTextBlockFormat lineLookOverSelection() const;

    PasteInParts *m_paste;
    const EditorFormats &m_formats;
    const QPointer<Note> &m_note;
    const Appearance::Scheme &m_scheme;
    bool &m_isManagingPills;
    std::optional<CutInPlace> m_lastCut; // the last cut, once its removal is in
    bool m_removalBeforeText = false;    // the removal under way is followed by text typed or pasted at its place
};
