#include "StoreDatabase.h"

#include "Date.h"
#include "MappedReads.h"
#include "Record.h"
#include "StoreErrorText.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringEncoder>
#include <QThread>
#include <QThreadPool>
#include <QUuid>
#include <QtConcurrent>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

const char kMetadataTable[] = "Z_METADATA";
const char kApplication[] = "Quillet";
constexpr int kAutoVacuumIncremental = 2;

QByteArray quoted(const QByteArray &name)
{
    return '"' + name + '"';
}

QByteArray sqlType(AttributeType type)
{
    switch (type) {
    case AttributeType::Uuid:
    case AttributeType::String: return "TEXT";
    case AttributeType::Date:
    case AttributeType::Double: return "REAL";
    case AttributeType::Bool:
    case AttributeType::Int: return "INTEGER";
    case AttributeType::Data: return "BLOB";
    }
    return "BLOB";
}

bool hasColumn(const PropertyDescription &p)
{
    return p.kind != PropertyKind::ToMany;
}

// The UTF-8 length of a text as storedUtf8 writes it, counted without
// making it: a surrogate without its other half takes the three bytes of
// U+FFFD.
size_t utf8Length(QStringView text)
{
    size_t length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            length += 4, ++i;
        else
            length += 3;
    }
    return length;
}

// Writes a text as UTF-8 into a buffer, which is sized to exactly what was
// written. Every text of the store goes through here, short or long, so a
// surrogate without its other half (in the middle or at the very end) is
// stored the same way everywhere: as U+FFFD.
void storedUtf8(std::string &buffer, QStringView text)
{
    buffer.resize(utf8Length(text));
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char *const end = encoder.appendToBuffer(buffer.data(), text);
    buffer.resize(size_t(end - buffer.data()));
}

// The texts bound to a statement, kept until it has run: SQLite reads them
// in place instead of copying them (a note's body may be tens of
// megabytes). A long text is written into the store's own buffer, whose
// memory stays mapped from one save to the next. The bindings are cleared
// when they go.
class BoundTexts
{
public:
    BoundTexts(SQLite::Statement &stmt, std::string &longText) : m_stmt(stmt), m_longText(longText) {}
    BoundTexts(const BoundTexts &) = delete;
    BoundTexts &operator=(const BoundTexts &) = delete;
    ~BoundTexts()
    {
        try {
            m_stmt.clearBindings();
        } catch (const std::exception &) { // clearing bindings does not fail
        }
    }
    void bind(int index, const QString &text)
    {
        if (text.size() >= LongText && !m_longTextUsed) {
            m_longTextUsed = true;
            storedUtf8(m_longText, text);
            m_stmt.bindNoCopy(index, m_longText);
            return;
        }
        storedUtf8(m_texts.emplace_back(), text);
        m_stmt.bindNoCopy(index, m_texts.back());
    }

private:
    static constexpr qsizetype LongText = 1 << 20;

    SQLite::Statement &m_stmt;
    std::string &m_longText;
    bool m_longTextUsed = false;
    std::deque<std::string> m_texts; // stay in place as more come
};

