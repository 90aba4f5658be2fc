/*
 * Fills in the missing text of attached documents in the background. start() takes a list of
 * pending items, then next() hands the first item's path to a worker, and the watcher's finished
 * signal brings the text back to this object's thread, where store() saves it and next() goes on
 * until the list is empty. The item list, the running flag and the model objects stay on this
 * object's thread, while the workers get copies of strings and callbacks. An item stays at the
 * head of the list during its read, which keeps result and item paired.
 */
#include "AttachmentBackfill.h"

#include "ChatWorkspace.h"
#include "attachments/FileExtractionService.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "platform/AppPaths.h"
#include "platform/DocumentPath.h"
#include "platform/store/ModelContext.h"

#include <QFileInfo>
#include <QSet>
#include <QtConcurrent>

namespace {

bool isDocument(const Attachment *attachment)
{
    // Extensions stand here in lower case and without a dot, so the record's "PDF" matches after
    // lowering.
    static const QStringList extensions{QStringLiteral("pdf"),      QStringLiteral("txt"),  QStringLiteral("md"),
                                        QStringLiteral("markdown"), QStringLiteral("json"), QStringLiteral("csv"),
                                        QStringLiteral("xml"),      QStringLiteral("rtf"),  QStringLiteral("rtfd"),
                                        QStringLiteral("doc"),      QStringLiteral("docx"), QStringLiteral("pages")};
    return extensions.contains(attachment->fileExtension().toLower());
}

// Text of spaces alone counts as missing, the same test by which store() refuses a result, so a
// file that gave nothing is picked up again by the next run.
bool hasText(const Attachment *attachment)
{
    const std::optional<QString> text = attachment->extractedText();
    return text && !text->trimmed().isEmpty();
}

} // namespace

AttachmentBackfill::AttachmentBackfill(ChatWorkspace &workspace, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_extract([](const QString &path) {
          // A failed extraction becomes a null string, which store() treats like a file without
          // text.
          FileExtractionService service;
          const ExtractionResult result = service.extractText(path);
          return result.ok() ? result.text : QString();
      }),
      m_index([](const Item &item, const QString &text) {
          LocalAttachmentIndex::shared().index(item.attachmentId, item.noteId, item.fileName, text);
      })
{
    // The item and its result are taken before next() gives the watcher a new future.
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, [this] {
        const Item item = m_items.takeFirst();
        store(item, m_watcher.result());
        next();
    });
}

AttachmentBackfill::~AttachmentBackfill()
{
    // Waits for a read in progress. Its text is dropped, because the finished signal would need
    // the event loop to reach the handler.
    m_watcher.waitForFinished();
}

// The notes holding a document without text, found through one read of
// every attachment instead of one read of each note's list.
QSet<const Note *> AttachmentBackfill::notesWithPendingDocuments() const
{
    QSet<const Note *> owners;
    const QList<Attachment *> attachments = m_workspace.context()->fetch<Attachment>();
    for (const Attachment *attachment : attachments) {
        if (hasText(attachment) || !isDocument(attachment))
            continue;
        if (const auto *note = qobject_cast<const Note *>(attachment->owner()))
            owners.insert(note);
    }
    return owners;
}

QList<AttachmentBackfill::Item> AttachmentBackfill::pendingItems() const
{
    QList<Item> items;
    const QSet<const Note *> owners = notesWithPendingDocuments();
    if (owners.isEmpty())
        return items;
    // Only the records are read here; the file system is asked on the worker thread.
    const QString documents = AppPaths::documentsFolder();
    const QString folder = QStringLiteral("Attachments");
    const QList<Note *> notes = m_workspace.notes();
    for (const Note *note : notes) {
        // A locked note's files stay out of the assistant's index.
        if (!owners.contains(note) || note->isLocked())
            continue;
        const QList<Attachment *> attachments = note->attachments();
        for (const Attachment *attachment : attachments) {
            if (hasText(attachment) || !isDocument(attachment))
                continue;
            const QString path = DocumentPath::lexicalPath(attachment->localPath(), folder, documents);
            if (!path.isEmpty())
                items.append({attachment->id(), note->id(), attachment->localPath(), path, attachment->fileName()});
        }
    }
    return items;
}

bool AttachmentBackfill::start()
{
    if (m_running)
        return false;
    // The list is fixed for the whole run; a document attached meanwhile waits for a later
    // start().
    m_items = pendingItems();
    if (m_items.isEmpty())
        return false;
    m_running = true;
    next();
    return true;
}

void AttachmentBackfill::next()
{
    // The flag falls before the signal, so a slot on finished() can call start() again.
    if (m_items.isEmpty()) {
        m_running = false;
        Q_EMIT finished();
        return;
    }
    const QString localPath = m_items.constFirst().localPath;
    // Extractor and path are captured by value, so setExtractor() during a read takes effect with
    // the next file.
    m_watcher.setFuture(QtConcurrent::run([extract = m_extract, localPath] {
        // A link that leads out of the folder is never read.
        const QString path = DocumentPath::resolve(localPath, QStringLiteral("Attachments"));
        return !path.isEmpty() && QFileInfo(path).isFile() ? extract(path) : QString();
    }));
}

void AttachmentBackfill::store(const Item &item, const QString &text)
{
    if (text.trimmed().isEmpty()
        || !QFileInfo(DocumentPath::resolve(item.localPath, QStringLiteral("Attachments"))).isFile())
        return;
    // Note and attachment are looked up again by id, since either may have gone during the read;
    // without a match the text is dropped.
    const QList<Note *> notes = m_workspace.notes();
    for (Note *note : notes) {
        if (note->id() != item.noteId)
            continue;
        const QList<Attachment *> attachments = note->attachments();
        for (Attachment *attachment : attachments) {
            if (attachment->id() != item.attachmentId)
                continue;
            attachment->setExtractedText(text);
            m_workspace.save();
            // Indexing follows the save on a pool thread and works on its own copies, so it does
            // not depend on this object's lifetime.
            QThreadPool::globalInstance()->start([index = m_index, item, text] { index(item, text); });
            return;
        }
    }
}
