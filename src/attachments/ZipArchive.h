#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

struct zip;

// A ZIP file opened for reading (libzip): word-processor documents are ZIPs of
// XML and previews.
class ZipArchive
{
public:
    // The archive, or nothing when the file is missing or not a ZIP.
    static std::optional<ZipArchive> open(const QString &path);

    // The entry's bytes, or nothing when it is missing, broken or inflates past
    // `cap` bytes (counted as they come out: a declared size may lie); pastCap,
    // when given, tells the last case.
    std::optional<QByteArray> inflate(const char *name, qint64 cap, bool *pastCap = nullptr) const;
    // Whether the archive lists an entry of that name.
    bool contains(const char *name) const { return indexOf(name).has_value(); }

    // A file to put into a new archive: its bytes on disk, its name inside.
    struct Member
    {
        QByteArray path;
        QByteArray name;
        qint64 size = 0; // read no further, also when the file has grown since
    };

    // Writes the members into a new ZIP at path. False, leaving no file at
    // path, when that fails (a member is gone or shorter than its size) or
    // cancel becomes set first.
    static bool pack(const std::vector<Member> &members, const QString &path, const std::atomic_bool *cancel,
                     QString *error);

private:
    std::optional<qint64> indexOf(const char *name) const;

    struct Closer
    {
        void operator()(zip *archive) const;
    };
    explicit ZipArchive(zip *archive) : m_archive(archive) {}

    std::unique_ptr<zip, Closer> m_archive;
};
