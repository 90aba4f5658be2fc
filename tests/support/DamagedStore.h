#pragma once

#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/QuilletSchema.h"
#include "platform/store/ModelContainer.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sqlite3.h>

// Stores of 400 notes (2 KB of text and a task each) damaged the ways disks
// and crashes damage them, each written at a path by make().
namespace DamagedStore {

inline const QStringList &kinds()
{
    static const QStringList all{
        QStringLiteral("a page of the note table overwritten"),
        QStringLiteral("a page of a note's text overwritten"),
        QStringLiteral("a page of the task table overwritten"),
        QStringLiteral("a missing index"),
        QStringLiteral("a truncated file"),
        QStringLiteral("a zero-length WAL"),
        QStringLiteral("a newer schema"),
    };
    return all;
}

inline bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The number of a page of the table of the given type ("leaf", "overflow"), from the middle of the table.
inline qint64 pageOf(const QString &path, const char *table, const char *type)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *row = nullptr;
    qint64 page = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name=? AND pagetype=? ORDER BY pageno", -1, &row,
                              nullptr)
            == SQLITE_OK) {
        sqlite3_bind_text(row, 1, table, -1, SQLITE_STATIC);
        sqlite3_bind_text(row, 2, type, -1, SQLITE_STATIC);
        QList<qint64> pages;
        while (sqlite3_step(row) == SQLITE_ROW)
            pages.append(sqlite3_column_int64(row, 0));
        page = pages.isEmpty() ? 0 : pages.at(pages.size() / 2);
    }
    sqlite3_finalize(row);
    sqlite3_close(db);
    return page;
}

inline bool overwritePage(const QString &path, qint64 page, int pageSize = 4096)
{
    QFile file(path);
    if (page < 1 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize))
        return false;
    return file.write(QByteArray(pageSize, '\x5a')) == pageSize;
}

inline bool writeNotes(const QString &path, int count)
{
    StoreError error;
    auto container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path}, &error);
    if (!container)
        return false;
    ModelContext *context = container->mainContext();
    context->setAutosaveEnabled(false);
    for (int i = 0; i < count; ++i) {
        // Every 50th note's text is long enough to spill onto overflow pages.
        const int length = i % 50 == 0 ? 10000 : 2048;
        auto *note = new Note(QStringLiteral("Note %1").arg(i), QString(length, QChar(u'a' + i % 26)), std::nullopt);
        note->appendToTasks(new NoteTask(QStringLiteral("Task %1").arg(i), QString(), std::nullopt, 0));
        context->insert(note);
    }
    return context->save(&error);
}

// A store whose last saves sit in its write-ahead log, as a process that was
// killed leaves it: the log and its index stay beside the file.
inline bool leaveSavesInTheLog(const QString &path)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && exec(db, "PRAGMA wal_autocheckpoint=0; UPDATE Note SET title = title || ' (edited)';")
        && sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

inline bool execOn(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK && exec(db, sql);
    sqlite3_close(db);
    return ok;
}

inline bool make(const QString &path, const QString &kind)
{
    if (!writeNotes(path, 400))
        return false;
    switch (kinds().indexOf(kind)) {
    case 0: return overwritePage(path, pageOf(path, "Note", "leaf"));
    case 1: return overwritePage(path, pageOf(path, "Note", "overflow"));
    case 2: return overwritePage(path, pageOf(path, "NoteTask", "leaf"));
    case 3: return execOn(path, "DROP INDEX NoteTask_owner;");
    case 4: return QFile::resize(path, QFileInfo(path).size() / 2);
    case 5: return leaveSavesInTheLog(path) && QFile::resize(path + QStringLiteral("-wal"), 0);
    case 6: return execOn(path, "UPDATE Z_METADATA SET value='2.0.0' WHERE key='schemaVersion';");
    }
    return false;
}

} // namespace DamagedStore
