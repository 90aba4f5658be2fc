#include "PasteInParts.h"

#include "EditBlock.h"
#include "TimeSlice.h"

#include <limits>
#include <utility>

PasteInParts::PasteInParts(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &PasteInParts::pasteSlice);
}

void PasteInParts::start(const QTextCursor &cursor, Step step, Ending ending)
{
    finish();
    m_cursor = cursor;
    m_step = std::move(step);
    m_ending = std::move(ending);
    {
        const EditBlock paste(m_cursor);
        m_cursor.removeSelectedText();
        // A paste done in its first part is over before its step closes: the document's listeners see it end.
        if (!m_step(m_cursor, FirstCharacters)) {
            if (m_ending)
                m_ending(m_cursor);
            m_step = {};
            m_ending = {};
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
    if (!isPasting())
        return;
    m_timer.stop();
    pastePart(std::numeric_limits<qsizetype>::max());
    end();
}

bool PasteInParts::pastePart(qsizetype characters)
{
    const EditBlock part(m_cursor, EditBlock::JoinPrevious);
    const bool more = m_step(m_cursor, characters);
    if (!more && m_ending)
        m_ending(m_cursor);
    return more;
}

void PasteInParts::pasteSlice()
{
    if (!isPasting())
        return;
    bool more = true;
    {
        // One change a slice for the document's listeners, however many parts went in: some keep a table of
        // the note's lines, which a change in its middle moves whole.
        const EditBlock slice(m_cursor, EditBlock::JoinPrevious);
        more = TimeSlice::run(SliceMilliseconds, [this] { return pastePart(PartCharacters); });
    }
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
    const QTextCursor caret = m_cursor;
    Q_EMIT finished(caret);
    Q_EMIT pastingChanged(false);
}
