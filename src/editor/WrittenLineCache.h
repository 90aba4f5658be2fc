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
// cheap too. Main thread only.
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
    };

    void contentsChange(int from, int charsRemoved, int charsAdded);
    // Writes the run of unknown lines that begins at or after block first,
    // up to maxBlocks of them; the block number after the last one written.
    int writeUnknown(int first, int maxBlocks);
    void resetAll();

    QPointer<QTextDocument> m_document;
    std::vector<Line> m_lines; // by block number
    int m_warmUpBlock = 0;
    int m_lastWritten = 0;
};
