#pragma once

#include "BackupRecords.h"
#include "StagingFolder.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class ModelContext;

enum class ImportMode { Merge, Replace };

struct ImportResult
{
    int foldersImported = 0;
    int notesImported = 0;
    int foldersSkipped = 0;
    int notesSkipped = 0;
    bool settingsImported = false;
    // Files left out because a link stood in the staging folder in their place.
    int linksRefused = 0;

    // Attachments restored with text of their own, to put back into the index.
    struct IndexItem
    {
        QUuid attachmentId;
        QUuid noteId;
        QString fileName;
        QString text;
    };
    QList<IndexItem> toIndex;
};

// The store side of backups, on the main thread: copying the library out of
// the model context, putting a read library into it (merge or replace) and
// deleting everything. Reading and writing the file itself happens elsewhere
// (BackupReader, BackupWriter) on worker threads.
namespace DataMigrationService {

// Every folder, note (with its transcripts, messages, images, attachments and
// sealed lock fields) and the first settings record; file paths name the files
// to read, or are empty when a record's path leads out of its folder.
Backup::Library snapshot(ModelContext *context);

// Puts library into the store in one save. Replace deletes the library first,
// in the same transaction; merge skips folders and notes whose id is already
// stored. Save what else is pending first: on a refused save the context is
// rolled back, nothing on disk has moved, error (the restore's own text) is set
// and none is returned. After the save the staged files
// move into place (merge never overwrites another record's file: such a file
// is renamed "<folder>/<uuid>.<ext>"; a staged file is renamed over the file
// it replaces, never after removing it) and, when replacing, the files of the
// old records that were not rewritten are removed. The planned moves are
// first written into the staging folder the files were decoded into, as a
// journal (RestoreMoves) that the next start finishes should the application
// end before they are done; a journal that cannot be written (the folder no
// longer at its place included) refuses the restore, nothing changed.
std::optional<ImportResult> importLibrary(ModelContext *context, Backup::Library library, ImportMode mode,
                                          QString *error, const QString &documentsFolder, const StagingFolder &staging);

// The places of every stored picture and attachment file below the
// documents folder (AppPaths' when empty), resolved.
QSet<QString> referencedFiles(ModelContext *context, const QString &documentsFolder = {});

// What deleteAll removed besides records, for the caller's clean-up.
struct DeletedFiles
{
    QStringList imagePaths;
    QStringList attachmentPaths;
    QList<QUuid> attachmentIds;
};

// Deletes every note (with what it owns) and the first settings record, and
// saves at once; folders, chat sessions and calendar events stay. Save what
// else is pending first: a refused save rolls back and returns none with error
// set (that nothing was deleted, and the store's reason). Afterwards the notes' image
// and attachment files are removed and the Google tokens cleared; the
// attachment index rows are the caller's (see DeletedFiles::attachmentIds).
std::optional<DeletedFiles> deleteAllNotes(ModelContext *context, QString *error);

// "3 folders, 10 notes, (2 skipped)" in the interface's language; "nothing
// new, 9 already in the library" when all it found was there; and the files a
// link kept out; empty when every count is zero.
QString importSummary(const ImportResult &result);

} // namespace DataMigrationService