void bindValue(SQLite::Statement &stmt, BoundTexts &texts, int index, AttributeType type, const QVariant &value)
{
    if (value.isNull()) {
        stmt.bind(index);
        return;
    }
    switch (type) {
    case AttributeType::Uuid:
        stmt.bind(index, value.toUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
        break;
    case AttributeType::String: texts.bind(index, value.toString()); break;
    case AttributeType::Date: stmt.bind(index, value.value<Date>().timeIntervalSinceReferenceDate()); break;
    case AttributeType::Bool: stmt.bind(index, value.toBool() ? 1 : 0); break;
    case AttributeType::Int: stmt.bind(index, static_cast<int64_t>(value.toLongLong())); break;
    case AttributeType::Double: stmt.bind(index, value.toDouble()); break;
    case AttributeType::Data: {
        const QByteArray bytes = value.toByteArray();
        stmt.bind(index, bytes.constData(), int(bytes.size()));
        break;
    }
    }
}

QVariant readValue(SQLite::Statement &stmt, int index, AttributeType type)
{
    const SQLite::Column column = stmt.getColumn(index);
    if (column.isNull())
        return {};
    switch (type) {
    case AttributeType::Uuid: return QUuid::fromString(QLatin1StringView(column.getText(), column.getBytes()));
    case AttributeType::String: return QString::fromUtf8(column.getText(), column.getBytes());
    case AttributeType::Date: return QVariant::fromValue(Date(column.getDouble()));
    case AttributeType::Bool: return column.getInt64() != 0;
    case AttributeType::Int: return qint64(column.getInt64());
    case AttributeType::Double: return column.getDouble();
    case AttributeType::Data: return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    }
    return {};
}

StoreError makeError(StoreError::Kind kind, const QString &path, const QString &message)
{
    return StoreError{kind, path, message, {}};
}

bool schemaObjectExists(SQLite::Database &db, const char *type, const char *name)
{
    SQLite::Statement q(db, "SELECT count(*) FROM sqlite_master WHERE type=? AND name=?");
    q.bind(1, type);
    q.bind(2, name);
    return q.executeStep() && q.getColumn(0).getInt() > 0;
}

bool tableExists(SQLite::Database &db, const char *name)
{
    return schemaObjectExists(db, "table", name);
}

bool indexExists(SQLite::Database &db, const QByteArray &name)
{
    return schemaObjectExists(db, "index", name.constData());
}

// The index on "_owner" of a table whose records sit in a to-many list.
QByteArray ownerIndexName(const EntityDescription &entity)
{
    return entity.name() + "_owner";
}

StoreError damaged(const QString &path, const QString &reason)
{
    return makeError(StoreError::Kind::Corrupt, path, StoreErrorText::damaged(path, reason));
}

// The write-ahead log's index (the "-shm" file) that a process left behind
// when it ended without closing the store says how many frames of the log hold
// committed changes. A log shorter than that lost saved changes: the store
// would open without them and nobody would know. Read before any connection
// opens, since the first one resets the index.
bool walIndexMatchesLog(const QString &path, StoreError *error)
{
    QFile index(path + QStringLiteral("-shm"));
    if (!index.open(QIODevice::ReadOnly))
        return true;
    const QByteArray header = index.read(96);
    if (header.size() < 96 || header.left(48) != header.mid(48, 48))
        return true; // not written completely: SQLite rebuilds it from the log
    struct
    {
        quint32 version, unused, change;
        quint8 isInit, bigEndianChecksum;
        quint16 pageSize;
        quint32 maxFrame;
    } fields{};
    std::memcpy(&fields, header.constData(), sizeof fields);
    if (!fields.isInit || fields.maxFrame == 0)
        return true;
    // The page size is stored in 16 bits: 65536 as 1.
    const qint64 pageSize = fields.pageSize == 1 ? 65536 : fields.pageSize;
    const qint64 needed = 32 + qint64(fields.maxFrame) * (pageSize + 24);
    const qint64 actual = QFileInfo(path + QStringLiteral("-wal")).size();
    if (actual >= needed)
        return true;
    *error = damaged(path, StoreErrorText::logShorterThanIndex(path, actual, needed));
    return false;
}

// Reads the file without writing to it. Returns whether it holds no tables
// (a new store), or fills error.
bool inspectExisting(const Schema &schema, const QString &path, bool *isEmpty, StoreError *error)
{
    if (!walIndexMatchesLog(path, error))
        return false;
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement count(db, "SELECT count(*) FROM sqlite_master");
        count.executeStep();
        if (count.getColumn(0).getInt() == 0) {
            *isEmpty = true;
            return true;
        }
        *isEmpty = false;
        if (!tableExists(db, kMetadataTable)) {
            *error = makeError(StoreError::Kind::NotAStore, path, StoreErrorText::notAStore(path));
            return false;
        }
        SQLite::Statement meta(db, "SELECT value FROM Z_METADATA WHERE key='schemaVersion'");
        const QVersionNumber stored = meta.executeStep()
            ? QVersionNumber::fromString(QString::fromUtf8(meta.getColumn(0).getText()))
            : QVersionNumber();
        if (stored.isNull()) {
            *error = makeError(StoreError::Kind::NotAStore, path, StoreErrorText::notAStore(path));
            return false;
        }
        if (QVersionNumber::compare(stored, schema.version()) > 0) {
            *error = makeError(StoreError::Kind::NewerVersion, path,
                               StoreErrorText::newerVersion(path, stored.toString(), schema.version().toString()));
            return false;
        }
        for (const EntityDescription *entity : schema.entities()) {
            if (!tableExists(db, entity->name().constData())) {
                *error = damaged(path, StoreErrorText::tableMissing(QString::fromUtf8(entity->name())));
                return false;
            }
            if (entity->owner() && !indexExists(db, ownerIndexName(*entity))) {
                *error = damaged(path, StoreErrorText::indexMissing(QString::fromUtf8(ownerIndexName(*entity))));
                return false;
            }
        }
        return true;
    } catch (const SQLite::Exception &e) {
        const int code = e.getErrorCode();
        if (code == SQLITE_NOTADB)
            *error = makeError(StoreError::Kind::NotAStore, path, StoreErrorText::notADatabase(path));
        else if (code == SQLITE_CORRUPT)
            *error = damaged(path, StoreErrorText::reason(e));
        else
            *error = makeError(StoreError::Kind::CannotOpen, path,
                               StoreErrorText::cannotOpen(path, StoreErrorText::reason(e)));
        return false;
    }
}

