#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

struct zip;

// A ZIP file opened for reading (libzip): word-processor documents are ZIPs of
// XML and previews.
class ZipArchive
{
public:
    // The archive, or nothing when the file is missing or not a ZIP.
    static std::optional<ZipArchive> open(const QString &path);

    // The entry's bytes, or nothing when it is missing, broken or inflates past
    // `cap` bytes (counted as they come out: a declared size may lie).
    std::optional<QByteArray> inflate(const char *name, qint64 cap) const;

    // Writes the regular files below folder (symbolic links left out) into a
    // new ZIP at path, named by their paths inside folder. False, leaving no
    // file at path, when that fails or cancel becomes set first.
    static bool pack(const QString &folder, const QString &path, const std::atomic_bool *cancel, QString *error);

private:
    struct Closer
    {
        void operator()(zip *archive) const;
    };
    explicit ZipArchive(zip *archive) : m_archive(archive) {}

    std::unique_ptr<zip, Closer> m_archive;
};
