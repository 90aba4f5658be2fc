/*
 * Stores the text of attachments in an SQLite file as overlapping chunks of words, each with a
 * vector hashed from its words. index() cuts the text with chunk(), has embedding() build each
 * vector from tokens(), and replaces the attachment's rows in one transaction. The methods that
 * read or write rows take m_mutex and then call openLocked(), which opens the file on first use
 * and again when its path changes. runInOrder() is separate from that lock: it queues work on a
 * pool of one thread, so that jobs run one after the other.
 */
#include "LocalAttachmentIndex.h"

#include "platform/AppPaths.h"
#include "platform/UuidText.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QPromise>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QtEndian>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <array>
#include <cmath>

Q_LOGGING_CATEGORY(lcAttachments, "quillet.attachments")

namespace {

// The primary key begins with attachment_id, so deleting and counting by attachment find their
// rows through its index without reading the whole table.
constexpr const char *kSchema =
    "CREATE TABLE IF NOT EXISTS attachment_chunks (\n"
    "    attachment_id TEXT NOT NULL,\n"
    "    note_id TEXT NOT NULL,\n"
    "    file_name TEXT NOT NULL,\n"
    "    chunk_index INTEGER NOT NULL,\n"
    "    text TEXT NOT NULL,\n"
    "    embedding BLOB NOT NULL,\n"
    "    PRIMARY KEY (attachment_id, chunk_index)\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS idx_attachment_chunks_note_id ON attachment_chunks(note_id);";

// Hands the error to a caller that asked for it, else logs it.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    else
        qCWarning(lcAttachments).noquote() << text;
}

} // namespace

LocalAttachmentIndex &LocalAttachmentIndex::shared()
{
    // Built on the first call, and only once even when several threads make it together.
    static LocalAttachmentIndex instance;
    return instance;
}

LocalAttachmentIndex::LocalAttachmentIndex(const QString &path) : m_path(path), m_queue(std::make_unique<QThreadPool>())
{
    m_queue->setMaxThreadCount(1);
}

LocalAttachmentIndex::~LocalAttachmentIndex()
{
    // Queued work may still use this object, so its members must outlive the last job.
    m_queue->waitForDone();
}

