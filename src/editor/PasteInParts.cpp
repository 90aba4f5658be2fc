#include "PasteInParts.h"

#include "EditBlock.h"
#include "TimeSlice.h"

#include <QAbstractUndoItem>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <limits>
#include <utility>

struct PasteInParts::Paste
{
    int parts = 0; // slices of the paste on the undo stack
};

namespace {

// The end of one slice's step of a long paste on the document's undo stack.
class PasteSliceMark : public QAbstractUndoItem
{
public:
    PasteSliceMark(PasteInParts *owner, std::shared_ptr<PasteInParts::Paste> paste, int part)
        : m_owner(owner), m_paste(std::move(paste)), m_part(part)
    {
    }
    void undo() override { tell(PasteInParts::Turn::Undo); }
    void redo() override { tell(PasteInParts::Turn::Redo); }

private:
    void tell(PasteInParts::Turn turn) const
    {
        if (m_owner)
            m_owner->turned(m_paste, m_part, turn);
    }

    QPointer<PasteInParts> m_owner;
    std::shared_ptr<PasteInParts::Paste> m_paste;
    int m_part;
};

} // namespace

PasteInParts::PasteInParts(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_step)
            pasteSlice();
        else if (m_turn != Turn::None)
            turnSlice();
    });
}

void PasteInParts::start(const QTextCursor &cursor, Step step, Ending ending)
{
    finish();
    const bool joins = std::exchange(m_joinsLastStep, false);
    const bool removes = cursor.hasSelection() || joins;
    const int length = cursor.document() ? cursor.document()->characterCount() : 0;
    m_cursor = cursor;
    m_step = std::move(step);
    m_ending = std::move(ending);
    {
        // Opened at the caret, where undo puts it back (a step joined keeps the place of the one it joins).
        EditBlock paste(cursor.document(), m_caret ? m_caret() : cursor.position(),
                        joins ? EditBlock::JoinPrevious : EditBlock::New);
        // Its first change at the caret (a selection's start, or a line's look set again over the caret's line)
        // would have undo put the caret after what that change gives back.
        if (!joins)
            paste.keepPlaceBefore(m_cursor.selectionStart());
        m_cursor.removeSelectedText();
        // A paste done in its first part is over before its step closes: the document's listeners see it end.
        if (!m_step(m_cursor, FirstCharacters)) {
            if (m_ending)
                m_ending(m_cursor);
            m_step = {};
            m_ending = {};
            // Redo puts the caret where the paste left it; a paste that changed nothing makes no step of its own.
            if (removes || m_cursor.document()->characterCount() != length)
                paste.keepPlaceAfter(m_cursor.position());
        } else {
            // The first slice is a step of its own, marked, even when it put nothing in yet (it may only have
            // read the text): the next slice must not join the step before the paste.
            m_paste = std::make_shared<Paste>();
            m_cursor.document()->appendUndoItem(new PasteSliceMark(this, m_paste, m_paste->parts++));
        }
    }
    if (!isPasting()) {
        Q_EMIT finished(m_cursor);
        return;
    }
    m_timer.start();
    Q_EMIT pastingChanged(true);
}

void PasteInParts::finish()
{
    if (m_turn != Turn::None) {
        m_timer.stop();
        while (turnStep()) {}
        endTurn();
    }
    if (!m_step)
        return;
    m_timer.stop();
    pasteStep(std::numeric_limits<int>::max());
    end();
}

bool PasteInParts::pastePart(qsizetype characters)
{
    const bool more = m_step(m_cursor, characters);
    if (!more && m_ending)
        m_ending(m_cursor);
    return more;
}

bool PasteInParts::pasteStep(int milliseconds)
{
    // One change a slice for the document's listeners, however many parts went in: some keep a table of the
    // note's lines, which a change in its middle moves whole.
    const EditBlock slice(m_cursor);
    const bool more = TimeSlice::run(milliseconds, [this] { return pastePart(PartCharacters); });
    m_cursor.document()->appendUndoItem(new PasteSliceMark(this, m_paste, m_paste->parts++));
    return more;
}

void PasteInParts::pasteSlice()
{
    if (!m_step)
        return;
    const bool more = pasteStep(SliceMilliseconds);
    Q_EMIT partPasted();
    if (more)
        m_timer.start();
    else
        end();
}

void PasteInParts::end()
{
    m_step = {};
    m_ending = {};
    m_paste.reset();
    const QTextCursor caret = m_cursor;
    Q_EMIT finished(caret);
    Q_EMIT pastingChanged(false);
}

// Called by the document while it undoes or redoes a slice's step (the mark is the last item of the step, so
// it is undone first and redone last): the paste's other slices follow on later turns.
void PasteInParts::turned(const std::shared_ptr<Paste> &paste, int part, Turn turn)
{
    // A paste under way is finished or waited for by whoever undoes it (the view).
    if (m_step)
        return;
    m_turnGoesOn = turn == Turn::Undo ? part > 0 : part + 1 < paste->parts;
    if (m_turn != Turn::None || !m_turnGoesOn)
        return;
    m_turn = turn;
    m_turnAnnounced = false;
    m_turnCaret = QTextCursor();
    m_turnDocument = m_cursor.document();
    // An edit of anyone else's meanwhile ends the turn: the next step on the stack would be that edit.
    if (m_turnDocument) {
        m_otherEdits =
            connect(m_turnDocument, &QTextDocument::undoCommandAdded, this, [this] { m_turnGoesOn = false; });
        // Told once the document has taken in the step it is undoing or redoing now (the view goes read-only).
        connect(m_turnDocument, &QTextDocument::contentsChanged, this, &PasteInParts::announceTurn,
                Qt::SingleShotConnection);
    }
    m_timer.start();
}

void PasteInParts::announceTurn()
{
    if (m_turn != Turn::None && !std::exchange(m_turnAnnounced, true))
        Q_EMIT pastingChanged(true);
}

bool PasteInParts::turnStep()
{
    if (!m_turnGoesOn || !m_turnDocument)
        return false;
    m_turnGoesOn = false; // the next slice's mark says whether more follows
    if (m_turn == Turn::Undo)
        m_turnDocument->undo(&m_turnCaret);
    else
        m_turnDocument->redo(&m_turnCaret);
    return m_turnGoesOn;
}

void PasteInParts::turnSlice()
{
    announceTurn();
    const bool more = TimeSlice::run(SliceMilliseconds, [this] { return turnStep(); });
    Q_EMIT partPasted();
    if (more)
        m_timer.start();
    else
        endTurn();
}

void PasteInParts::endTurn()
{
    disconnect(m_otherEdits);
    m_turn = Turn::None;
    m_turnGoesOn = false;
    m_turnAnnounced = false;
    m_turnDocument.clear();
    const QTextCursor caret = std::exchange(m_turnCaret, QTextCursor());
    const QScopedValueRollback ending(m_endingTurn, true);
    if (!caret.isNull())
        Q_EMIT finished(caret);
    // Told also when the turn was run to its end before a slice of its own: the change is told then.
    Q_EMIT pastingChanged(false);
}
