#pragma once

struct sqlite3;

// The system's own file layer for SQLite, with the pages of a store read
// through a mapping of the file that the reader empties when it wants
// (release()). Meant for connections that read a large part of a store once:
// a row whose text overflows its page reaches its later columns only through
// the chain of overflow pages, of which only the link at the start of each is
// wanted. Reading a page copies all of it; through the mapping only the link
// is touched. The touched pages count as the process's own memory until they
// are released.
//
// A connection uses it when opened with its name and a mapping size set
// ("PRAGMA mmap_size", any size above 0: the whole file is mapped). Files
// other than the store itself (its log, its shared memory) are the system
// layer's as they are.
namespace MappedReadVfs {

// The layer's name for opening a connection; registered on first use.
const char *name();

// Drops the pages of the store that db has touched through its mapping
// (they are read again from the file when next needed). Nothing for a
// connection opened otherwise.
void release(sqlite3 *db);

} // namespace MappedReadVfs
