#include "FolderImport.h"

#include "model/Folder.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "tasks/NoteTaskSync.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString kImportedFolderIcon = QStringLiteral("folder");
const QString kImportedFolderColor = QStringLiteral("#007AFF");
} // namespace

FolderImport::FolderImport(ModelContext *context, QObject *parent) : QObject(parent), m_context(context)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &FolderImport::readFinished);
}

void FolderImport::start(const QString &directory, const std::optional<QUuid> &parentId)
{
    Q_ASSERT(!m_running);
    m_running = true;
    m_parentId = parentId;
    m_autosaveWasEnabled = m_context->autosaveEnabled();
    m_context->setAutosaveEnabled(false);
    m_watcher.setFuture(QtConcurrent::run([directory] { return FolderImportReader::read(directory); }));
}

void FolderImport::readFinished()
{
    FolderImportReader::Result result = m_watcher.result();
    m_entries = std::move(result.entries);
    m_skippedFiles = result.skippedFiles;
    m_folderIds = QList<QUuid>(m_entries.size());
    insertBatch();
}

void FolderImport::insertBatch()
{
    if (!m_context) {
        m_running = false;
        return;
    }
    const qsizetype begin = m_next;
    const qsizetype end = std::min(m_next + kBatchSize, m_entries.size());
    for (; m_next < end; ++m_next) {
        const FolderImportReader::Entry &entry = m_entries.at(m_next);
        const std::optional<QUuid> parent =
            entry.parent < 0 ? m_parentId : std::optional<QUuid>(m_folderIds.at(entry.parent));
        if (entry.kind == FolderImportReader::Entry::Kind::Folder) {
            auto *folder = new Folder(entry.name, kImportedFolderIcon, kImportedFolderColor, parent, 0);
            m_context->insert(folder);
            m_inserted.append(folder);
            m_folderIds[m_next] = folder->id();
        } else {
            auto *note = new Note(entry.name, entry.content, parent);
            m_context->insert(note);
            // Its checklist lines are tasks from the start, as the tray and the task lists read them.
            NoteTaskSync::sync(*note, *m_context);
            m_inserted.append(note);
            ++m_noteCount;
        }
    }
    if (end > begin)
        Q_EMIT batchInserted(int(end - begin));
    if (m_next < m_entries.size())
        QTimer::singleShot(0, this, &FolderImport::insertBatch);
    else
        finish();
}

void FolderImport::finish()
{
    m_running = false;
    m_entries.clear();
    // A refusal is told as this import's own failure, not as changes kept for a retry: its records leave again.
    StoreError error;
    const bool saved = m_context->saveOrReport(&error);
    if (!saved)
        discardInserted();
    m_inserted.clear();
    m_context->setAutosaveEnabled(m_autosaveWasEnabled);
    if (saved)
        Q_EMIT succeeded(m_noteCount, m_skippedFiles);
    else
        Q_EMIT failed(error);
}

// A removed record that was never stored simply leaves the pending inserts.
void FolderImport::discardInserted()
{
    for (const QPointer<Record> &record : std::as_const(m_inserted)) {
        if (record)
            m_context->remove(record);
    }
}
