#pragma once

#include "editor/commands/TableEditing.h"
#include "editor/commands/ViewCommand.h"

#include <QTextCursor>

class EditorFormats;
class NotePaste;
class QKeyEvent;
class QTextDocument;

// Backspace and Delete in the view, decided here. The deletion itself is the text edit's (characters, words,
// graphemes); what the key takes around it is the line's: a word delete at a line's edge or a checkbox takes what
// the plain key takes there; the screen's cut between two pieces of a long line is no character; a table's lines
// go cell by cell and an empty line beside it goes whole; a rule, a checkbox, a bullet's or a quote's mark go
// whole; a fence joins no line; a styled line joined to a long one goes on as its Markdown; the line the key
// leaves gets its style repaired, in one edit block with the key. Also the placeholders of pictures and files
// that are not found, which a key takes whole.
class DeletionRepair : private ViewCommand
{
public:
    // paste: the removals a cut makes, which the key makes too where it takes lines.
    DeletionRepair(EditingView &view, NotePaste &paste, const EditorFormats &formats);

    // Whether putting text in at the selection (or deleting at it) may leave words on a picture's, a file's or a
    // video's line: such an edit is one step with the upkeep that puts them apart (keepLinesAsStored()), so that
    // undo never goes back to a state in between.
    bool mayLeaveWordsBesideMedia(bool deletesBackward, bool deletesForward) const;
    // Before a key (or input-method text) at a picture's or a file's "not found" text: its selection or caret
    // made to take the text whole.
    void takePlaceholdersWhole(bool putsIn, bool breaksLine, bool deletesBackward, bool deletesForward);
    // Backspace or Delete (event), with or without a modifier, at the view's caret or selection.
    void deleteWithRepair(QKeyEvent *event);
    // Before text typed over the selection: a selection that holds more than words of one line (a table's lines,
    // lines, a task's checkbox or pills, a list item's mark or number, a rule) goes as the Delete key takes it
    // (over lines as a cut takes it), so that the text goes where it goes typed at the caret then. True when it went;
    // false, with nothing done, for words of one line, which the text replaces where they stand. typed: the text
    // about to go in (a mark typed over a selection that leaves a long line short goes into the line read again).
    bool removeBeforeTyping(QStringView typed);
    // A selection of the line break alone below a line that holds no words (a rule, a picture's, a file's or a
    // video's line), before a line that holds something, made what Backspace at the lower line's start takes: the
    // rule's line whole with the line break, nothing beside media before a list item or a task (the selection
    // collapses at its start). Any other selection stays as it is.
    static void narrowToWhatTheKeyTakes(QTextCursor &selection);

private:
    void removeLineBesideTable(QTextCursor caret, const TableEditing::Deletion &deletion);

    NotePaste &m_notePaste;
    const EditorFormats &m_formats;
    bool m_removalBeforeTyping = false; // the deletion under way removes a selection that typed text replaces
};
