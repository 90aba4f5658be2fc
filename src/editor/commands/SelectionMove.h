#pragma once

#include "editor/commands/ViewCommand.h"

#include <QPointer>
#include <QTextCursor>

class EditorFormats;
class Note;
class NotePaste;
class PasteInParts;
class QTextDocument;

// Text dragged within the view and dropped there, decided here: a cut of the selection and a paste of what it
// took (NotePaste) at the place aimed at, one step on the undo stack. The removal reads the lines it touches again,
// so the place is kept by its line (LinePlace), or by its row and cell in a table; a long line the drag left short
// is shown styled once the drop is in.
class SelectionMove : private ViewCommand
{
public:
    // paste: the cut and the paste; parts, formats, note, isManagingPills: the view's, as they change.
    SelectionMove(EditingView &view, NotePaste &paste, PasteInParts *parts, const EditorFormats &formats,
                  const QPointer<Note> &note, bool &isManagingPills);

    // Moves the selection's text to a document position outside it; a place inside it (or at its edge) moves
    // nothing and puts the caret after the selection's text, as a drop there would.
    void moveSelection(int to);

private:
    void dropOntoItself();
    static QString withMediaApart(const QString &markdown, const QTextCursor &at);
    static void moveAfterDrawnSpace(QTextCursor &caret);
    void readShortenedLineAgain(const QTextCursor &at);

    NotePaste &m_notePaste;
    PasteInParts *m_paste;
    const EditorFormats &m_formats;
    const QPointer<Note> &m_note;
    bool &m_isManagingPills;
};
