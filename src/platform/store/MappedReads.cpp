#include "MappedReads.h"

#include <sqlite3.h>

namespace MappedReads {

namespace {

// Sets the connection's mapping limit to size (-1: leaves it) and answers the
// limit it had; -1 when the file takes no mapping.
sqlite3_int64 exchangeMappingLimit(sqlite3 *db, sqlite3_int64 size)
{
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_MMAP_SIZE, &size) != SQLITE_OK)
        return -1;
    return size;
}

} // namespace

void enable(sqlite3 *db)
{
    // More than SQLite maps of one file: the whole store, up to its limit.
    sqlite3_exec(db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);
}

void release(sqlite3 *db)
{
    const sqlite3_int64 limit = exchangeMappingLimit(db, -1);
    if (limit <= 0)
        return;
    // Each change of the limit unmaps the file, unless pages of it are held;
    // the limit put back maps it again at the next read.
    exchangeMappingLimit(db, 0);
    exchangeMappingLimit(db, limit);
}

} // namespace MappedReads
