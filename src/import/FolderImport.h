#pragma once

#include "FolderImportReader.h"
#include "platform/store/StoreError.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <optional>

class Folder;
class ModelContext;
class Record;

// Imports a chosen folder of Markdown and text files as folders and notes.
// The files are read off the interface thread (FolderImportReader); the
// records are then made and inserted on the main thread, a batch per turn of
// the event loop so that the window keeps answering, and saved once at the
// end: the context's autosave is held meanwhile, so the import is one
// transaction. Only a successful save counts as success; when it fails, the
// import's records leave the context again, nothing of it is stored, and the
// refusal is the import's own to tell (failed), not a failed save of changes
// kept for a retry; other changes (typed meanwhile) stay pending.
// Existing notes and folders are never matched: importing a folder twice
// creates everything twice.
class FolderImport : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBatchSize = 200;

    explicit FolderImport(ModelContext *context, QObject *parent = nullptr);

    // Reads directory and imports what it holds under parentId (the chosen
    // folder itself becomes no folder). Call once.
    void start(const QString &directory, const std::optional<QUuid> &parentId);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // A batch of entryCount folders and notes went into the context.
    void batchInserted(int entryCount);
    // Everything is saved; noteCount notes were created (0 or more) and
    // skippedFiles note files were left out (see FolderImportReader).
    void succeeded(int noteCount, int skippedFiles);
    // The records were made but the store refused to save them; none is kept.
    void failed(const StoreError &error);

private:
    void readFinished();
    void insertBatch();
    void finish();
    void discardInserted();

    QPointer<ModelContext> m_context;
    QFutureWatcher<FolderImportReader::Result> m_watcher;
    QList<FolderImportReader::Entry> m_entries;
    QList<QPointer<Record>> m_inserted;
    QList<QUuid> m_folderIds; // id of the folder made for each entry (null for notes)
    std::optional<QUuid> m_parentId;
    qsizetype m_next = 0;
    int m_noteCount = 0;
    int m_skippedFiles = 0;
    bool m_running = false;
    bool m_autosaveWasEnabled = false;
};
