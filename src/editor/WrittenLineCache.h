#pragma once

#include "WrittenLine.h"
#include "platform/StringRoom.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <optional>

class QTextDocument;

// The note body of an editor document, written line by line with each
// block's written line kept, by block number, until the block changes. A
// write-back after an edit then writes only the blocks the edit touched and
// joins the rest as they were, so its cost follows the edit rather than
// the note. The same text as NotesMarkdownWriter::markdown(document): the
// kept lines are joined as it joins them (WrittenLineJoiner), so that a
// table, or a line of task markers below a task, comes out as the lines
// around it now make it, touched or not.
//
// The document's change reports (text, character and block formats, a
// whole new text) say which blocks to write again; blocks added or removed
// shift the kept lines after them. warmUp() writes the lines of a freshly
// rendered document a slice at a time, so that the first write-back is
// cheap too. Lines that stand alone (most of them: no table, fence or task
// marker lines) are copied from the last body in long pieces; the others
// are joined again each time. Main thread only.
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

    // Whether the next body can be written into memory the process has
    // used already: the body's before last once nobody holds it any more, or
    // room made off the window's thread. A long body written into new memory
    // holds the window while the system maps it; when there is no such
    // memory, room is made (roomReady() says when). Every line must be known
    // (warmUp() done).
    bool hasRoomForBody();

    // Blocks written again by the last markdown() (for tests and figures).
    int lastWrittenCount() const { return m_lastWritten; }

Q_SIGNALS:
    void roomReady();

public:
    // Kept small: a write-back walks every line. (Public for its type
    // information only: a list of them grows without being copied.)
    struct Line
    {
        QString text;
        // What joining needs of a line that does not stand alone
        // (WrittenLineJoiner::standsAlone()); null for one that does.
        QSharedPointer<const WrittenLine> joinable;
        qsizetype bodyStart = -1; // where a line that stands alone stands in m_body; -1 when it is not there
        bool known = false;
        bool code = false;       // a line of a fenced code block, or a piece of a long line
        bool joinsAbove = false; // a later piece of a long line: no line break before it
    };

private:
    void contentsChange(int from, int charsRemoved, int charsAdded);
    // Writes the run of unknown lines that begins at or after block first,
    // up to maxBlocks of them; the block number after the last one written.
    int writeUnknown(int first, int maxBlocks);
    void resetAll();
    // The length of the body the kept lines make.
    qsizetype bodyLength();
    // The kept lines joined: runs of lines that stand alone and stood
    // together in the last body are copied from it in one piece, so that a
    // write-back does not visit every line's text.
    QString joined(qsizetype expectedLength);

    QPointer<QTextDocument> m_document;
    QList<Line> m_lines;               // by block number
    QString m_body;                    // the last body joined, shared with whoever took it
    QString m_spare;                   // the one before, whose memory the next body reuses once nobody holds it
    StringRoom *m_room;                // memory made ready for a body that grew past it
    std::optional<qsizetype> m_length; // bodyLength() until a line changes
    int m_warmUpBlock = 0;
    int m_lastWritten = 0;
};

Q_DECLARE_TYPEINFO(WrittenLineCache::Line, Q_RELOCATABLE_TYPE);
