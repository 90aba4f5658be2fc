#include "NoteFigures.h"

#include "NoteFigureReader.h"
#include "NoteFigureTable.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <deque>
#include <iterator>

Q_LOGGING_CATEGORY(lcNoteFigures, "quillet.notefigures")

namespace {

// The reader hands its digests over in parts of this many: taking one in
// costs the main thread half a millisecond or less.
constexpr qsizetype kDigestsPerPart = 64;
// Parts handed over but not yet taken in by the main thread; the reader
// waits beyond this, so that a busy main thread does not make digests pile up.
constexpr int kPartsInFlight = 32;
// Parts are taken in for at most this long per event-loop turn; the rest
// waits for the next turn, so that input and painting come in between.
constexpr qint64 kTakeInNsPerTurn = 2'000'000;

} // namespace

// What the reader has handed over and the main thread not yet taken in.
struct NoteFigures::Arrivals
{
    QMutex mutex;
    std::deque<NoteDigestBatch> parts;
    std::optional<qsizetype> finishedFromSaved; // set after the last part
    bool takingIn = false;                      // takeIn() is on its way
    int inFlight = 0;
};

NoteFigures *NoteFigures::of(ModelContext *context)
{
    if (auto *existing = context->findChild<NoteFigures *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NoteFigures(context);
}

NoteFigures::NoteFigures(ModelContext *context)
    : QObject(context), m_storePath(context->storePath()), m_arrivals(std::make_shared<Arrivals>())
{
    m_writer.setMaxThreadCount(1);
    connect(context, &ModelContext::recordChanged, this, &NoteFigures::onChanged);
    connect(context, &ModelContext::recordRemoved, this, &NoteFigures::onRemoved);
    connect(context, &ModelContext::didSave, this, &NoteFigures::forgetSaved);
}

NoteFigures::~NoteFigures()
{
    *m_cancelled = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    m_loaded = true;
    forgetSaved();
    m_writer.waitForDone();
}

void NoteFigures::onRemoved(Record *record)
{
    if (&record->entity() != &Note::entityDescription() || record->persistentId() == 0)
        return;
    m_counts.remove(record->persistentId());
    m_openLines.remove(record->persistentId());
    m_unsaved.insert(record->persistentId());
}

void NoteFigures::onChanged(Record *record, int property)
{
    if (&record->entity() != &Note::entityDescription() || (property != Note::Title && property != Note::Content))
        return;
    if (record->persistentId() != 0) {
        m_written.insert(record->persistentId());
        m_unsaved.insert(record->persistentId());
        if (static_cast<const Note *>(record)->isLocked())
            m_erased.insert(record->persistentId());
        m_counts.remove(record->persistentId());
        m_openLines.remove(record->persistentId());
    }
}

void NoteFigures::forgetSaved()
{
    if (!m_loaded || m_unsaved.isEmpty() || m_storePath.isEmpty())
        return;
    const QList<qint64> rows = m_unsaved.values();
    const bool erase = !m_erased.isEmpty();
    m_unsaved.clear();
    m_erased.clear();
    m_writer.start([store = m_storePath, rows, erase] {
        NoteFigureTable table(store);
        table.forget(rows, erase);
    });
}

void NoteFigures::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_storePath.isEmpty()) {
        finish(0);
        return;
    }
    // Made room for at once: growing a table of this size costs a turn of
    // the event loop several milliseconds each time it doubles.
    if (auto *context = qobject_cast<ModelContext *>(parent()))
        m_counts.reserve(context->fetchAll(Note::entityDescription()).size());
    m_thread = QThread::create(&NoteFigures::readStore, m_storePath, this, m_cancelled);
    m_thread->setObjectName(QStringLiteral("NoteFigures"));
    m_thread->start(QThread::LowPriority);
}

