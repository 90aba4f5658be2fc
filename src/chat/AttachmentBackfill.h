#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>

class ChatWorkspace;
class Note;

// Whenever the assistant panel is shown, reads the text of attached
// documents that have none yet, so that the assistant's context finds it.
// One run at a time (a start during a run is ignored); files are read one
// after another on a worker thread. The text is stored and indexed only when
// the attachment is still in its note and its file still exists; a failure
// leaves the item for the next run.
class AttachmentBackfill : public QObject
{
    Q_OBJECT

public:
    struct Item
    {
        QUuid attachmentId;
        QUuid noteId;
        QString localPath; // as stored in the record
        QString path;      // inside the documents folder by its text; links are checked before reading
        QString fileName;
    };
    // Reads one file's text, or an empty text; called on the worker thread.
    using Extractor = std::function<QString(const QString &path)>;
    // Indexes a stored text; called on the worker thread.
    using Indexer = std::function<void(const Item &item, const QString &text)>;

    explicit AttachmentBackfill(ChatWorkspace &workspace, QObject *parent = nullptr);
    ~AttachmentBackfill() override;

    void setExtractor(Extractor extractor) { m_extract = std::move(extractor); }
    void setIndexer(Indexer indexer) { m_index = std::move(indexer); }

    // The attachments of every note whose document text is missing.
    QList<Item> pendingItems() const;
    // Starts a run over pendingItems(); false when one runs or nothing is missing.
    bool start();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void finished();

private:
    QSet<const Note *> notesWithPendingDocuments() const;
    void next();
    void store(const Item &item, const QString &text);

    ChatWorkspace &m_workspace;
    Extractor m_extract;
    Indexer m_index;
    QList<Item> m_items;
    bool m_running = false;
    QFutureWatcher<QString> m_watcher;
};
