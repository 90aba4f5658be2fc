#pragma once

#include "Schema.h"
#include "StoreError.h"
#include "StoreRebuild.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

class QObject;
class QThread;
class Record;

// The SQLite file behind a model container: one table per model class, one
// column per attribute, the owning record's row id in "_owner" and to-one
// links as row ids. Throws SQLite::Exception from the write calls; the
// context turns that into a rolled-back save.
class StoreDatabase
{
public:
    ~StoreDatabase();

    // Opens or creates the store at path (empty: in memory). A file that is
    // not a store of this schema, or was written by a newer schema version,
    // is never written to.
    static std::unique_ptr<StoreDatabase> open(const Schema &schema, const QString &path, StoreError *error);

    // PRAGMA quick_check of the file through a read-only connection of its
    // own, so it may run on any thread beside the main connection. A kind of
    // None when the file passes.
    static StoreError quickCheck(const QString &path);

    // Called when the store is refused after opening: closing then leaves
    // the file as it was (no checkpoint of the write-ahead log into it).
    void abandon() noexcept;

    const QString &path() const { return m_path; }
    const Schema &schema() const { return m_schema; }

    // Reading. Each call hands the row's id and a statement positioned on the row
    // to fill(), which calls readRow().
    using RowHandler = std::function<void(qint64 pk, SQLite::Statement &row)>;
    void loadAll(const EntityDescription &entity, const RowHandler &handler);
    bool loadOne(const EntityDescription &entity, qint64 pk, const RowHandler &handler);
    void readRow(Record *record, SQLite::Statement &row) const;
    // The records of one range of rows, in row-id order: children of one
    // holder object that lives in the calling thread.
    struct LoadedRange
    {
        QObject *holder = nullptr;
        QList<Record *> records;
        // The records' row ids, in the same order.
        QList<qint64> rowIds;
        // How many row ids the whole class spans: room enough for all its records.
        qint64 rowIdSpan = 0;
    };
    // Every row of a large class of a store file, read in ranges at once: by
    // this connection and by read-only connections of their own on worker
    // threads, each taking the next unread range. prepare() sees each new
    // record, with its stored values, in the thread that read it; take() gets
    // the ranges in row-id order in the calling thread, each as soon as it is
    // read, and owns their holders. False when the class is small or the
    // store is in memory: loadAll() then. Throws when a row cannot be read;
    // the ranges not yet taken are then deleted. A meanwhile that is set is
    // run, and emptied, by the calling thread once the workers have started,
    // before it reads ranges itself.
    bool loadAllInParts(const EntityDescription &entity, const std::function<void(Record *)> &prepare,
                        const std::function<void(LoadedRange &)> &take, std::function<void()> &meanwhile);
    QVariant loadLazyValue(const EntityDescription &entity, qint64 pk, int property);
    // The same through a read-only connection of its own, so it may run on
    // any thread beside the main connection. Throws when it cannot be read.
    static QVariant readLazyValue(const QString &path, const EntityDescription &entity, qint64 pk, int property);
    QList<qint64> ownedRowIds(const EntityDescription &child, qint64 ownerPk);

    // Writing, inside begin()/commit().
    void begin();
    void commit();
    void rollback() noexcept;
    // Inserts the record's row; returns false when a link names a record that
    // has no row yet, to be written by updateLinks() once it has.
    bool insert(Record *record);
    void updateLinks(Record *record);
    void update(Record *record, quint64 dirtyMask, bool ownerChanged);
    void remove(const EntityDescription &entity, qint64 pk);

    // Copies the write-ahead log into the file and empties it, so that the
    // older versions of rows it held are gone from every file of the store
    // (space freed in the file itself is always overwritten with zeros).
    // False when a reader elsewhere kept it from finishing within a second.
    bool truncateLog();

    // Free pages up to this many bytes stay in the file for later saves to fill.
    static constexpr qint64 kFreeBytesKept = qint64(1) << 20;
    // The bytes of the file's pages that hold nothing (deleted records).
    qint64 freeBytes();
    // Whether and at what cost a store made without giving back its free
    // pages is to be rebuilt so that it does (StoreRebuild).
    StoreRebuild planRebuild();
    // Runs that rebuild, on any one thread, while no other connection of this
    // process uses the file; whether the store was rebuilt.
    bool rebuild() noexcept;
    // Whether the file is made to give its free pages back (new stores, and
    // older ones once rebuilt at opening).
    bool givesBackFreePages();
    // Hands up to pages free pages back to the disk in one short write
    // transaction of this connection (outside a save); returns whether free
    // pages are left and this step gave some back. Throws when the store
    // refuses it.
    bool giveBackFreePages(int pages);
    // Copies the write-ahead log into the file (which then loses the pages
    // given back) and empties it, without waiting for anyone: a reader or a
    // writer elsewhere leaves it for a later checkpoint.
    void checkpointWithoutWaiting() noexcept;

private:
    StoreDatabase(const Schema &schema, QString path);
    void createTables();
    void resetStatements() noexcept;
    SQLite::Statement &cached(const QByteArray &key, const std::function<QByteArray()> &sql);
    QByteArray selectColumns(const EntityDescription &entity) const;
    QByteArray selectRange(const EntityDescription &entity) const;
    LoadedRange loadRange(SQLite::Database &db, const EntityDescription &entity, qint64 from, qint64 to,
                          QThread *recipient, const std::function<void(Record *)> &prepare) const;

    const Schema &m_schema;
    QString m_path;
    std::unique_ptr<SQLite::Database> m_db;
    QHash<QByteArray, std::shared_ptr<SQLite::Statement>> m_statements;
    std::string m_longText; // a long text being written, in UTF-8; its memory is kept for the next
};