// On the worker thread: each batch is handed to the main thread in parts,
// and the reader waits while the main thread has several still to take in.
void NoteFigures::readStore(const QString &path, NoteFigures *receiver, std::shared_ptr<std::atomic_bool> cancelled)
{
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<Arrivals> arrivals = receiver->m_arrivals;
    const auto handOver = [&](NoteDigestBatch part, std::optional<qsizetype> finishedFromSaved) {
        const QMutexLocker lock(&arrivals->mutex);
        if (!part.isEmpty()) {
            arrivals->parts.push_back(std::move(part));
            ++arrivals->inFlight;
        }
        if (finishedFromSaved)
            arrivals->finishedFromSaved = finishedFromSaved;
        if (!arrivals->takingIn) {
            arrivals->takingIn = true;
            QMetaObject::invokeMethod(receiver, &NoteFigures::takeIn, Qt::QueuedConnection);
        }
    };
    const auto inFlight = [&] {
        const QMutexLocker lock(&arrivals->mutex);
        return arrivals->inFlight;
    };
    NoteFigureReader reader(path, cancelled);
    const NoteFigureReader::Outcome outcome = reader.run([&](NoteDigestBatch batch) {
        for (qsizetype from = 0; from < batch.size(); from += kDigestsPerPart) {
            while (inFlight() >= kPartsInFlight && !*cancelled)
                QThread::msleep(1);
            if (from == 0 && batch.size() <= kDigestsPerPart) {
                handOver(std::move(batch), std::nullopt);
                break;
            }
            const qsizetype count = std::min(kDigestsPerPart, batch.size() - from);
            NoteDigestBatch part;
            part.reserve(count);
            std::move(batch.begin() + from, batch.begin() + from + count, std::back_inserter(part));
            handOver(std::move(part), std::nullopt);
        }
    });
    if (*cancelled)
        return;
    qCDebug(lcNoteFigures) << "Read" << outcome.notes << "notes in" << timer.elapsed() << "ms,"
                           << outcome.fromSavedFigures << "from their saved figures";
    handOver({}, outcome.fromSavedFigures);
}

// Takes in the parts handed over, as many as fit in this turn's time; the
// last part taken in is followed by the end of the reading.
void NoteFigures::takeIn()
{
    QElapsedTimer turn;
    turn.start();
    for (;;) {
        NoteDigestBatch part;
        std::optional<qsizetype> finishedFromSaved;
        {
            const QMutexLocker lock(&m_arrivals->mutex);
            if (m_arrivals->parts.empty()) {
                m_arrivals->takingIn = false;
                finishedFromSaved = std::exchange(m_arrivals->finishedFromSaved, std::nullopt);
            } else if (turn.nsecsElapsed() >= kTakeInNsPerTurn) {
                QMetaObject::invokeMethod(this, &NoteFigures::takeIn, Qt::QueuedConnection);
                return;
            } else {
                part = std::move(m_arrivals->parts.front());
                m_arrivals->parts.pop_front();
                --m_arrivals->inFlight;
            }
        }
        if (part.isEmpty()) {
            if (finishedFromSaved)
                finish(*finishedFromSaved);
            return;
        }
        adopt(std::move(part));
    }
}

void NoteFigures::adopt(NoteDigestBatch batch)
{
    // Filtered in place: a copy of each digest would cost the main thread an
    // allocation per note.
    batch.removeIf([this](const NoteDigest &digest) { return !acceptsDigest(digest.rowId); });
    for (const NoteDigest &digest : std::as_const(batch)) {
        m_counts.insert(digest.rowId, digest.checklist);
        if (!digest.openLines.isEmpty())
            m_openLines.insert(digest.rowId, digest.openLines);
    }
    Q_EMIT digestsArrived(batch);
}

void NoteFigures::finish(qsizetype fromSaved)
{
    m_fromSaved = fromSaved;
    m_loaded = true;
    forgetSaved();
    Q_EMIT loaded();
}

bool NoteFigures::isPending(const Note *note) const
{
    const qint64 row = note->persistentId();
    return m_started && !m_loaded && row != 0 && note->isFaulted(Note::Content) && !m_written.contains(row)
        && !m_counts.contains(row);
}

std::optional<NoteDigest::OpenLines> NoteFigures::openLines(const Note *note) const
{
    const qint64 row = note->persistentId();
    if (row != 0 && note->isFaulted(Note::Content)) {
        if (m_counts.contains(row))
            return NoteDigest::decode(m_openLines.value(row));
        if (!m_loaded && !m_written.contains(row))
            return std::nullopt;
    }
    return NoteDigest::openLinesOf(note->content());
}

std::optional<Note::ChecklistCounts> NoteFigures::checklistCounts(const Note *note) const
{
    const qint64 row = note->persistentId();
    if (row != 0 && note->isFaulted(Note::Content)) {
        const auto it = m_counts.constFind(row);
        if (it != m_counts.cend())
            return *it;
        if (!m_loaded && !m_written.contains(row))
            return std::nullopt;
    }
    return note->checklistCounts();
}
