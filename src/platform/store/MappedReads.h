#pragma once

struct sqlite3;

// Reading a store through SQLite's own mapping of the file ("PRAGMA
// mmap_size"), with the pages touched given back when the reader wants
// (release()). Meant for connections that read a large part of a store once:
// a row whose text overflows its page reaches its later columns only through
// the chain of overflow pages, of which only the link at the start of each is
// wanted. Reading a page copies all of it; through the mapping only the link
// is touched. The touched pages count as the process's own memory until they
// are released.
//
// The mapping is made on SQLite's own descriptor of the file: no other
// descriptor of the store is ever opened or closed, since closing one would
// drop every lock the process holds on it (POSIX locks belong to the process,
// not to the descriptor), and another program's connection would then take
// the store's write-ahead log away from under the open one.
namespace MappedReads {

// Has db read the store's pages through a mapping of the whole file (up to
// SQLite's own limit; pages past it are read from the file).
void enable(sqlite3 *db);

// Drops the pages of the store that db has touched through its mapping:
// the mapping goes and is made again at the next read. Nothing for a
// connection without one, or while a statement holds pages of it.
void release(sqlite3 *db);

} // namespace MappedReads
