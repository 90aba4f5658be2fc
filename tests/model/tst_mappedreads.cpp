// Reading a store through SQLite's mapping of its file: rows whose text runs
// over many pages read as without it, the pages touched are given back on
// release, a file that grows is read past its mapping, and the process keeps
// its lock on the store, so that another program's connection leaves the
// write-ahead log alone.

#include "FileLocks.h"
#include "platform/store/MappedReads.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace {

// A text of n characters that differs from row to row.
std::string bodyOf(int row, int n)
{
    std::string body(size_t(n), 'a');
    for (int i = 0; i < n; ++i)
        body[size_t(i)] = char('a' + (row * 7 + i) % 26);
    return body;
}

// Rows with texts from a few bytes to about ten pages, and a column after
// them that is reached only through their overflow pages.
void addRows(SQLite::Database &db, int first, int count)
{
    SQLite::Statement insert(db, "INSERT INTO t (id, body, after) VALUES (?, ?, ?)");
    for (int row = first; row < first + count; ++row) {
        insert.bind(1, row);
        insert.bind(2, bodyOf(row, (row * 977) % 41000 + 5));
        insert.bind(3, row * 3);
        insert.exec();
        insert.reset();
    }
}

struct Row
{
    int id;
    long long after;
    std::string body;
    bool operator==(const Row &) const = default;
};

// Every row, read on db; releasing the mapping every few rows when asked.
std::vector<Row> readAll(SQLite::Database &db, bool releaseOnTheWay = false)
{
    std::vector<Row> rows;
    SQLite::Statement select(db, "SELECT id, after, body FROM t ORDER BY id");
    while (select.executeStep()) {
        rows.push_back({select.getColumn(0).getInt(), select.getColumn(1).getInt64(), select.getColumn(2).getString()});
        if (releaseOnTheWay && rows.size() % 25 == 0)
            MappedReads::release(db.getHandle());
    }
    return rows;
}

// The resident size of this process's mapping of the file, in KiB; -1 without one.
qint64 mappedResidentKib(const QString &path)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    // The mapping is listed under the file's own path, links resolved.
    const QByteArray file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    bool inMapping = false;
    qint64 resident = -1;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        if (line.endsWith(file) && dash > 0 && dash < line.indexOf(' ')) {
            inMapping = true;
        } else if (inMapping && line.startsWith("Rss:")) {
            resident = qMax<qint64>(resident, 0) + line.mid(4).trimmed().split(' ').first().toLongLong();
            inMapping = false;
        }
    }
    return resident;
}

std::unique_ptr<SQLite::Database> openMapped(const QString &path)
{
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY);
    MappedReads::enable(db->getHandle());
    return db;
}

} // namespace

class TestMappedReads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void rowsReadAsThroughTheSystemLayer();
    void releaseGivesTheTouchedPagesBack();
    void aFileThatGrowsIsReadPastItsMapping();
    void theStoreStaysLockedAndItsLogInPlace();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<SQLite::Database> m_writer;
};

void TestMappedReads::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Quillet.store"));
    m_writer = std::make_unique<SQLite::Database>(m_path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    m_writer->exec("PRAGMA journal_mode=WAL");
    m_writer->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT, after INTEGER)");
    SQLite::Transaction transaction(*m_writer);
    addRows(*m_writer, 0, 300);
    transaction.commit();
    // Into the file itself: a page still in the log is read from the log.
    m_writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

void TestMappedReads::rowsReadAsThroughTheSystemLayer()
{
    SQLite::Database plain(m_path.toStdString(), SQLite::OPEN_READONLY);
    const std::vector<Row> expected = readAll(plain);
    QCOMPARE(expected.size(), size_t(300));

    const auto mapped = openMapped(m_path);
    QVERIFY(readAll(*mapped) == expected);
    // Released while a statement holds pages of the mapping: they read back the same.
    QVERIFY(readAll(*mapped, true) == expected);
    // A connection of the system layer has nothing to release.
    MappedReads::release(plain.getHandle());
    QVERIFY(readAll(plain) == expected);
}

void TestMappedReads::releaseGivesTheTouchedPagesBack()
{
    const auto mapped = openMapped(m_path);
    QCOMPARE(mappedResidentKib(m_path), -1);
    QCOMPARE(readAll(*mapped).size(), size_t(300));
    // The pages followed to the last column were touched through the mapping, not copied.
    const qint64 touched = mappedResidentKib(m_path);
    QVERIFY2(touched > 0, qPrintable(QString::number(touched)));
    MappedReads::release(mapped->getHandle());
    QVERIFY(mappedResidentKib(m_path) <= 0);
    // The next read maps the file again.
    QCOMPARE(readAll(*mapped).size(), size_t(300));
    QVERIFY(mappedResidentKib(m_path) > 0);
    MappedReads::release(mapped->getHandle());
    QVERIFY(mappedResidentKib(m_path) <= 0);
}

void TestMappedReads::aFileThatGrowsIsReadPastItsMapping()
{
    const auto mapped = openMapped(m_path);
    QCOMPARE(readAll(*mapped).size(), size_t(300));

    SQLite::Transaction transaction(*m_writer);
    addRows(*m_writer, 300, 200);
    m_writer->exec("UPDATE t SET after = -after WHERE id % 10 = 0");
    transaction.commit();
    m_writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");

    SQLite::Database plain(m_path.toStdString(), SQLite::OPEN_READONLY);
    const std::vector<Row> expected = readAll(plain);
    QCOMPARE(expected.size(), size_t(500));
    QCOMPARE(expected.at(10).after, -30);
    QVERIFY(readAll(*mapped) == expected);
}

void TestMappedReads::theStoreStaysLockedAndItsLogInPlace()
{
    const QString log = m_path + QStringLiteral("-wal");
    const qint64 self = QCoreApplication::applicationPid();
    QVERIFY(FileLocks::holdsSqliteSharedLock(self, m_path));
    {
        const auto mapped = openMapped(m_path);
        QCOMPARE(readAll(*mapped).size(), size_t(300));
        MappedReads::release(mapped->getHandle());
        QVERIFY(FileLocks::holdsSqliteSharedLock(self, m_path));
    }
    QVERIFY(FileLocks::holdsSqliteSharedLock(self, m_path));
    QVERIFY(QFileInfo::exists(log));

    // Another program opens the store and closes it again: with no lock of
    // this process on the store it would take the log and its index away.
    QProcess other;
    other.start(QStringLiteral("sqlite3"), {m_path, QStringLiteral("SELECT count(*) FROM t;")});
    QVERIFY2(other.waitForFinished(-1), qPrintable(other.errorString()));
    QCOMPARE(other.exitCode(), 0);
    QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("300"));
    QVERIFY(QFileInfo::exists(log));
    QVERIFY(QFileInfo::exists(m_path + QStringLiteral("-shm")));

    // What this connection writes next is in the log the next reader reads.
    m_writer->exec("UPDATE t SET after = 7 WHERE id = 1");
    SQLite::Database reader(m_path.toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(reader.execAndGet("SELECT after FROM t WHERE id = 1").getInt(), 7);
    QVERIFY(QFileInfo(log).size() > 0);
}

QTEST_GUILESS_MAIN(TestMappedReads)
#include "tst_mappedreads.moc"
