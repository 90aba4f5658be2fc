#include "NotesTextEditor.h"

#include "BodyMerge.h"
#include "LongLineSlices.h"
#include "NoteBodyLoader.h"
#include "NotesMarkdownReader.h"
#include "NotesMarkdownWriter.h"
#include "TimeSlice.h"
#include "WrittenLineCache.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace {

// The time lines written ahead may take a turn.
constexpr int WarmUpMilliseconds = 4;

} // namespace

NotesTextEditor::NotesTextEditor(QTextDocument *document, MainQueue &queue, QObject *parent)
    : QObject(parent), m_document(document), m_queue(queue), m_lines(new WrittenLineCache(document, this)),
      m_loader(new NoteBodyLoader(document, this)), m_warmUp(new QTimer(this))
{
    m_warmUp->setSingleShot(true);
    m_warmUp->setInterval(0);
    connect(m_warmUp, &QTimer::timeout, this, &NotesTextEditor::warmUpLines);
    connect(m_loader, &NoteBodyLoader::finished, this, &NotesTextEditor::loadingFinished);
    connect(m_lines, &WrittenLineCache::roomReady, this, [this] {
        if (m_writeBackWhenWarm)
            writeBackWhenDue();
    });
}

bool NotesTextEditor::isLoading() const
{
    return m_loader->isLoading();
}

void NotesTextEditor::finishLoading()
{
    m_loader->finish();
}

void NotesTextEditor::writeLinesAhead()
{
    if (!m_loader->isLoading() && !m_warmUp->isActive())
        m_warmUp->start();
}

void NotesTextEditor::loadingFinished()
{
    placeCaret();
    Q_EMIT loadingChanged(false);
    m_warmUp->start();
}

// Writes the lines of a freshly shown text ahead, a few milliseconds a turn.
void NotesTextEditor::warmUpLines()
{
    if (writeLinesFor(WarmUpMilliseconds)) {
        m_warmUp->start();
        return;
    }
    if (m_writeBackWhenWarm)
        writeBackWhenDue();
}

bool NotesTextEditor::writeLinesFor(int milliseconds)
{
    return TimeSlice::run(milliseconds, [this] { return m_lines->warmUp(WarmUpBlocks); });
}

void NotesTextEditor::setContent(BodyReader read, BodyWriter write)
{
    m_read = std::move(read);
    m_write = std::move(write);
}

QString NotesTextEditor::content() const
{
    return m_read ? m_read() : QString();
}

void NotesTextEditor::setNote(Note *note)
{
    m_note = note;
}

void NotesTextEditor::setCaret(std::function<QTextCursor()> read, std::function<void(const QTextCursor &)> write)
{
    m_readCaret = std::move(read);
    m_writeCaret = std::move(write);
}

bool NotesTextEditor::canWriteBack() const
{
    return m_document && m_note && m_note->modelContext() && !m_note->isDeleted() && m_write;
}

void NotesTextEditor::render(const QString &body)
{
    if (!m_document)
        return;
    m_isUpdatingFromOutside = true;
    NotesMarkdownReader::Context context;
    context.baseFontSize = m_fontSize;
    context.note = m_note;
    const bool wasLoading = m_loader->isLoading();
    m_loader->cancel();
    m_warmUp->stop();
    if (NoteBodyLoader::isLarge(body))
        m_loader->start(body, context);
    else
        NotesMarkdownReader(context).read(body, m_document);
    m_lastKnownContent = body;
    m_lastKnownIsWritten = false;
    m_lastKnownFontSize = m_fontSize;
    m_isUpdatingFromOutside = false;
    Q_EMIT rendered();
    if (const bool longLines = LongLineSlices::holdsLongLine(body); longLines != m_showsLongLines) {
        m_showsLongLines = longLines;
        Q_EMIT longLinesChanged(longLines);
    }
    if (m_loader->isLoading() != wasLoading)
        Q_EMIT loadingChanged(m_loader->isLoading());
    if (!m_loader->isLoading())
        m_warmUp->start();
}

