#pragma once

#include "NotesMarkdownReader.h"
#include "PasteInParts.h"

#include <QString>
#include <QTextCursor>

// A cut, kept so that what it took, pasted back where it was taken before
// anything else changed, gives the lines it changed as they were, byte for
// byte. The lines a cut leaves are read again as the note reads them, and
// some read otherwise than their parts: a heading holding a tab joined to a
// text line is a table row, "a*" joined to "*b" an italic, a fence's
// backticks split are other fences, a task's title cut from its pills joins
// them. Read again from those lines, the paste could not tell what the
// lines were; kept here, they come back as they were.
class CutInPlace
{
public:
    // Before the removal: the lines it replaces (whole lines, as the removal's replacedLines), what the cut
    // takes, and the end of the selection cut.
    CutInPlace(const QTextCursor &replaced, QString taken, int selectionEnd);

    // Once the removal is in: the caret it left.
    void removed(const QTextCursor &caret);

    // Whether a paste of markdown at the cursor is what was cut, pasted back where it was taken in the document
    // as the removal left it.
    bool isPasteBack(const QTextCursor &at, const QString &markdown) const;

    // The lines the removal left, selected.
    QTextCursor leftLines(QTextDocument *document) const;
    // Reads the lines as they were in at the cursor, part after part (PasteInParts).
    PasteInParts::Step step(const NotesMarkdownReader::Context &context) const;
    // Leaves the caret where the cut's selection ended.
    PasteInParts::Ending ending() const;

private:
    QString m_lines;
    QString m_taken;
    int m_from = 0;
    int m_to = 0;
    int m_charactersBefore = 0;
    int m_selectionEnd = 0;
    // As the removal left the document.
    int m_leftTo = -1;
    int m_caret = -1;
    int m_revision = -1;
};
