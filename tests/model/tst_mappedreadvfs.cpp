// Reading a store through a mapping of its file: rows whose text runs over
// many pages read as through the system's file layer, the pages touched are
// given back on release, and a file that grows is read past its mapping.

#include "platform/store/MappedReadVfs.h"

#include <QFile>
#include <QFileInfo>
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
            MappedReadVfs::release(db.getHandle());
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
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY, 0, MappedReadVfs::name());
    db->exec("PRAGMA mmap_size=1");
    return db;
}

} // namespace

class TestMappedReadVfs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void rowsReadAsThroughTheSystemLayer();
    void releaseGivesTheTouchedPagesBack();
    void aFileThatGrowsIsReadPastItsMapping();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<SQLite::Database> m_writer;
};

void TestMappedReadVfs::init()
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

void TestMappedReadVfs::rowsReadAsThroughTheSystemLayer()
{
    SQLite::Database plain(m_path.toStdString(), SQLite::OPEN_READONLY);
    const std::vector<Row> expected = readAll(plain);
    QCOMPARE(expected.size(), size_t(300));

    const auto mapped = openMapped(m_path);
    QVERIFY(readAll(*mapped) == expected);
    // Released while a statement holds pages of the mapping: they read back the same.
    QVERIFY(readAll(*mapped, true) == expected);
    // A connection of the system layer has nothing to release.
    MappedReadVfs::release(plain.getHandle());
    QVERIFY(readAll(plain) == expected);
}

void TestMappedReadVfs::releaseGivesTheTouchedPagesBack()
{
    const auto mapped = openMapped(m_path);
    QCOMPARE(mappedResidentKib(m_path), -1);
    QCOMPARE(readAll(*mapped).size(), size_t(300));
    // The pages followed to the last column were touched through the mapping, not copied.
    const qint64 touched = mappedResidentKib(m_path);
    QVERIFY2(touched > 0, qPrintable(QString::number(touched)));
    MappedReadVfs::release(mapped->getHandle());
    QCOMPARE(mappedResidentKib(m_path), 0);
}

void TestMappedReadVfs::aFileThatGrowsIsReadPastItsMapping()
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

QTEST_GUILESS_MAIN(TestMappedReadVfs)
#include "tst_mappedreadvfs.moc"