void NotesTextEditor::loadInitialContent()
{
    render(content());
}

void NotesTextEditor::update()
{
    if (m_isUpdatingFromDebounce)
        return;
    const bool sizeChanged = m_lastKnownFontSize != m_fontSize;
    const QString body = content();
    if (body == m_lastKnownContent && !sizeChanged)
        return;
    if (!hasPendingWriteBack()) {
        renderKeepingCaret(m_lastKnownContent, body);
        m_lastKnownContent = body;
        return;
    }
    // Edits not written back yet stay, together with the change made elsewhere; the write-back
    // that waits for them writes both. The three texts are compared as the writer writes them: a
    // line the writer puts in its own form (a "[X]", a tab table, a "* " bullet) is nobody's edit.
    m_loader->finish();
    const QString shown = m_lines->markdown();
    const QString base =
        m_lastKnownIsWritten ? m_lastKnownContent : NotesMarkdownWriter::normalForm(m_lastKnownContent);
    renderKeepingCaret(shown, BodyMerge::merged(base, shown, NotesMarkdownWriter::normalForm(body)));
    m_lastKnownContent = body;
}

NotesTextEditor::Place NotesTextEditor::place(int position) const
{
    const QTextBlock block = m_document->findBlock(position);
    return {block.blockNumber(), position - block.position()};
}

int NotesTextEditor::lineOf(int block) const
{
    if (!m_showsLongLines)
        return block;
    int line = block;
    for (QTextBlock it = m_document->findBlockByNumber(block); it.isValid() && it.blockNumber() > 0;
         it = it.previous()) {
        if (LongLineSlices::continuesLine(it))
            --line;
    }
    return line;
}

void NotesTextEditor::keepPlace(const std::shared_ptr<QTextCursor> &place)
{
    std::erase_if(m_keptPlaces, [](const std::weak_ptr<QTextCursor> &kept) { return kept.expired(); });
    m_keptPlaces.push_back(place);
}

void NotesTextEditor::renderKeepingCaret(const QString &shown, const QString &text)
{
    const QTextCursor caret = m_readCaret && m_document ? m_readCaret() : QTextCursor();
    const bool keepsCaret = !caret.isNull() && caret.document() == m_document;
    std::erase_if(m_keptPlaces, [this](const std::weak_ptr<QTextCursor> &kept) {
        const std::shared_ptr<QTextCursor> place = kept.lock();
        return !place || place->document() != m_document;
    });
    if (!keepsCaret && m_keptPlaces.empty()) {
        render(text);
        return;
    }
    // Lines put in or taken out above a place move it by as many blocks. The two bodies are compared as the
    // reader reads them, one line a block: a marker among words is three lines, a task's date line none.
    const QString shownLines = NotesMarkdownReader::bodyText(shown);
    const QString textLines = NotesMarkdownReader::bodyText(text);
    const QList<BodyMerge::Hunk> moves = shownLines == textLines
        ? QList<BodyMerge::Hunk>()
        : BodyMerge::hunks(QStringView(shownLines), QStringView(textLines));
    const auto moved = [&](Place at) {
        const int line = lineOf(at.block);
        at.block += int(BodyMerge::lineIn(moves, line)) - line;
        return at;
    };
    const auto span = [&](const QTextCursor &cursor) {
        return Span(moved(place(cursor.anchor())), moved(place(cursor.position())));
    };
    if (keepsCaret)
        m_caretToPlace = span(caret);
    m_keptPlacesToPlace.clear();
    for (const std::weak_ptr<QTextCursor> &kept : m_keptPlaces)
        m_keptPlacesToPlace.emplace_back(kept, span(*kept.lock()));
    render(text);
    if (!m_loader->isLoading())
        placeCaret();
}

void NotesTextEditor::putSpan(QTextCursor &cursor, const Span &span) const
{
    const auto position = [this](const Place &at) {
        const QTextBlock block = m_document->findBlockByNumber(std::clamp(at.block, 0, m_document->blockCount() - 1));
        return block.position() + std::clamp(at.offset, 0, block.length() - 1);
    };
    cursor.setPosition(position(span.first));
    cursor.setPosition(position(span.second), QTextCursor::KeepAnchor);
}

