#include "NoteBodyLoader.h"

#include "EditBlock.h"
#include "NoteBodyFormat.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

NoteBodyLoader::NoteBodyLoader(QTextDocument *document, QObject *parent) : QObject(parent), m_document(document)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &NoteBodyLoader::appendSlice);
}

void NoteBodyLoader::start(const QString &body, const NotesMarkdownReader::Context &context)
{
    cancel();
    if (!m_document)
        return;
    m_reader.emplace(context);
    // The lines as the reader sees them, so that cuts fall between its blocks.
    m_lines = NotesMarkdownReader::bodyLines(body);
    const qsizetype first = boundaryAfter(0, FirstLines);
    {
        const QScopedValueRollback appending(m_appending, true);
        m_reader->read(QStringList(m_lines.mid(0, first)).join(u'\n'), m_document);
    }
    m_next = first;
    if (isLoading())
        m_timer.start();
    else
        done();
}

void NoteBodyLoader::cancel()
{
    m_timer.stop();
    m_lines.clear();
    m_next = 0;
    m_reader.reset();
}

void NoteBodyLoader::finish()
{
    if (!isLoading())
        return;
    m_timer.stop();
    appendLines(m_next, m_lines.size());
    m_next = m_lines.size();
    done();
}

void NoteBodyLoader::done()
{
    m_lines.clear();
    m_next = 0;
    m_reader.reset();
    Q_EMIT finished();
}

void NoteBodyLoader::appendSlice()
{
    QElapsedTimer clock;
    clock.start();
    while (isLoading() && clock.elapsed() < SliceMilliseconds) {
        const qsizetype to = boundaryAfter(m_next, FirstLines);
        appendLines(m_next, to);
        m_next = to;
    }
    if (isLoading())
        m_timer.start();
    else
        done();
}

// The first block start at least lineCount lines after from (or the end).
qsizetype NoteBodyLoader::boundaryAfter(qsizetype from, int lineCount) const
{
    qsizetype at = from;
    while (at < m_lines.size() && at - from < lineCount)
        at += std::max<qsizetype>(1, NoteBodyFormat::blockAt(m_lines, at).lineCount);
    return std::min(at, m_lines.size());
}

// Appends the lines as blocks after the last one, formatted as a read of
// the whole body would format them.
void NoteBodyLoader::appendLines(qsizetype from, qsizetype to)
{
    if (!m_document || from >= to)
        return;
    const QScopedValueRollback appending(m_appending, true);
    const QList<StyledLine> lines = m_reader->styledLines(QStringList(m_lines.mid(from, to - from)).join(u'\n'));
    const bool undoEnabled = m_document->isUndoRedoEnabled();
    m_document->setUndoRedoEnabled(false);
    {
        QTextCursor cursor(m_document);
        cursor.movePosition(QTextCursor::End);
        const EditBlock appendingBlock(cursor);
        for (const StyledLine &line : lines)
            m_reader->insertLine(cursor, line, NotesMarkdownReader::Placement::NewBlock);
    }
    m_document->setUndoRedoEnabled(undoEnabled);
}