bool createPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

StoreDatabase::StoreDatabase(const Schema &schema, QString path) : m_schema(schema), m_path(std::move(path)) {}

StoreDatabase::~StoreDatabase()
{
    m_statements.clear();
}

std::unique_ptr<StoreDatabase> StoreDatabase::open(const Schema &schema, const QString &path, StoreError *error)
{
    const bool inMemory = path.isEmpty();
    bool isNew = inMemory;
    if (!inMemory) {
        const QFileInfo info(path);
        if (!AppPaths::ensurePrivateFolder(info.absolutePath())) {
            *error =
                makeError(StoreError::Kind::CannotOpen, path, StoreErrorText::cannotCreateFolder(info.absolutePath()));
            return nullptr;
        }
        if (!info.exists()) {
            if (!createPrivateFile(path)) {
                *error = makeError(StoreError::Kind::CannotOpen, path, StoreErrorText::cannotCreate(path, errno));
                return nullptr;
            }
            isNew = true;
        } else if (!inspectExisting(schema, path, &isNew, error)) {
            return nullptr;
        }
    }

    std::unique_ptr<StoreDatabase> store(new StoreDatabase(schema, path));
    try {
        store->m_db = std::make_unique<SQLite::Database>(inMemory ? std::string(":memory:") : path.toStdString(),
                                                         SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Set before the first table: a store made with it gives back the
        // pages of deleted records on request (StoreVacuum).
        if (isNew)
            store->m_db->exec("PRAGMA auto_vacuum=INCREMENTAL");
        store->m_db->exec("PRAGMA journal_mode=WAL");
        store->m_db->exec("PRAGMA synchronous=FULL");
        store->m_db->exec("PRAGMA foreign_keys=OFF");
        // Deleted and overwritten rows leave zeros, not their text, behind: a
        // locked note's former body must not linger in free space.
        store->m_db->exec("PRAGMA secure_delete=ON");
        // The write-ahead log gives its room back once copied into the file, so
        // a large deletion (zeros written over what went) leaves no large log.
        store->m_db->exec("PRAGMA journal_size_limit=1048576");
        if (isNew)
            store->createTables();
    } catch (const SQLite::Exception &e) {
        *error =
            makeError(StoreError::Kind::CannotOpen, path, StoreErrorText::cannotOpen(path, StoreErrorText::reason(e)));
        return nullptr;
    }
    return store;
}

StoreError StoreDatabase::quickCheck(const QString &path)
{
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        // The first problem is enough to refuse the store.
        SQLite::Statement check(db, "PRAGMA quick_check(1)");
        if (!check.executeStep())
            return damaged(path, StoreErrorText::checkGaveNoAnswer());
        const QString result = QString::fromUtf8(check.getColumn(0).getText());
        if (result != u"ok")
            return damaged(path, result);
        return {};
    } catch (const SQLite::Exception &e) {
        return damaged(path, StoreErrorText::reason(e));
    }
}