void NotesTextEditor::placeCaret()
{
    const std::optional<Span> caretSpan = std::exchange(m_caretToPlace, std::nullopt);
    const auto kept = std::exchange(m_keptPlacesToPlace, {});
    if (!m_document)
        return;
    for (const auto &[weak, span] : kept) {
        if (const std::shared_ptr<QTextCursor> place = weak.lock(); place && place->document() == m_document)
            putSpan(*place, span);
    }
    if (!caretSpan || !m_writeCaret)
        return;
    QTextCursor caret(m_document);
    putSpan(caret, *caretSpan);
    m_writeCaret(caret);
}

void NotesTextEditor::textDidChange()
{
    if (m_isUpdatingFromOutside || m_loader->isAppending())
        return;
    if (m_textChangeHook)
        m_textChangeHook();
    // A write-back that fell due and waits (for lines still to be written ahead, or for room) stays due: it
    // writes these keys too. Put off again by every key, it would never come while the user keeps typing.
    if (m_writeBackWhenWarm)
        return;
    m_queue.cancel(m_debounceTicket);
    m_debounceTicket = m_queue.schedule(DebounceInterval, this, [this] { writeBackWhenDue(); });
    if (!m_maxWaitTicket)
        m_maxWaitTicket = m_queue.schedule(MaxWriteBackWait, this, [this] { writeBackWhenDue(); });
}

void NotesTextEditor::cancelPendingWriteBack()
{
    m_queue.cancel(m_debounceTicket);
    m_queue.cancel(m_maxWaitTicket);
    m_debounceTicket = 0;
    m_maxWaitTicket = 0;
    m_writeBackWhenWarm = false;
}

void NotesTextEditor::writeBack()
{
    // Only the whole text is the note: a part still to come is put in first.
    m_loader->finish();
    const QString body = m_lines->markdown();
    m_lastKnownContent = body;
    m_lastKnownIsWritten = true;
    m_write(body);
    Q_EMIT wroteBack(body);
}

void NotesTextEditor::raiseDebounceFlag(int duration)
{
    m_isUpdatingFromDebounce = true;
    m_queue.cancel(m_flagTicket);
    m_flagTicket = m_queue.schedule(duration, this, [this] {
        m_flagTicket = 0;
        m_isUpdatingFromDebounce = false;
        // An outside change that came while the flag was up is shown now.
        update();
    });
}

void NotesTextEditor::syncMarkdown()
{
    if (!canWriteBack())
        return;
    raiseDebounceFlag(SyncFlagDuration);
    writeBack();
}

void NotesTextEditor::flushMarkdown()
{
    cancelPendingWriteBack();
    if (!canWriteBack())
        return;
    raiseDebounceFlag(FlushFlagDuration);
    writeBack();
    m_note->setUpdatedAt(Date::now());
    m_note->modelContext()->save(); // a failed save keeps the change pending for the next one
}

// The write-back delay ran out. Lines a long edit put in that are not written yet (a paste of megabytes) are
// written a slice a turn first: written all at once they would hold the window for as long as the paste is large.
// A long body then waits for memory made ready for it off the window's thread, which a body that grew past
// what it had needs.
void NotesTextEditor::writeBackWhenDue()
{
    if (hasPendingWriteBack() && !m_loader->isLoading()) {
        if (writeLinesFor(WarmUpMilliseconds)) {
            m_writeBackWhenWarm = true;
            m_warmUp->start();
            return;
        }
        if (!m_lines->hasRoomForBody()) {
            m_writeBackWhenWarm = true;
            return;
        }
    }
    flushPendingWriteBack();
}

void NotesTextEditor::flushPendingWriteBack()
{
    if (!hasPendingWriteBack())
        return;
    cancelPendingWriteBack();
    syncMarkdown();
}
