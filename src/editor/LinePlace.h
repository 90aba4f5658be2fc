#pragma once

#include <QtGlobal>

class QTextDocument;

// A place in the document that must outlive a change of the lines around it
// which reads them again (a cut or a paste of the note's own Markdown puts
// the touched lines back in as new blocks, so a cursor inside them ends up
// at their edge). The place is named as the lines the change leaves alone
// name it: before the change, by its body line from the first and the
// characters shown before it on that line; after the change, by its body
// line from the last and the characters shown after it on that line. The
// line's part on the far side of the change, which the change keeps as it
// stood, then leads back to it.
class LinePlace
{
public:
    // A place at position, which lies before the change or after it.
    static LinePlace beforeChange(const QTextDocument *document, int position);
    static LinePlace afterChange(const QTextDocument *document, int position);

    // The document position of the place once the change is in, within its line.
    int position(const QTextDocument *document) const;

private:
    LinePlace(const QTextDocument *document, int position, bool fromEnd);

    bool m_fromEnd = false; // counted from the document's last line and the line's end
    int m_lines = 0;        // body lines from the first (or the last) to the place's
    qsizetype m_shown = 0;  // characters shown between the line's start (or end) and the place
};
