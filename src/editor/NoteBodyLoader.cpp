/*
 * Three drivers feed the document through one step, appendPart: start takes the first part, a
 * zero-interval single-shot timer takes the slices after it, and finish takes whatever is left.
 * m_at marks the place reached in m_lines, and a load counts as running while that place lies
 * before their end. The lines are views into m_text, so the two are filled and dropped together.
 */
#include "NoteBodyLoader.h"

#include "EditBlock.h"
#include "TimeSlice.h"

#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <limits>

NoteBodyLoader::NoteBodyLoader(QTextDocument *document, QObject *parent) : QObject(parent), m_document(document)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &NoteBodyLoader::appendSlice);
}

void NoteBodyLoader::start(const QString &body, const NotesMarkdownReader::Context &context)
{
    // A load dropped here ends without finished().
    cancel();
    if (!m_document)
        return;
    m_reader.emplace(context);
    m_text = NotesMarkdownReader::bodyText(body);
    m_lines = NotesMarkdownReader::lineViews(m_text);
    {
        const QScopedValueRollback appending(m_appending, true);
        const bool undoEnabled = m_document->isUndoRedoEnabled();
        // Turning undo off also empties the undo stack, so no undo can bring the previous text
        // back.
        m_document->setUndoRedoEnabled(false);
        m_document->clear();
        m_document->setUndoRedoEnabled(undoEnabled);
    }
    m_empty = true;
    // A body that fits in this part emits finished() before start returns, so slots must be
    // connected beforehand.
    appendPart(FirstCharacters);
    if (isLoading())
        m_timer.start();
    else
        done();
}

void NoteBodyLoader::cancel()
{
    m_timer.stop();
    m_lines.clear();
    m_text.clear();
    m_at = {};
    m_reader.reset();
}

void NoteBodyLoader::finish()
{
    if (!isLoading())
        return;
    // A slice left queued could run after done() and emit finished() again.
    m_timer.stop();
    appendPart(std::numeric_limits<qsizetype>::max());
    done();
}

void NoteBodyLoader::done()
{
    m_lines.clear();
    m_text.clear();
    m_at = {};
    m_reader.reset();
    // Emitted last, with the state already reset, so a slot sees isLoading() false and may call
    // start again.
    Q_EMIT finished();
}

void NoteBodyLoader::appendSlice()
{
    if (TimeSlice::run(SliceMilliseconds, [this] {
            appendPart(PartCharacters);
            return isLoading();
        }))
        m_timer.start();
    else
        done();
}

// Appends the next lines (about `characters` of the body) after the last
// block, formatted as a read of the whole body would format them.
void NoteBodyLoader::appendPart(qsizetype characters)
{
    if (!m_document || !isLoading())
        return;
    const QScopedValueRollback appending(m_appending, true);
    const bool undoEnabled = m_document->isUndoRedoEnabled();
    m_document->setUndoRedoEnabled(false);
    {
        // Moved inside the edit block, the cursor does not lay the last line out to find its place.
        QTextCursor cursor(m_document);
        const EditBlock appendingBlock(cursor);
        cursor.movePosition(QTextCursor::End);
        m_reader->readSome(m_lines, m_at, characters, [&](StyledLine &&line) {
            m_reader->insertLine(cursor, line,
                                 m_empty ? NotesMarkdownReader::Placement::IntoCurrentBlock
                                         : NotesMarkdownReader::Placement::NewBlock);
            m_empty = false;
        });
    }
    m_document->setUndoRedoEnabled(undoEnabled);
}
