#pragma once

#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

class QTextDocument;

// Puts a paste into a document a part at a time, so that pasting megabytes
// leaves the window answering: the first part at once (a paste of a few
// pages is done then), the rest in slices of a few milliseconds on later
// turns of the event loop. Each part costs what it puts in, not what the
// document already holds.
//
// A paste of more than its first part is one step of the document's undo
// stack for whoever undoes it, made of one step per slice that each end in
// a mark of the paste (a custom undo item): undoing or redoing the last
// slice, from whatever path (the view's keys, its menu, the document
// itself), goes on through the paste's other slices on later turns, one
// slice's worth a turn, until the whole paste is out or in again. That is
// the same sliced work in reverse: Qt undoes one step at once, and the
// step of a paste of megabytes held the window for seconds. Main thread
// only.
//
// A paste done in its first part is a step opened at the caret: the
// document's own undo puts the caret back there. It ends with a change of
// nothing where the paste or cut left the caret, which the document's own
// redo puts the caret at (EditBlock::keepPlaceAfter).
class PasteInParts : public QObject
{
    Q_OBJECT

public:
    // Characters put in at once.
    static constexpr qsizetype FirstCharacters = 64 * 1024;
    // Characters put in between two looks at the clock.
    static constexpr qsizetype PartCharacters = 16 * 1024;
    // The time a slice may take on the main thread.
    static constexpr int SliceMilliseconds = 8;

    // Puts about `characters` more of the paste in at the cursor and leaves
    // the cursor after it; false once all of it is in.
    using Step = std::function<bool(QTextCursor &cursor, qsizetype characters)>;
    // Runs once all of the paste is in, inside its last step on the undo stack.
    using Ending = std::function<void(QTextCursor &cursor)>;

    explicit PasteInParts(QObject *parent = nullptr);

    // Removes the cursor's selection and starts putting the paste in there;
    // a paste still under way, or its undo or redo, is finished first.
    void start(const QTextCursor &cursor, Step step, Ending ending = {});
    // Where the caret stands, asked as a paste starts, for its undo to put it back there (without it: the
    // position of the cursor the paste starts at).
    void setCaret(std::function<int()> caret) { m_caret = std::move(caret); }
    // Puts the rest in now; an undo or redo of a paste under way is run to its end now.
    void finish();
    // The next paste's first step joins the step before it (an edit made for that paste: the line it goes on), so
    // that the two undo and redo together; its undo puts the caret back where that step's does. dropJoin() forgets
    // it when no paste came.
    void joinNextToLastStep() { m_joinsLastStep = true; }
    void dropJoin() { m_joinsLastStep = false; }

    // From the start of a paste that takes more than its first part until
    // its end, and while such a paste is undone or redone: the document's
    // changes meanwhile are parts of it.
    bool isPasting() const { return bool(m_step) || m_turn != Turn::None; }
    // While the end of an undo or redo of a paste is told (finished, pastingChanged): the document's text is
    // one the undo stack gave back.
    bool isEndingTurn() const { return m_endingTurn; }

    // The undo stack's mark of a slice of a paste was undone or redone (by the document).
    enum class Turn { None, Undo, Redo };
    struct Paste;
    void turned(const std::shared_ptr<Paste> &paste, int part, Turn turn);

Q_SIGNALS:
    // A paste (or its undo or redo) goes on after its first part (from then
    // on the document's changes are parts of it), or it has ended (after finished).
    void pastingChanged(bool pasting);
    // A part went in (or out) on a later turn.
    void partPasted();
    // All of the paste is in (or out, or in again); the caret belongs there.
    void finished(const QTextCursor &caret);

private:
    void pasteSlice();
    // Puts parts in for up to `milliseconds` as one step of the undo stack ended by the paste's mark; false once
    // all is in.
    bool pasteStep(int milliseconds);
    // One more part; false once all is in.
    bool pastePart(qsizetype characters);
    void end();
    // Undoes or redoes the paste's next slice; false once the whole paste is done.
    bool turnStep();
    void announceTurn();
    void turnSlice();
    void endTurn();

    QTextCursor m_cursor;
    Step m_step;
    Ending m_ending;
    std::shared_ptr<Paste> m_paste; // the paste going in
    QTimer m_timer;

    // An undo or redo of a paste going on.
    Turn m_turn = Turn::None;
    QPointer<QTextDocument> m_turnDocument;
    bool m_turnGoesOn = false;    // the last slice undone or redone has more of its paste after it
    bool m_turnAnnounced = false; // pastingChanged(true) told
    bool m_endingTurn = false;
    QTextCursor m_turnCaret;
    QMetaObject::Connection m_otherEdits;
    std::function<int()> m_caret;
    bool m_joinsLastStep = false; // the next paste joins the step before it
};