void StoreDatabase::abandon() noexcept
{
    m_statements.clear();
    if (m_db)
        sqlite3_db_config(m_db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// A store made before it kept the pages of deleted records: it is rebuilt
// once, here at opening, while no other connection (the workers' readers, the
// quick check) uses the file, and only when it holds at least a megabyte of
// free pages, so a store that lost little is never rebuilt for it. The
// rebuild writes the whole file once (about 0.7 s for 66 MB); afterwards the
// store gives back what is deleted as it goes. A store that fails its quick
// check is left as it was, for the check that follows to refuse.
StoreRebuild StoreDatabase::planRebuild()
{
    try {
        return StoreRebuild::plan(*m_db, m_path);
    } catch (const SQLite::Exception &e) {
        qCWarning(lcStore).noquote() << "💾 [Store] The store's pages could not be counted:" << e.what();
        return {};
    }
}

bool StoreDatabase::rebuild() noexcept
{
    return StoreRebuild::run(*m_db);
}

void StoreDatabase::createTables()
{
    SQLite::Transaction transaction(*m_db);
    m_db->exec("CREATE TABLE Z_METADATA (key TEXT PRIMARY KEY, value TEXT)");
    SQLite::Statement meta(*m_db, "INSERT INTO Z_METADATA (key, value) VALUES (?, ?)");
    const std::pair<const char *, std::string> rows[] = {
        {"application", kApplication},
        {"schemaVersion", m_schema.version().toString().toStdString()},
    };
    for (const auto &[key, value] : rows) {
        meta.bind(1, key);
        meta.bind(2, value);
        meta.exec();
        meta.reset();
    }
    for (const EntityDescription *entity : m_schema.entities()) {
        QByteArray sql = "CREATE TABLE " + quoted(entity->name()) + " (_pk INTEGER PRIMARY KEY";
        if (entity->owner())
            sql += ", _owner INTEGER";
        for (const PropertyDescription &p : entity->properties()) {
            if (hasColumn(p))
                sql += ", " + quoted(p.name) + ' ' + (p.kind == PropertyKind::ToOne ? "INTEGER" : sqlType(p.type));
        }
        sql += ')';
        m_db->exec(sql.constData());
        if (entity->owner())
            m_db->exec(("CREATE INDEX " + ownerIndexName(*entity) + " ON " + quoted(entity->name()) + " (_owner)")
                           .constData());
    }
    transaction.commit();
}

SQLite::Statement &StoreDatabase::cached(const QByteArray &key, const std::function<QByteArray()> &sql)
{
    auto it = m_statements.find(key);
    if (it == m_statements.end())
        it = m_statements.insert(key, std::make_shared<SQLite::Statement>(*m_db, sql().constData()));
    SQLite::Statement &stmt = **it;
    stmt.reset();
    stmt.clearBindings();
    return stmt;
}

QByteArray StoreDatabase::selectColumns(const EntityDescription &entity) const
{
    QByteArray columns = "_pk";
    if (entity.owner())
        columns += ", _owner";
    for (const PropertyDescription &p : entity.properties()) {
        if (hasColumn(p) && !p.lazy)
            columns += ", " + quoted(p.name);
    }
    return columns;
}

void StoreDatabase::loadAll(const EntityDescription &entity, const RowHandler &handler)
{
    SQLite::Statement stmt(*m_db, ("SELECT " + selectColumns(entity) + " FROM " + quoted(entity.name())).constData());
    while (stmt.executeStep())
        handler(stmt.getColumn(0).getInt64(), stmt);
}

QByteArray StoreDatabase::selectRange(const EntityDescription &entity) const
{
    return "SELECT " + selectColumns(entity) + " FROM " + quoted(entity.name()) + " WHERE _pk >= ? AND _pk < ?";
}

// Makes the records of the rows with ids in [from, to) and hands them to the
// recipient thread at once: one move for the range instead of one per record.
StoreDatabase::LoadedRange StoreDatabase::loadRange(SQLite::Database &db, const EntityDescription &entity, qint64 from,
                                                    qint64 to, QThread *recipient,
                                                    const std::function<void(Record *)> &prepare) const
{
    LoadedRange range;
    // On a failure the records read so far go with their holder.
    auto holder = std::make_unique<QObject>();
    SQLite::Statement stmt(db, selectRange(entity).constData());
    stmt.bind(1, static_cast<int64_t>(from));
    stmt.bind(2, static_cast<int64_t>(to));
    while (stmt.executeStep()) {
        Record *record = entity.makeForLoading();
        record->setParent(holder.get());
        range.records.append(record);
        record->m_pk = stmt.getColumn(0).getInt64();
        range.rowIds.append(record->m_pk);
        readRow(record, stmt);
        record->m_faultMask = entity.lazyMask();
        record->m_dirtyMask = 0;
        if (prepare)
            prepare(record);
    }
    if (recipient != QThread::currentThread())
        holder->moveToThread(recipient);
    range.holder = holder.release();
    return range;
}

namespace {

// A connection of its own for reading ranges of a load, through a mapping of
// the store: the chains of overflow pages that lead to a long note's later
// columns are followed without copying each page (see MappedReads).
std::unique_ptr<SQLite::Database> openRangeReader(const QString &path)
{
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY);
    // Each page is read once, in order: a small cache serves as well and keeps little memory.
    db->exec("PRAGMA cache_size=-256");
    MappedReads::enable(db->getHandle());
    return db;
}

// About what a loaded record takes on the heap, with its texts.
constexpr qint64 kBytesPerRecord = 2048;

// The records of a load are made on every worker at once. A thread's heap
// grows a page at a time, and each growth changes the address space under a
// lock that the other threads' page faults wait for: most of a load went
// there. Growing the heap once by about what the thread's records will take,
// and freeing it again, leaves later growth free of that lock (the heap keeps
// its reach; the pages themselves are given back).
void reserveHeap(qint64 bytes)
{
    // Below the size the C library maps on its own, so the blocks come from this thread's heap.
    constexpr qint64 kBlock = 120 * 1024;
    std::vector<void *> blocks;
    blocks.reserve(size_t(bytes / kBlock) + 1);
    for (qint64 reserved = 0; reserved < bytes; reserved += kBlock)
        blocks.push_back(std::malloc(size_t(kBlock)));
    for (void *block : blocks)
        std::free(block);
}

} // namespace

bool StoreDatabase::loadAllInParts(const EntityDescription &entity, const std::function<void(Record *)> &prepare,
                                   const std::function<void(LoadedRange &)> &take, std::function<void()> &meanwhile)
{
    // Below this many rows one connection reads them about as fast.
    constexpr qint64 kRowsForParts = 5000;
    // Ranges per thread: rows differ in size (a long body walks more pages),
    // so smaller ranges taken in turn keep every thread busy to the end; and
    // the pages a range touches through the mapping count until it is read.
    constexpr int kRangesPerThread = 8;
    // The C library's heap settings are left alone here: setting any of its
    // thresholds (mallopt) turns off its own adjustment of them for the rest
    // of the process, and the notes' text read later ran three times slower.
    const int threads = qBound(1, QThread::idealThreadCount(), 8);
    if (m_path.isEmpty() || threads < 2)
        return false;
    // Each of min() and max() alone reads one end of the table; together they read all of it.
    const QByteArray table = quoted(entity.name());
    SQLite::Statement lowest(*m_db, ("SELECT min(_pk) FROM " + table).constData());
    SQLite::Statement highest(*m_db, ("SELECT max(_pk) FROM " + table).constData());
    if (!lowest.executeStep() || !highest.executeStep() || lowest.getColumn(0).isNull())
        return false;
    const qint64 first = lowest.getColumn(0).getInt64();
    const qint64 end = highest.getColumn(0).getInt64() + 1;
    if (end - first < kRowsForParts)
        return false;

    const int rangeCount = threads * kRangesPerThread;
    const qint64 step = (end - first + rangeCount - 1) / rangeCount;
    QThread *recipient = QThread::currentThread();
    QList<LoadedRange> ranges(rangeCount);
    // Guarded by the mutex: which ranges are read, and a failure per range
    // (the first in row-id order is the one reported).
    std::mutex mutex;
    std::condition_variable progress;
    std::vector<char> read(rangeCount, 0);
    std::vector<std::string> failures(rangeCount);
    std::atomic<bool> failed{false};
    std::atomic<int> next{0};
    auto finish = [&](int i, const char *failure) {
        const std::lock_guard lock(mutex);
        if (failure) {
            failures[i] = failure;
            failed = true;
        } else {
            read[i] = 1;
        }
        progress.notify_all();
    };
    // Ranges are handed over in order, as far as they are read (all of them
    // with waitForAll), by the calling thread only.
    int handedOver = 0;
    auto handOver = [&](bool waitForAll) {
        while (handedOver < rangeCount) {
            {
                std::unique_lock lock(mutex);
                if (waitForAll)
                    progress.wait(lock, [&] { return read[handedOver] || failed.load(); });
                if (failed.load() || !read[handedOver])
                    return;
            }
            take(ranges[handedOver]);
            ranges[handedOver].holder = nullptr;
            ++handedOver;
        }
    };
    auto readRanges = [&](SQLite::Database &db, const std::function<void()> &afterRange) {
        for (int i = next.fetch_add(1); i < rangeCount && !failed.load(); i = next.fetch_add(1)) {
            const qint64 from = first + i * step;
            try {
                ranges[i] = loadRange(db, entity, from, qMin(from + step, end), recipient, prepare);
                ranges[i].rowIdSpan = end - first;
                // The pages touched count as this process's memory only while a range is read.
                MappedReads::release(db.getHandle());
                finish(i, nullptr);
            } catch (const std::exception &e) {
                finish(i, e.what());
            }
            afterRange();
        }
    };
    // Threads of their own: the shared pool may be busy with work that waits on this thread.
    QThreadPool pool;
    pool.setMaxThreadCount(threads - 1);
    QList<QFuture<void>> workers;
    for (int worker = 1; worker < threads; ++worker) {
        workers.append(QtConcurrent::run(&pool, [this, &readRanges, &finish, &next, rangeCount, first, end, threads] {
            try {
                const std::unique_ptr<SQLite::Database> db = openRangeReader(m_path);
                reserveHeap((end - first) / threads * kBytesPerRecord);
                readRanges(*db, [] {});
            } catch (const std::exception &e) {
                // No connection: the next range nobody has taken fails.
                const int i = next.fetch_add(1);
                if (i < rangeCount)
                    finish(i, e.what());
            }
        }));
    }
    if (meanwhile)
        std::exchange(meanwhile, {})();
    // The records read so far are handed over between ranges of this
    // thread's own: fewer are left for the end.
    std::unique_ptr<SQLite::Database> reader;
    try {
        reader = openRangeReader(m_path);
    } catch (const std::exception &) {
        // Read on the store's own connection, page by page.
    }
    readRanges(reader ? *reader : *m_db, [&] { handOver(false); });
    // Every range is taken by now: the rest are handed over as they are read.
    handOver(true);
    for (QFuture<void> &worker : workers)
        worker.waitForFinished();
    if (!failed.load())
        return true;
    for (const LoadedRange &range : std::as_const(ranges))
        delete range.holder;
    const auto failure = std::find_if(failures.cbegin(), failures.cend(), [](const auto &f) { return !f.empty(); });
    throw std::runtime_error(*failure);
}

bool StoreDatabase::loadOne(const EntityDescription &entity, qint64 pk, const RowHandler &handler)
{
    SQLite::Statement &stmt = cached("L1:" + entity.name(), [&] {
        return "SELECT " + selectColumns(entity) + " FROM " + quoted(entity.name()) + " WHERE _pk=?";
    });
    stmt.bind(1, static_cast<int64_t>(pk));
    if (!stmt.executeStep())
        return false;
    handler(pk, stmt);
    stmt.reset();
    return true;
}

void StoreDatabase::readRow(Record *record, SQLite::Statement &row) const
{
    const EntityDescription &entity = record->entity();
    int column = 1;
    if (entity.owner()) {
        record->m_ownerPk = row.getColumn(column).getInt64();
        ++column;
    }
    for (int i = 0; i < entity.propertyCount(); ++i) {
        const PropertyDescription &p = entity.property(i);
        if (!hasColumn(p) || p.lazy)
            continue;
        if (p.kind == PropertyKind::ToOne) {
            const qint64 target = row.getColumn(column).getInt64();
            if (target != 0)
                record->relations().unresolvedToOne.insert(i, target);
        } else {
            record->m_values[i] = readValue(row, column, p.type);
        }
        ++column;
    }
}

QVariant StoreDatabase::loadLazyValue(const EntityDescription &entity, qint64 pk, int property)
{
    const PropertyDescription &p = entity.property(property);
    SQLite::Statement &stmt = cached("LZ:" + entity.name() + ':' + p.name, [&] {
        return "SELECT " + quoted(p.name) + " FROM " + quoted(entity.name()) + " WHERE _pk=?";
    });
    stmt.bind(1, static_cast<int64_t>(pk));
    QVariant value;
    if (stmt.executeStep())
        value = readValue(stmt, 0, p.type);
    stmt.reset();
    return value;
}

QVariant StoreDatabase::readLazyValue(const QString &path, const EntityDescription &entity, qint64 pk, int property)
{
    const std::unique_ptr<SQLite::Database> db = openRangeReader(path);
    const PropertyDescription &p = entity.property(property);
    SQLite::Statement stmt(
        *db, ("SELECT " + quoted(p.name) + " FROM " + quoted(entity.name()) + " WHERE _pk=?").toStdString());
    stmt.bind(1, static_cast<int64_t>(pk));
    return stmt.executeStep() ? readValue(stmt, 0, p.type) : QVariant();
}

QList<qint64> StoreDatabase::ownedRowIds(const EntityDescription &child, qint64 ownerPk)
{
    SQLite::Statement &stmt = cached("OW:" + child.name(), [&] {
        return "SELECT _pk FROM " + quoted(child.name()) + " WHERE _owner=? ORDER BY _pk";
    });
    stmt.bind(1, static_cast<int64_t>(ownerPk));
    QList<qint64> ids;
    while (stmt.executeStep())
        ids.append(stmt.getColumn(0).getInt64());
    stmt.reset();
    return ids;
}

void StoreDatabase::begin()
{
    m_db->exec("BEGIN IMMEDIATE");
}

void StoreDatabase::commit()
{
    m_db->exec("COMMIT");
}

void StoreDatabase::resetStatements() noexcept
{
    // Statements of this connection left on a row would hold a snapshot of their own.
    for (const auto &statement : std::as_const(m_statements))
        statement->tryReset();
}

qint64 StoreDatabase::freeBytes()
{
    return m_db->execAndGet("PRAGMA freelist_count").getInt64() * m_db->execAndGet("PRAGMA page_size").getInt64();
}

bool StoreDatabase::givesBackFreePages()
{
    return m_db->execAndGet("PRAGMA auto_vacuum").getInt() == kAutoVacuumIncremental;
}

bool StoreDatabase::giveBackFreePages(int pages)
{
    Q_ASSERT(sqlite3_get_autocommit(m_db->getHandle()));
    resetStatements();
    const qint64 before = m_db->execAndGet("PRAGMA freelist_count").getInt64();
    // One write transaction of its own: the pages from the end of the file
    // move into free ones, and the file's end is cut off.
    m_db->exec("PRAGMA incremental_vacuum(" + std::to_string(pages) + ')');
    const qint64 after = m_db->execAndGet("PRAGMA freelist_count").getInt64();
    return after > 0 && after < before;
}

void StoreDatabase::checkpointWithoutWaiting() noexcept
{
    if (m_path.isEmpty() || !m_db)
        return;
    resetStatements();
    // Without a busy wait (this connection never waits) a reader's snapshot
    // only keeps the log from being emptied; what it allows is copied.
    try {
        SQLite::Statement checkpoint(*m_db, "PRAGMA wal_checkpoint(TRUNCATE)");
        checkpoint.executeStep();
    } catch (const SQLite::Exception &e) {
        qCWarning(lcStore).noquote() << "💾 [Store] The write-ahead log could not be copied into the store:" << e.what();
    }
}

bool StoreDatabase::truncateLog()
{
    if (m_path.isEmpty() || !m_db)
        return true;
    constexpr int kReadersWaitMs = 1000;
    resetStatements();
    sqlite3_busy_timeout(m_db->getHandle(), kReadersWaitMs);
    bool done = false;
    try {
        SQLite::Statement checkpoint(*m_db, "PRAGMA wal_checkpoint(TRUNCATE)");
        done = checkpoint.executeStep() && checkpoint.getColumn(0).getInt() == 0;
    } catch (const SQLite::Exception &e) {
        qCWarning(lcStore).noquote() << "💾 [Store] The write-ahead log could not be emptied:" << e.what();
    }
    sqlite3_busy_timeout(m_db->getHandle(), 0);
    return done;
}

void StoreDatabase::rollback() noexcept
{
    // A statement that failed mid-step still holds its read snapshot until reset.
    resetStatements();
    if (m_db && !sqlite3_get_autocommit(m_db->getHandle()))
        sqlite3_exec(m_db->getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool StoreDatabase::insert(Record *record)
{
    const EntityDescription &entity = record->entity();
    SQLite::Statement &stmt = cached("IN:" + entity.name(), [&] {
        QByteArray columns = "_pk";
        QByteArray values = "NULL";
        if (entity.owner()) {
            columns += ", _owner";
            values += ", ?";
        }
        for (const PropertyDescription &p : entity.properties()) {
            if (hasColumn(p)) {
                columns += ", " + quoted(p.name);
                values += ", ?";
            }
        }
        return "INSERT INTO " + quoted(entity.name()) + " (" + columns + ") VALUES (" + values + ')';
    });
    bool complete = true;
    int index = 1;
    BoundTexts texts(stmt, m_longText);
    auto bindLink = [&](Record *target) {
        if (target && target->m_pk != 0)
            stmt.bind(index, static_cast<int64_t>(target->m_pk));
        else
            stmt.bind(index);
        if (target && target->m_pk == 0)
            complete = false;
        ++index;
    };
    if (entity.owner())
        bindLink(record->owner());
    for (int i = 0; i < entity.propertyCount(); ++i) {
        const PropertyDescription &p = entity.property(i);
        if (p.kind == PropertyKind::ToOne)
            bindLink(record->toOne(i));
        else if (p.kind == PropertyKind::Attribute)
            bindValue(stmt, texts, index++, p.type, record->value(i));
    }
    stmt.exec();
    record->m_pk = m_db->getLastInsertRowid();
    return complete;
}

void StoreDatabase::updateLinks(Record *record)
{
    const EntityDescription &entity = record->entity();
    quint64 mask = 0;
    for (int i = 0; i < entity.propertyCount(); ++i) {
        if (entity.property(i).kind == PropertyKind::ToOne)
            mask |= quint64(1) << i;
    }
    update(record, mask, entity.owner() != nullptr);
}

void StoreDatabase::update(Record *record, quint64 dirtyMask, bool ownerChanged)
{
    const EntityDescription &entity = record->entity();
    quint64 columnMask = 0;
    for (int i = 0; i < entity.propertyCount(); ++i) {
        if ((dirtyMask & (quint64(1) << i)) && hasColumn(entity.property(i)))
            columnMask |= quint64(1) << i;
    }
    ownerChanged = ownerChanged && entity.owner();
    if (columnMask == 0 && !ownerChanged)
        return;
    const QByteArray key = "UP:" + entity.name() + ':' + QByteArray::number(columnMask) + (ownerChanged ? ":o" : "");
    SQLite::Statement &stmt = cached(key, [&] {
        QByteArray sets;
        if (ownerChanged)
            sets += "_owner=?";
        for (int i = 0; i < entity.propertyCount(); ++i) {
            if (columnMask & (quint64(1) << i))
                sets += (sets.isEmpty() ? "" : ", ") + quoted(entity.property(i).name) + "=?";
        }
        return "UPDATE " + quoted(entity.name()) + " SET " + sets + " WHERE _pk=?";
    });
    int index = 1;
    BoundTexts texts(stmt, m_longText);
    auto bindLink = [&](Record *target) {
        if (target && target->m_pk != 0)
            stmt.bind(index, static_cast<int64_t>(target->m_pk));
        else
            stmt.bind(index);
        ++index;
    };
    if (ownerChanged)
        bindLink(record->owner());
    for (int i = 0; i < entity.propertyCount(); ++i) {
        if (!(columnMask & (quint64(1) << i)))
            continue;
        const PropertyDescription &p = entity.property(i);
        if (p.kind == PropertyKind::ToOne)
            bindLink(record->toOne(i));
        else
            bindValue(stmt, texts, index++, p.type, record->value(i));
    }
    stmt.bind(index, static_cast<int64_t>(record->m_pk));
    stmt.exec();
}

void StoreDatabase::remove(const EntityDescription &entity, qint64 pk)
{
    SQLite::Statement &stmt =
        cached("RM:" + entity.name(), [&] { return "DELETE FROM " + quoted(entity.name()) + " WHERE _pk=?"; });
    stmt.bind(1, static_cast<int64_t>(pk));
    stmt.exec();
}
