#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTextDocument;

// The note body of an editor document, written line by line with each
// block's written line kept on the block until the block changes. A
// write-back after an edit then writes only the blocks the edit touched and
// joins the rest as they were, so its cost follows the edit rather than
// the note. The same text as NotesMarkdownWriter::markdown(document).
//
// A block's line is dropped when the document reports a change that
// reaches it (text, character or block formats); a new text (a render)
// starts with no lines kept. warmUp() fills the lines of a freshly rendered
// document a slice at a time, so that the first write-back is cheap too.
// Main thread only.
class WrittenLineCache : public QObject
{
    Q_OBJECT

public:
    explicit WrittenLineCache(QTextDocument *document, QObject *parent = nullptr);

    // The whole body.
    QString markdown();

    // Writes and keeps the lines of up to maxBlocks blocks that have none,
    // going on from where the last call stopped; false once every block has its line.
    bool warmUp(int maxBlocks);

    // Blocks written again by the last markdown() (for tests and figures).
    int lastWrittenCount() const { return m_lastWritten; }

private:
    void contentsChange(int from, int charsRemoved, int charsAdded);

    QPointer<QTextDocument> m_document;
    int m_warmUpBlock = 0;
    int m_lastWritten = 0;
};
