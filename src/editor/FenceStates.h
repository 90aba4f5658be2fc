#pragma once

#include <QList>
#include <QObject>

class QTextBlock;
class QTextDocument;

// The fences of a document's code as its lines of code stand: for a line,
// the backticks of the fence left open by the run of code lines right above
// it, and whether the fences hold the code of a run from a line down. Each
// block's answers are kept and worked out again only where the document has
// changed since (its change reports say where: a line's answer from above
// goes with a change above it, one from below with a change below it), so
// that a key in a long code block costs what its line costs, not the block.
// While the document holds changes it has not reported yet (inside an edit
// block), the lines are read as they stand. Main thread only.
class FenceStates : public QObject
{
    Q_OBJECT

public:
    // The backticks of the fence open before the block, read over the lines of code right above it (0: none).
    static qsizetype openBefore(const QTextBlock &block);
    // Whether the fences, from those open above block (open), put in code just the lines shown as code from
    // block down to the end of their run (a fence that nothing closes runs to the note's end). A line in pieces
    // below ends the look: its lines are not read again with the code around them.
    static bool holdCode(const QTextBlock &block, qsizetype open);

private:
    // What is kept of a block: the fence open before it, and whether the fences hold the code from it down
    // given holdOpen open before it. A stamp says when each was found (-1: not known).
    struct Entry
    {
        int openStamp = -1;
        int open = 0;
        int holdStamp = -1;
        int holdOpen = 0;
        bool holds = false;
    };
    // A change reported at block (its first or its last block), and when.
    struct Change
    {
        int block;
        int stamp;
    };

    explicit FenceStates(QTextDocument *document);
    // The document's states when they can be used now; none while it holds changes not reported yet.
    static FenceStates *of(const QTextDocument *document);

    void contentsChange(int from, int charsRemoved, int charsAdded);
    void resetAll();
    void waitForReport();
    bool reported() const;
    void forgetAll();
    bool knowsOpen(int number) const;
    bool knowsHold(int number, qsizetype open) const;
    qsizetype cachedOpenBefore(const QTextBlock &block);
    // Whether the fences hold the code from block (number), not the first line looked at, down.
    bool cachedHoldFrom(QTextBlock block, int number, qsizetype open);

    QTextDocument *m_document;
    QList<Entry> m_entries; // by block number
    QList<Change> m_above;  // newest first: a block's fence from above is stale after one above it
    QList<Change> m_below;  // newest first: a block's answer from below is stale after one at or below it
    int m_stamp = 0;
    int m_base = 0; // stamps before it are stale
    // The document at the last report: its revision (-1: none yet, see waitForReport), undo steps and length.
    int m_revision = -1;
    int m_undoSteps = -1;
    int m_characters = 0;
};
