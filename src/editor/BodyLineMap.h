#pragma once

#include <QList>
#include <QString>

class QTextBlock;
class QTextCursor;
class QTextDocument;

// Where the body's lines and characters are in the editor's document. Each
// block shows one body line, except a line too long to lay out, which is
// shown in pieces (LongLineSlices): a later piece goes on the line of the
// block above, and the line break between them exists on screen only.
// Whatever reads the document as lines or as the body's text (a drop's line,
// the copy of task lines, find and replace, a selection's text) goes through
// here, so that a cut is never taken for a line break.
//
// A value of the class is a stretch of the document's text without the cuts:
// one character per document position as QTextDocument::toRawText() gives
// them (a real line break is U+2029, an object U+FFFC), and the way from an
// offset in that text to a document position and back.
class BodyLineMap
{
public:
    // ---- Blocks and body lines -----------------------------------------------------
    // The first and the last block of the body line that block shows.
    static QTextBlock lineStart(const QTextBlock &block);
    static QTextBlock lineEnd(const QTextBlock &block);
    // The number of the body line that block shows, from 0.
    static int lineNumber(const QTextBlock &block);
    // Whether the document shows a line in pieces anywhere (cheap: asks the
    // document's formats, not its blocks).
    static bool mayHoldCuts(const QTextDocument *document);

    // ---- Text ----------------------------------------------------------------------
    static BodyLineMap ofDocument(const QTextDocument *document);
    // The selected stretch; empty without a selection.
    static BodyLineMap ofSelection(const QTextCursor &selection);
    // The stretch between two document positions.
    static BodyLineMap ofRange(const QTextDocument *document, int start, int end);

    const QString &text() const { return m_text; }
    bool hasCuts() const { return !m_cuts.isEmpty(); }
    // The document position of the character at offset (of the text's end for offset == size).
    int toDocument(qsizetype offset) const;
    // The document position just after the character before offset: the end of a stretch that ends there.
    int toDocumentEnd(qsizetype offset) const;
    // The offset in the text of a document position; a position on either
    // side of a cut gives the same offset.
    qsizetype fromDocument(int position) const;

    // The text for another program, as Qt's plain text flavour gives it:
    // line breaks as "\n", no-break spaces as spaces, and the characters the
    // document holds as stand-ins given back (TextStandIns). Made in place,
    // taking the text: a selection of megabytes is copied once.
    QString plainText() &&;

private:
    QString m_text;
    int m_start = 0;
    QList<qsizetype> m_cuts; // offsets in m_text where a cut was taken out, in order
};
