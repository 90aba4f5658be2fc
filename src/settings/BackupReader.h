#pragma once

#include "BackupRecords.h"
#include "StagingFolder.h"

#include <QString>
#include <memory>
#include <optional>

// Reads a backup document from an untrusted file. Meant for a worker thread.
// Nothing of the store is touched: the records come back as plain copies and
// every image or attachment file is decoded into a private staging folder
// "Documents/.restore-<random>/" (files 0600), from where the restore moves
// them into place. On any failure the staging folder is gone again and error
// says what was wrong: the record and key, the JSON offset, or the version.
class BackupReader
{
public:
    static constexpr qint64 kMaximumFileSize = qint64(2) * 1024 * 1024 * 1024;
    // The start of a staging folder's name.
    static const QString kStagingPrefix; // ".restore-"

    struct Result
    {
        std::optional<Backup::Library> library;
        std::shared_ptr<StagingFolder> staging; // remove it once the files are moved
        QString error;
    };

    // documentsFolder is where restored files will live (AppPaths by default).
    static Result read(const QString &filePath, const QString &documentsFolder = {});
};
