#include "MappedReadVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>

namespace MappedReadVfs {

namespace {

// A file of this layer: the system layer's file, held right after it, with
// the mapping of a store.
struct MappedFile
{
    sqlite3_file base; // first: SQLite sees this
    sqlite3_file *system;
    const char *path; // SQLite keeps it valid until the file is closed
    bool isStore;
    sqlite3_int64 mappingAsked; // the mapping size asked for; 0: no mapping
    void *mapping;
    sqlite3_int64 mappedBytes;
    int pagesOut; // pages SQLite holds from the mapping
};

constexpr int kSystemFileOffset = int((sizeof(MappedFile) + 7) & ~size_t(7));

sqlite3_vfs *g_system = nullptr;

MappedFile *mapped(sqlite3_file *file)
{
    return reinterpret_cast<MappedFile *>(file);
}

sqlite3_file *system(sqlite3_file *file)
{
    return mapped(file)->system;
}

void unmap(MappedFile *f)
{
    if (f->mapping)
        munmap(f->mapping, size_t(f->mappedBytes));
    f->mapping = nullptr;
    f->mappedBytes = 0;
}

// Maps the whole file as it is now; a later growth is read from the file.
void map(MappedFile *f)
{
    sqlite3_int64 size = 0;
    sqlite3_file *s = f->system;
    if (s->pMethods->xFileSize(s, &size) != SQLITE_OK || size <= 0)
        return;
    const int fd = ::open(f->path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    void *mapping = mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED)
        return;
    f->mapping = mapping;
    f->mappedBytes = size;
}

using Methods = sqlite3_io_methods;

// What this layer leaves as it is goes to the system layer's file.
template<auto method, typename... Args> auto forwarded(sqlite3_file *file, Args... args)
{
    sqlite3_file *s = system(file);
    return (s->pMethods->*method)(s, args...);
}

int close(sqlite3_file *file)
{
    unmap(mapped(file));
    return forwarded<&Methods::xClose>(file);
}

int truncate(sqlite3_file *file, sqlite3_int64 size)
{
    // Pages past the new end must not stay mapped.
    if (mapped(file)->pagesOut == 0)
        unmap(mapped(file));
    return forwarded<&Methods::xTruncate>(file, size);
}

int fileControl(sqlite3_file *file, int op, void *argument)
{
    MappedFile *f = mapped(file);
    if (op == SQLITE_FCNTL_MMAP_SIZE && f->isStore) {
        // The mapping is this layer's: the system layer's own stays unused.
        auto *size = static_cast<sqlite3_int64 *>(argument);
        const sqlite3_int64 asked = *size;
        *size = f->mappingAsked;
        if (asked >= 0 && f->pagesOut == 0) {
            f->mappingAsked = asked;
            if (asked == 0)
                unmap(f);
        }
        return SQLITE_OK;
    }
    return forwarded<&Methods::xFileControl>(file, op, argument);
}

// A page from the mapping, or none, and SQLite reads it from the file.
int fetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    *page = nullptr;
    MappedFile *f = mapped(file);
    if (!f->isStore || f->mappingAsked <= 0)
        return SQLITE_OK;
    if (!f->mapping)
        map(f);
    if (!f->mapping || offset + amount > f->mappedBytes)
        return SQLITE_OK;
    *page = static_cast<char *>(f->mapping) + offset;
    ++f->pagesOut;
    return SQLITE_OK;
}

// A page given back, or with none the whole mapping, as SQLite asks before
// the file shrinks.
int unfetch(sqlite3_file *file, sqlite3_int64, void *page)
{
    MappedFile *f = mapped(file);
    if (page)
        --f->pagesOut;
    else
        unmap(f);
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,
    close,
    forwarded<&Methods::xRead, void *, int, sqlite3_int64>,
    forwarded<&Methods::xWrite, const void *, int, sqlite3_int64>,
    truncate,
    forwarded<&Methods::xSync, int>,
    forwarded<&Methods::xFileSize, sqlite3_int64 *>,
    forwarded<&Methods::xLock, int>,
    forwarded<&Methods::xUnlock, int>,
    forwarded<&Methods::xCheckReservedLock, int *>,
    fileControl,
    forwarded<&Methods::xSectorSize>,
    forwarded<&Methods::xDeviceCharacteristics>,
    forwarded<&Methods::xShmMap, int, int, int, void volatile **>,
    forwarded<&Methods::xShmLock, int, int, int>,
    forwarded<&Methods::xShmBarrier>,
    forwarded<&Methods::xShmUnmap, int>,
    fetch,
    unfetch,
};

int open(sqlite3_vfs *, sqlite3_filename path, sqlite3_file *file, int flags, int *outFlags)
{
    MappedFile *f = mapped(file);
    *f = MappedFile{};
    f->system = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kSystemFileOffset);
    f->path = path;
    f->isStore = path && (flags & SQLITE_OPEN_MAIN_DB);
    const int rc = g_system->xOpen(g_system, path, f->system, flags, outFlags);
    // Shared memory and mapping are asked of the system layer's file as well.
    const bool usable = f->system->pMethods && f->system->pMethods->iVersion >= 3;
    if (f->system->pMethods && !usable) {
        f->system->pMethods->xClose(f->system);
        file->pMethods = nullptr;
        return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
    }
    file->pMethods = usable ? &kMethods : nullptr;
    return rc;
}

sqlite3_vfs *layer()
{
    static sqlite3_vfs *registered = [] {
        static sqlite3_vfs vfs;
        g_system = sqlite3_vfs_find(nullptr);
        vfs = *g_system;
        vfs.pNext = nullptr;
        vfs.zName = "quillet-mapped-read";
        vfs.szOsFile = kSystemFileOffset + g_system->szOsFile;
        vfs.xOpen = open;
        sqlite3_vfs_register(&vfs, 0);
        return &vfs;
    }();
    return registered;
}

} // namespace

const char *name()
{
    return layer()->zName;
}

void release(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || file->pMethods != &kMethods)
        return;
    MappedFile *f = mapped(file);
    // The mapping is of the file and only read: its pages come back from the file as they are.
    if (f->mapping)
        madvise(f->mapping, size_t(f->mappedBytes), MADV_DONTNEED);
}

} // namespace MappedReadVfs
