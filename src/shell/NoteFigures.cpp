#include "NoteFigures.h"

#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

Q_LOGGING_CATEGORY(lcNoteFigures, "quillet.notefigures")

namespace {

// Rows read before their digests are worked out, several threads at once.
constexpr int kRowsPerBatch = 512;
// Batches handed over but not yet taken in by the main thread; the reader
// waits beyond this, so that a busy main thread does not make digests pile up.
constexpr int kBatchesInFlight = 4;

struct StoredText
{
    qint64 rowId = 0;
    QString title;
    QString content;
};

QString columnText(SQLite::Statement &query, int column)
{
    const SQLite::Column value = query.getColumn(column);
    return value.isNull() ? QString() : QString::fromUtf8(value.getText(), value.getBytes());
}

} // namespace

NoteFigures *NoteFigures::of(ModelContext *context)
{
    if (auto *existing = context->findChild<NoteFigures *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NoteFigures(context);
}

NoteFigures::NoteFigures(ModelContext *context) : QObject(context), m_context(context)
{
    connect(context, &ModelContext::recordChanged, this, &NoteFigures::onChanged);
    connect(context, &ModelContext::recordRemoved, this, [this](Record *record) {
        if (&record->entity() == &Note::entityDescription())
            m_counts.remove(record->persistentId());
    });
}

NoteFigures::~NoteFigures()
{
    *m_cancelled = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void NoteFigures::onChanged(Record *record, int property)
{
    if (&record->entity() != &Note::entityDescription() || (property != Note::Title && property != Note::Content))
        return;
    if (record->persistentId() != 0) {
        m_written.insert(record->persistentId());
        m_counts.remove(record->persistentId());
    }
}

void NoteFigures::start()
{
    if (m_started)
        return;
    m_started = true;
    const QString path = m_context ? m_context->storePath() : QString();
    if (path.isEmpty()) {
        finish();
        return;
    }
    m_thread = QThread::create(&NoteFigures::readStore, path, this, m_cancelled);
    m_thread->setObjectName(QStringLiteral("NoteFigures"));
    m_thread->start(QThread::LowPriority);
}

// On the worker thread. Reading one row after another, the digests of a
// batch are worked out in parallel; each batch is handed to the main thread.
void NoteFigures::readStore(const QString &path, NoteFigures *receiver, std::shared_ptr<std::atomic_bool> cancelled)
{
    auto inFlight = std::make_shared<std::atomic_int>(0);
    QElapsedTimer timer;
    timer.start();
    qsizetype notes = 0;
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT _pk, \"title\", \"content\" FROM \"Note\"");
        QList<StoredText> rows;
        rows.reserve(kRowsPerBatch);
        const auto handOver = [&] {
            NoteDigestBatch batch = QtConcurrent::blockingMapped<NoteDigestBatch>(
                rows, [](const StoredText &row) { return NoteDigest::of(row.rowId, row.title, row.content); });
            notes += batch.size();
            rows.clear();
            QMetaObject::invokeMethod(
                receiver, [receiver, batch = std::move(batch)] { receiver->adopt(batch); }, Qt::QueuedConnection);
        };
        while (!*cancelled && query.executeStep()) {
            rows.append({query.getColumn(0).getInt64(), columnText(query, 1), columnText(query, 2)});
            if (rows.size() >= kRowsPerBatch)
                handOver();
        }
        if (!rows.isEmpty() && !*cancelled)
            handOver();
    } catch (const std::exception &e) {
        qCWarning(lcNoteFigures).noquote() << "Reading the notes' text failed:" << e.what();
    }
    if (*cancelled)
        return;
    qCDebug(lcNoteFigures) << "Read" << notes << "notes in" << timer.elapsed() << "ms";
    QMetaObject::invokeMethod(receiver, &NoteFigures::finish, Qt::QueuedConnection);
}

void NoteFigures::adopt(const NoteDigestBatch &batch)
{
    NoteDigestBatch accepted;
    accepted.reserve(batch.size());
    for (const NoteDigest &digest : batch) {
        if (!acceptsDigest(digest.rowId))
            continue;
        m_counts.insert(digest.rowId, digest.checklist);
        accepted.append(digest);
    }
    Q_EMIT digestsArrived(accepted);
}

void NoteFigures::finish()
{
    m_loaded = true;
    Q_EMIT loaded();
}

bool NoteFigures::isPending(const Note *note) const
{
    const qint64 row = note->persistentId();
    return m_started && !m_loaded && row != 0 && note->isFaulted(Note::Content) && !m_written.contains(row)
        && !m_counts.contains(row);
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
