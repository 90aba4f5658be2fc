#pragma once

#include <QFile>
#include <QString>
#include <sqlite3.h>

// One number a PRAGMA answers about a store file, read through a read-only
// connection of its own; -1 when it cannot be read. A store whose last
// connection is still closing (its log checkpointed and removed) answers
// "busy" for a moment: the read waits for its lock as the application does.
inline qint64 pragmaOnFile(const QString &path, const char *pragma)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *row = nullptr;
    qint64 value = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_busy_timeout(db, 10000) == SQLITE_OK
        && sqlite3_prepare_v2(db, pragma, -1, &row, nullptr) == SQLITE_OK && sqlite3_step(row) == SQLITE_ROW)
        value = sqlite3_column_int64(row, 0);
    sqlite3_finalize(row);
    sqlite3_close(db);
    return value;
}
