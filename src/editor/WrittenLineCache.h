#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

class QTextDocument;

// The note body of an editor document, written line by line with each
// block's written line kept, by block number, until the block changes. A
// write-back after an edit then writes only the blocks the edit touched and
// joins the rest as they were, so its cost follows the edit rather than
// the note. The same text as NotesMarkdownWriter::markdown(document).
//
// The document's change reports (text, character and block formats, a
// whole new text) say which blocks to write again; blocks added or removed
// shift the kept lines after them. warmUp() writes the lines of a freshly
// rendered document a slice at a time, so that the first write-back is
// cheap too. The lines an edit did not touch are copied from the last body
// in long pieces. Main thread only.
class WrittenLineCache : public QObject
{
    Q_OBJECT

public:
    explicit WrittenLineCache(QTextDocument *document, QObject *parent = nullptr);

    // The whole body.
    QString markdown();

    // Writes the lines of up to maxBlocks blocks that have none, going on
    // from where the last call stopped; false once every block has its line.
    bool warmUp(int maxBlocks);

    // Blocks written again by the last markdown() (for tests and figures).
    int lastWrittenCount() const { return m_lastWritten; }

private:
    struct Line
    {
        QString text;
        bool known = false;
        bool joinsAbove = false;  // a piece of a long line: no line break before it
        qsizetype bodyStart = -1; // where text stands in m_body; -1 when it is not there
    };

    void contentsChange(int from, int charsRemoved, int charsAdded);
    // Writes the run of unknown lines that begins at or after block first,
    // up to maxBlocks of them; the block number after the last one written.
    int writeUnknown(int first, int maxBlocks);
    void resetAll();
    // The kept lines joined: runs of lines that stood together in the last
    // body are copied from it in one piece, so that a write-back does not
    // visit every line's text.
    QString joined(qsizetype length);

    QPointer<QTextDocument> m_document;
    std::vector<Line> m_lines; // by block number
    QString m_body;            // the last body joined, shared with whoever took it
    QString m_spare;           // the one before, whose memory the next body reuses once nobody holds it
    int m_warmUpBlock = 0;
    int m_lastWritten = 0;
};