QFuture<void> LocalAttachmentIndex::runInOrder(std::function<void()> work)
{
    // A promise of our own rather than QtConcurrent::run, whose future's
    // waitForFinished() would run the work at once on the waiting thread,
    // ahead of the work queued before it.
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // The promise is held by a shared pointer because QPromise can only be moved, while the pool
    // stores the job as a std::function, which must be copyable.
    m_queue->start([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
    return future;
}

bool LocalAttachmentIndex::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return bool(m_db);
}

bool LocalAttachmentIndex::openIfNeeded(QString *error)
{
    QMutexLocker lock(&m_mutex);
    return openLocked(error);
}

QString LocalAttachmentIndex::filePath() const
{
    return m_path.isEmpty() ? AppPaths::attachmentIndexPath() : m_path;
}

// Expects m_mutex to be held by the caller. The new connection reaches m_db only when the schema
// is in place, so a failure on the way leaves m_db null and the next call tries again from the
// start.
bool LocalAttachmentIndex::openLocked(QString *error)
{
    const QString path = filePath();
    // The shared index follows the data root should it move (a new $QUILLET_HOME).
    if (m_db && path == m_openPath)
        return true;
    m_db.reset();
    if (!AppPaths::ensurePrivateFolder(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("Could not create the folder of ") + path);
        return false;
    }
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const SQLite::Exception &e) {
        setError(error, QStringLiteral("Could not open %1: %2").arg(path, QString::fromUtf8(e.what())));
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    try {
        // A new file gives back the pages of deleted rows on request
        // (giveBackFreeSpace); an older one is switched by its first VACUUM.
        db->exec("PRAGMA auto_vacuum=INCREMENTAL");
        db->exec(kSchema);
    } catch (const SQLite::Exception &e) {
        setError(error, QStringLiteral("Could not prepare %1: %2").arg(path, QString::fromUtf8(e.what())));
        return false;
    }
    m_db = std::move(db);
    m_openPath = path;
    return true;
}

void LocalAttachmentIndex::remove(const QUuid &attachmentId)
{
    QMutexLocker lock(&m_mutex);
    if (!openLocked(nullptr))
        return;
    try {
        SQLite::Statement statement(*m_db, "DELETE FROM attachment_chunks WHERE attachment_id = ?");
        statement.bind(1, UuidText::format(attachmentId).toStdString());
        statement.exec();
    } catch (const SQLite::Exception &e) {
        // The rows stay until the next removal.
        qCWarning(lcAttachments).noquote() << "Removing the index rows of an attachment failed:" << e.what();
    }
}

void LocalAttachmentIndex::giveBackFreeSpace()
{
    QMutexLocker lock(&m_mutex);
    if (!openLocked(nullptr))
        return;
    try {
        const qint64 pageSize = m_db->execAndGet("PRAGMA page_size").getInt64();
        const qint64 freePages = m_db->execAndGet("PRAGMA freelist_count").getInt64();
        // For example, 300 free pages of 4096 bytes are 1228800 bytes. Below kFreeBytesKept the
        // pages stay in the file, where new rows can reuse them.
        if (freePages * pageSize < kFreeBytesKept)
            return;
        if (m_db->execAndGet("PRAGMA auto_vacuum").getInt() == kIncrementalVacuum) {
            m_db->exec("PRAGMA incremental_vacuum");
        } else {
            // An index made before: rebuilt once, after which it gives back as above.
            m_db->exec("PRAGMA auto_vacuum=INCREMENTAL");
            m_db->exec("VACUUM");
        }
    } catch (const SQLite::Exception &e) {
        // The pages stay free inside the file until the next deletion tries again.
        qCWarning(lcAttachments).noquote() << "Giving back the index's free space failed:" << e.what();
    }
}

bool LocalAttachmentIndex::index(const QUuid &attachmentId, const QUuid &noteId, const QString &fileName,
                                 const QString &text, QString *error)
{
    // Chunks and embeddings are computed before the connection is taken.
    const QStringList chunks = text.trimmed().isEmpty() ? QStringList() : chunk(text);
    QMutexLocker lock(&m_mutex);
    if (!openLocked(error))
        return false;
    // Noted before the rows are written, and kept even if writing fails: removeAllExcept then
    // spares this attachment when the caller's set of kept ids was gathered too early to hold it.
    m_indexedThisRun.insert(UuidText::format(attachmentId));
    const std::string attachment = UuidText::format(attachmentId).toStdString();
    const std::string note = UuidText::format(noteId).toStdString();
    const std::string name = fileName.toStdString();
    try {
        SQLite::Transaction transaction(*m_db);
        // The old rows go first, because a shorter text would leave some behind: going from five
        // chunks to two, the inserts replace only 0 and 1, and 2 to 4 would remain. Blank text has
        // no chunks, so this deletion is then the whole change.
        SQLite::Statement remove(*m_db, "DELETE FROM attachment_chunks WHERE attachment_id = ?");
        remove.bind(1, attachment);
        remove.exec();
        SQLite::Statement insert(*m_db,
                                 "INSERT OR REPLACE INTO attachment_chunks (attachment_id, note_id, file_name, "
                                 "chunk_index, text, embedding) VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < chunks.size(); ++i) {
            // The vector is computed here, with m_mutex held and the transaction open, so a long
            // text holds up other users of the index for that time too.
            const QByteArray vector = embedding(chunks[i]);
            insert.bind(1, attachment);
            insert.bind(2, note);
            insert.bind(3, name);
            insert.bind(4, i);
            insert.bind(5, chunks[i].toStdString());
            insert.bind(6, vector.constData(), int(vector.size()));
            // exec returns the number of rows changed, which is one for a written chunk; the throw
            // sends any other count through the same rollback as an SQLite error.
            if (insert.exec() != 1)
                throw SQLite::Exception("a chunk was not written");
            // SQLite refuses new bindings on a statement that has run until it is reset.
            insert.reset();
        }
        transaction.commit();
    } catch (const SQLite::Exception &e) {
        // The transaction rolls back: the attachment keeps its old rows.
        setError(error, QStringLiteral("Indexing an attachment failed: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

QStringList LocalAttachmentIndex::chunk(const QString &text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Views into normalised: no string per word.
    QList<QStringView> words;
    // Guesses six characters per word, space included; a wrong guess costs only memory or a
    // reallocation.
    words.reserve(normalised.size() / 6);
    qsizetype start = -1;
    // Runs one step past the last character, so that the end counts as a space and closes a word
    // still open. The test for the end must stand before at(i), which would be out of range there.
    for (qsizetype i = 0; i <= normalised.size(); ++i) {
        const bool space = i == normalised.size() || normalised.at(i).isSpace();
        if (space && start >= 0) {
            words << QStringView(normalised).sliced(start, i - start);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    constexpr int kWords = 220;
    constexpr int kOverlap = 40;
    QStringList chunks;
    // Windows of 220 words that share 40 with the one before: 500 words give the chunks 0 to 219,
    // 180 to 399 and 360 to 499. Line breaks and runs of spaces inside a chunk become single
    // spaces.
    for (qsizetype start = 0; start < words.size();) {
        const qsizetype end = qMin<qsizetype>(start + kWords, words.size());
        QString chunk;
        // The span from the first word to the end of the last is enough room, as each gap in the
        // text is at least as long as the one space put in its place.
        chunk.reserve(words[end - 1].constEnd() - words[start].constBegin());
        for (qsizetype i = start; i < end; ++i) {
            if (i > start)
                chunk += QLatin1Char(' ');
            chunk += words[i];
        }
        chunks << chunk;
        // Stops when the window has reached the last word; otherwise a text of exactly 220 words
        // would get a second chunk that only repeats its last 40.
        if (start + kWords >= words.size())
            break;
        // qMax keeps the loop moving forward even if the overlap were set as large as the window.
        start = qMax(start + 1, end - kOverlap);
    }
    return chunks;
}

// Splits at whatever is not a letter, digit, mark or surrogate and keeps pieces of more than two
// characters: "A cat, in 2024" gives "cat" and "2024". Repeated words stay in the list, so they
// weigh more in embedding().
QStringList LocalAttachmentIndex::tokens(const QString &chunk)
{
    QStringList kept;
    QString piece;
    bool combining = false; // marks or surrogates: count user-perceived characters
    const auto flush = [&]() {
        qsizetype count = piece.size();
        // Graphemes are counted only when they can differ from the code units and change the
        // outcome. An "e" with a combining accent followed by "a" has three units but two
        // graphemes, so it is dropped like any two-letter word.
        if (combining && count > 2) {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece);
            count = 0;
            while (graphemes.toNextBoundary() != -1)
                ++count;
        }
        if (count > 2)
            kept << piece;
        piece.clear();
        combining = false;
    };
    const QString lower = chunk.toLower();
    for (const QChar c : lower) {
        if (c.isLetterOrNumber()) {
            piece += c;
        } else if (c.isMark() || c.isSurrogate()) {
            piece += c;
            combining = true;
        } else if (!piece.isEmpty()) {
            flush();
        }
    }
    if (!piece.isEmpty())
        flush();
    return kept;
}

// The 64-bit FNV-1a hash, with the multiplication wrapping modulo 2^64. Stored vectors depend on
// it, so after a change here they no longer compare with new ones.
quint64 LocalAttachmentIndex::fnv1a64(const QByteArray &bytes)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would flip the upper bits of the hash as well.
        hash ^= quint8(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

QByteArray LocalAttachmentIndex::embedding(const QString &chunk)
{
    std::array<float, kDimension> vector{};
    const QStringList words = tokens(chunk);
    for (const QString &token : words) {
        const quint64 hash = fnv1a64(token.toUtf8());
        // The remainder picks the slot and the lowest bit the sign, so the same word always pushes
        // the same way: three occurrences with an even hash add 3 to their slot.
        vector[hash % kDimension] += (hash % 2 == 0) ? 1.0f : -1.0f;
    }
    float sum = 0;
    for (const float value : vector)
        sum += value * value;
    // Scales the vector to length one, so that the dot product of two is their cosine similarity:
    // slots of 3 and -4 have length 5 and become 0.6 and -0.8. A chunk with no kept words stays
    // all zeros, which also avoids dividing by zero.
    if (sum > 0) {
        const float length = std::sqrt(sum);
        for (float &value : vector)
            value /= length;
    }
    // The buffer may start uninitialised because the loop fills every byte. The fixed
    // little-endian order makes the stored blob the same on every machine.
    QByteArray bytes(kDimension * int(sizeof(float)), Qt::Uninitialized);
    for (int i = 0; i < kDimension; ++i)
        qToLittleEndian(vector[i], bytes.data() + i * sizeof(float));
    return bytes;
}

// Gives 0 for a failure as well as for an attachment without rows, so 0 does not prove that
// nothing is stored.
int LocalAttachmentIndex::chunkCount(const QUuid &attachmentId)
{
    QMutexLocker lock(&m_mutex);
    if (!openLocked(nullptr))
        return 0;
    try {
        SQLite::Statement statement(*m_db, "SELECT COUNT(*) FROM attachment_chunks WHERE attachment_id = ?");
        statement.bind(1, UuidText::format(attachmentId).toStdString());
        return statement.executeStep() ? statement.getColumn(0).getInt() : 0;
    } catch (const SQLite::Exception &e) {
        qCWarning(lcAttachments).noquote() << "Counting the index rows of an attachment failed:" << e.what();
        return 0;
    }
}

std::optional<int> LocalAttachmentIndex::removeAllExcept(const QSet<QString> &kept)
{
    QMutexLocker lock(&m_mutex);
    if (!openLocked(nullptr))
        return std::nullopt;
    try {
        // The ids are collected first and the SELECT ends with its block, so no read is still
        // stepping through the table while its rows are deleted.
        QStringList orphans;
        {
            SQLite::Statement ids(*m_db, "SELECT DISTINCT attachment_id FROM attachment_chunks");
            while (ids.executeStep()) {
                const QString id = QString::fromStdString(ids.getColumn(0).getString());
                // Ids are compared as strings, so kept must hold them in the spelling of
                // UuidText::format, which index() stores.
                if (!kept.contains(id) && !m_indexedThisRun.contains(id))
                    orphans.append(id);
            }
        }
        // All orphans go in one transaction: if one deletion fails, none takes effect. The caller
        // then gets nullopt, which differs from the 0 of a run that found no orphans.
        SQLite::Transaction transaction(*m_db);
        SQLite::Statement remove(*m_db, "DELETE FROM attachment_chunks WHERE attachment_id = ?");
        for (const QString &id : std::as_const(orphans)) {
            remove.bind(1, id.toStdString());
            remove.exec();
            remove.reset();
        }
        transaction.commit();
        return int(orphans.size());
    } catch (const SQLite::Exception &e) {
        qCWarning(lcAttachments).noquote()
            << "Removing the index rows of attachments no longer stored failed:" << e.what();
        return std::nullopt;
    }
}
