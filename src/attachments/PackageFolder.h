#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <vector>

// The files of a folder that is attached as one file (a document kept as a
// folder, ".rtfd" or ".pages", or a folder named like a document): every
// regular file below it, symbolic links left out, names kept as the file
// system spells them. A folder from outside may be huge or endless, so the
// walk stops past a number of entries or bytes; such a folder is not taken.
namespace PackageFolder {

constexpr qint64 kMaxBytes = 1'000'000'000; // 1 GB of file contents
constexpr int kMaxEntries = 10'000;         // files, folders and links met on the way

struct File
{
    QByteArray path; // the file system's bytes
    QByteArray name; // inside the folder, "/" between the parts
    qint64 size = 0;
};

struct Contents
{
    std::vector<File> files;
    qint64 bytes = 0;
    bool readable = true;   // false when a folder in it could not be listed
    bool pastCaps = false;  // more entries or bytes than the caps: files is incomplete
    bool cancelled = false; // cancel became set first: files is incomplete
};

Contents read(const QString &folder, qint64 maxBytes = kMaxBytes, int maxEntries = kMaxEntries,
              const std::atomic_bool *cancel = nullptr);

} // namespace PackageFolder
