#include "NoteFigureTable.h"

#include <QFile>
#include <QLoggingCategory>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcNoteFigures)

namespace {

// Raised whenever what a row holds, or how text is folded, kept, counted or
// indexed, changes:
// a table of another format is built anew.
constexpr int kFormat = 6;
constexpr int kBusyTimeoutMs = 5000;

} // namespace

QString NoteFigureTable::pathFor(const QString &storePath)
{
    return storePath + QStringLiteral(".figures");
}

NoteFigureTable::NoteFigureTable(const QString &storePath) : m_path(pathFor(storePath))
{
    if (storePath.isEmpty())
        return;
    open();
    if (!m_db) {
        // Damaged or unreadable: it is only a cache, so it is built anew once.
        removeFiles();
        open();
    }
}

NoteFigureTable::~NoteFigureTable() = default;

void NoteFigureTable::open()
{
    try {
        m_db = std::make_unique<SQLite::Database>(m_path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                  kBusyTimeoutMs);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        prepare();
    } catch (const std::exception &e) {
        qCWarning(lcNoteFigures).noquote() << "The saved note figures could not be opened:" << e.what();
        m_db.reset();
    }
}

void NoteFigureTable::prepare()
{
    m_db->exec("PRAGMA journal_mode=WAL");
    m_db->exec("PRAGMA synchronous=NORMAL");
    // Forgotten rows (a note since locked among them) leave no text in the file.
    m_db->exec("PRAGMA secure_delete=ON");
    if (m_db->execAndGet("PRAGMA user_version").getInt() == kFormat && m_db->tableExists(kTable))
        return;
    SQLite::Transaction transaction(*m_db);
    m_db->exec("DROP TABLE IF EXISTS NoteFigures");
    m_db->exec(
        "CREATE TABLE NoteFigures (rowId INTEGER PRIMARY KEY, updatedAt REAL, title TEXT, "
        "checklistTotal INTEGER, checklistCompleted INTEGER, foldedTitle BLOB, foldedContent BLOB, foldedSize INTEGER, "
        "openLines BLOB, signature BLOB)");
    m_db->exec("PRAGMA user_version=" + std::to_string(kFormat));
    transaction.commit();
}

void NoteFigureTable::removeFiles() const
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(m_path + QLatin1String(suffix));
}

bool NoteFigureTable::write(const QList<Row> &rows)
{
    if (!m_db || rows.isEmpty())
        return m_db != nullptr;
    try {
        SQLite::Transaction transaction(*m_db);
        SQLite::Statement insert(*m_db, "INSERT OR REPLACE INTO NoteFigures VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const Row &row : rows) {
            insert.bind(1, static_cast<int64_t>(row.digest.rowId));
            insert.bind(2, row.updatedAt);
            insert.bind(3, row.title.toStdString()); // text, as the note's own title
            insert.bind(4, row.digest.checklist.total);
            insert.bind(5, row.digest.checklist.completed);
            insert.bind(6, static_cast<const void *>(row.digest.foldedTitle.constData()),
                        int(row.digest.foldedTitle.size()));
            const QByteArray &content = row.digest.foldedContent.bytes();
            insert.bind(7, static_cast<const void *>(content.constData()), int(content.size()));
            insert.bind(8, static_cast<int64_t>(row.digest.foldedContent.size()));
            insert.bind(9, static_cast<const void *>(row.digest.openLines.constData()),
                        int(row.digest.openLines.size()));
            const QByteArray signature = row.digest.signature.toBytes();
            insert.bind(10, static_cast<const void *>(signature.constData()), int(signature.size()));
            insert.exec();
            insert.reset();
        }
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcNoteFigures).noquote() << "The note figures could not be saved:" << e.what();
        return false;
    }
}

bool NoteFigureTable::forget(const QList<qint64> &rowIds, bool eraseLog)
{
    if (!m_db || rowIds.isEmpty())
        return m_db != nullptr;
    try {
        SQLite::Transaction transaction(*m_db);
        SQLite::Statement remove(*m_db, "DELETE FROM NoteFigures WHERE rowId=?");
        for (qint64 rowId : rowIds) {
            remove.bind(1, static_cast<int64_t>(rowId));
            remove.exec();
            remove.reset();
        }
        transaction.commit();
        if (eraseLog && m_db->execAndGet("PRAGMA wal_checkpoint(TRUNCATE)").getInt() != 0)
            throw std::runtime_error("a reader kept the write-ahead log from being emptied");
        return true;
    } catch (const std::exception &e) {
        // Rows that cannot be forgotten might outlive their text (a note since
        // locked among them): the whole cache goes instead.
        qCWarning(lcNoteFigures).noquote() << "The saved note figures could not be brought up to date, so they are "
                                              "dropped:"
                                           << e.what();
        m_db.reset();
        removeFiles();
        return false;
    }
}
