#pragma once

#include "AttachmentDraft.h"
#include "AttachmentScreening.h"
#include "ExtractionError.h"
#include "ai/GeminiResult.h"
#include "shell/AttachmentImportProgress.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>

class FileExtractionService;
class LocalAttachmentIndex;
class RequestAbort;

// Imports files as attachments of a note. Every blocking step (screening,
// the private copy, reading the text, rendering pages, indexing) runs in
// order on one worker thread; the AI descriptions are asked on the main
// thread. Each import reports its stages and ends in exactly one of
// imported, failed or cancelled, all on the main thread. A cancel ends the
// import at once (cancelled is emitted from cancel() itself): the AI request
// under way is aborted, the text recognition under way stops, and the copy
// and index rows are removed as soon as the worker is done with them. An
// import still running when the importer goes (the application quits) leaves
// no copy and no index rows either. Main thread only.
class AttachmentImporter : public QObject
{
    Q_OBJECT

public:
    // Asks the AI to describe an image (PNG or the file's bytes) with a prompt;
    // once abort is aborted the request stops and its future is cancelled.
    using Describe = std::function<QFuture<GeminiResult<QString>>(const QByteArray &image, const QString &prompt,
                                                                  RequestAbort *abort)>;

    static const QString ImagePrompt;
    static const QString PdfPagePrompt;
    static constexpr int VisualPages = 3;
    static constexpr int ShortPdfText = 80;
    // Whether a PDF's text, trimmed, has fewer than ShortPdfText visible
    // characters, so that its pages are read by the AI as well.
    static bool isShortPdfText(const QString &text);

    AttachmentImporter(const QString &documentsFolder, LocalAttachmentIndex &index, Describe describe,
                       QObject *parent = nullptr);
    ~AttachmentImporter() override;

    // Starts importing the file at path into the note; the ticket names it in the signals.
    QUuid start(const QUuid &noteId, const QString &path);
    void cancel(const QUuid &ticket);

    // Reads the copy at path again on the worker; textRead follows on the
    // main thread when the text is not blank. Nothing is reported otherwise.
    void reread(const QUuid &attachmentId, const QString &path);
    // Writes the attachment's index rows on the worker.
    void indexText(const QUuid &attachmentId, const QUuid &noteId, const QString &fileName, const QString &text);
    // Removes the copy and the index rows of an attachment on the worker;
    // the index then gives their room back on its own worker.
    void removeFiles(const QUuid &attachmentId, const QString &localPath);
    int runningCount() const { return int(m_jobs.size()); }
    // Finishes once the worker has done everything handed to it so far
    // (copies, reads, index rows written or removed).
    QFuture<void> afterQueuedWork();
    QString documentsFolder() const { return m_documentsFolder; }
    LocalAttachmentIndex &index() const { return m_index; }
    // The readers, to be set up before the first import (the DOC converter, lower caps in tests).
    FileExtractionService &extraction() { return *m_extraction; }

Q_SIGNALS:
    void stageChanged(const QUuid &ticket, const QString &fileName, AttachmentImportStage stage);
    void imported(const QUuid &ticket, const QUuid &noteId, const AttachmentDraft &draft);
    // refusal: why the file was refused, when it was (a folder past the caps says so); none for a failed copy or read.
    void failed(const QUuid &ticket, const QUuid &noteId, const QString &fileName, const QString &message,
                std::optional<AttachmentScreening::Refusal> refusal);
    void cancelled(const QUuid &ticket, const QUuid &noteId);
    void textRead(const QUuid &attachmentId, const QString &text);

private:
    struct Job;
    using JobPtr = std::shared_ptr<Job>;

    void copyAndRead(const JobPtr &job);
    void analyse(const JobPtr &job);
    void describeImage(const JobPtr &job);
    void readPagesVisually(const JobPtr &job);
    void readPage(const JobPtr &job, std::shared_ptr<QList<QPair<int, QByteArray>>> pages, int at,
                  QStringList sections);
    void indexAndFinish(const JobPtr &job);
    void discard(const JobPtr &job);
    bool cancelledHere(const JobPtr &job);
    // Runs work on the worker, then done(result) here, unless the job was cancelled meanwhile.
    template<typename Work, typename Done> void onWorker(const JobPtr &job, Work work, Done done);
    void describe(const JobPtr &job, const QByteArray &image, const QString &prompt,
                  std::function<void(const GeminiResult<QString> &)> done);
    void report(const JobPtr &job, AttachmentImportStage stage);
    void finish(const JobPtr &job);

    QString m_documentsFolder;
    LocalAttachmentIndex &m_index;
    Describe m_describe;
    std::shared_ptr<FileExtractionService> m_extraction;
    QThreadPool m_worker;
    QHash<QUuid, JobPtr> m_jobs;
    QHash<QUuid, JobPtr> m_cancelled; // cancelled during a worker step, their files not yet on their way out
};
