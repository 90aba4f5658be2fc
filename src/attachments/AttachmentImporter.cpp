/*
 * Takes a file through copying, text extraction, an optional AI description and indexing, then
 * hands out the finished draft. start() creates a Job, and copyAndRead() fills it on the worker.
 * analyse() then picks the image path, the PDF page path or neither, and all three meet in
 * indexAndFinish() and finish(). The Job passes back and forth between worker and main thread, one
 * step at a time, with the atomic cancel flag as the way to reach a running step. Cancelled jobs
 * leave through discard(), which queues the removal of what they made.
 */
#include "AttachmentImporter.h"

#include "AttachmentScreening.h"
#include "AttachmentStorage.h"
#include "FileExtractionService.h"
#include "LocalAttachmentIndex.h"
#include "PdfTextReader.h"
#include "SourceFile.h"
#include "ai/RequestAbort.h"
#include "platform/FutureResult.h"
#include "platform/locale/Graphemes.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

Q_DECLARE_LOGGING_CATEGORY(lcAttachments)

const QString AttachmentImporter::ImagePrompt = QStringLiteral(
    "Describe esta imagen en detalle. Incluye: qué se ve, textos visibles, elementos importantes, colores "
    "principales y cualquier información relevante.");
const QString AttachmentImporter::PdfPagePrompt =
    QStringLiteral("Extract all visible text and important structured information from this PDF page.\n"
                   "If it appears to be an invoice, receipt, quote, or financial document, identify:\n"
                   "invoice/folio number, issuer, recipient, dates, totals, taxes, amounts, currency,\n"
                   "and line items. Preserve numbers exactly.");

// Held by shared pointer in the maps and in the callbacks, so it lives on after leaving m_jobs
// while a step still uses it. The worker fills the draft and texts; the main thread reads them
// once that step is over.
struct AttachmentImporter::Job
{
    QUuid ticket;
    QUuid noteId;
    QString source;
    QString copyPath; // absolute, once copied
    std::atomic_bool cancel = false;
    // Its id and localPath stay empty until the copy exists, and discard() tells from them what
    // there is to remove.
    AttachmentDraft draft;
    // The text that goes into the index: the extracted text at first, later joined with what the
    // AI answered.
    QString workingText;
    QString error;
    // Set when the file itself was refused; a copy that merely failed leaves it empty and fills
    // error alone.
    std::optional<AttachmentScreening::Refusal> refusal;
    // Main thread only from here.
    bool onWorker = false;        // a worker step for it runs or waits
    bool discarded = false;       // its copy and rows are on their way out
    QPointer<RequestAbort> abort; // the AI request under way
};

namespace {

// Whether a file whose text could not be read misses text: any reader's
// failure does, and so does a document or a text that no reader takes (an
// OpenDocument text, source code); a song or a film holds no text to miss.
bool missesText(const AttachmentDraft &draft, const ExtractionError &error)
{
    if (error.kind != ExtractionError::UnsupportedFormat || draft.type == AttachmentType::Document
        || draft.type == AttachmentType::Pdf)
        return true;
    return QMimeDatabase().mimeTypeForName(draft.mimeType).inherits(QStringLiteral("text/plain"));
}

// The trimmed parts that are not empty, joined by separator.
QString joinParts(const QString &first, const QString &second, const QString &separator)
{
    QStringList parts;
    for (const QString &part : {first.trimmed(), second.trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    // The separators used here carry a heading, which appears only between two parts that hold
    // text. An image without extracted text gives the bare description.
    return parts.join(separator);
}

} // namespace

// The index is kept by reference and used from worker tasks, so it must outlive this object.
AttachmentImporter::AttachmentImporter(const QString &documentsFolder, LocalAttachmentIndex &index, Describe describe,
                                       QObject *parent)
    : QObject(parent), m_documentsFolder(documentsFolder), m_index(index), m_describe(std::move(describe)),
      m_extraction(std::make_shared<FileExtractionService>())
{
    // One thread that stays: the text recognition engine is made once and kept.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

AttachmentImporter::~AttachmentImporter()
{
    // Cancelling all the jobs before the wait lets a copy or a text recognition under way stop
    // early instead of running to its end.
    for (const JobPtr &job : std::as_const(m_jobs)) {
        job->cancel = true;
        if (job->abort)
            job->abort->abort();
    }
    // Once this returns no step writes to a job any more, so discard() can read which copy and
    // rows it made.
    m_worker.waitForDone();
    // Imports that never ended (the application quits while they run) leave
    // no copy and no index rows behind, as a cancelled one does.
    const QList<JobPtr> unfinished = m_jobs.values() + m_cancelled.values();
    for (const JobPtr &job : unfinished)
        discard(job);
    // Waits a second time, for the removals that discard() has just queued; they still use the
    // index.
    m_worker.waitForDone();
}

bool AttachmentImporter::isShortPdfText(const QString &text)
{
    // Counted in visible characters, and read only about as far as the limit.
    const QString trimmed = text.trimmed();
    // True when the first 79 visible characters are already the whole text. A text of 79 counts as
    // short, one of 80 does not, and an empty one does.
    return Graphemes::leftSize(trimmed, ShortPdfText - 1) == trimmed.size();
}

QUuid AttachmentImporter::start(const QUuid &noteId, const QString &path)
{
    auto job = std::make_shared<Job>();
    job->ticket = QUuid::createUuid();
    job->noteId = noteId;
    job->source = path;
    m_jobs.insert(job->ticket, job);
    // Emitted before start() returns, so a directly connected receiver hears of the ticket before
    // the caller has it.
    report(job, AttachmentImportStage::Copying);
    copyAndRead(job);
    return job->ticket;
}

void AttachmentImporter::cancel(const QUuid &ticket)
{
    // Taking the job out at once lowers runningCount() and makes a second cancel of the same
    // ticket do nothing, as an unknown ticket does.
    const JobPtr job = m_jobs.take(ticket);
    if (!job)
        return;
    job->cancel = true; // stops the copy or the text recognition under way
    // The callback in describe() does not run for an aborted request, so the abort object is
    // released here.
    if (job->abort) {
        job->abort->abort();
        job->abort->deleteLater();
    }
    // Waiting for nothing but the AI: the files go now; else once the worker step is over.
    if (!job->onWorker)
        discard(job);
    else
        m_cancelled.insert(job->ticket, job);
    Q_EMIT cancelled(job->ticket, job->noteId);
}

void AttachmentImporter::report(const JobPtr &job, AttachmentImportStage stage)
{
    // The name comes from the source path and not from the draft, which the worker may be filling
    // at this moment.
    Q_EMIT stageChanged(job->ticket, SourceFile::nameOf(job->source), stage);
}

// Each worker step of a job goes through here. Work must touch only the Job and what it captured,
// while done runs on the main thread and may start the next step. A cancel during the work means
// that done is not called and the job is discarded instead.
template<typename Work, typename Done> void AttachmentImporter::onWorker(const JobPtr &job, Work work, Done done)
{
    job->onWorker = true;
    // The parameter pack lets the same callback serve work that returns a value and work that
    // returns nothing.
    FutureResult::onResult(QtConcurrent::run(&m_worker, std::move(work)), this,
                           [this, job, done = std::move(done)](const auto &...result) mutable {
                               // Cleared before done runs, because done may queue another step
                               // that sets it again. cancel() relies on it to choose between
                               // discarding now and waiting.
                               job->onWorker = false;
                               if (!cancelledHere(job))
                                   done(result...);
                           });
}

// Called on the main thread without taking up the worker, so other imports can copy and read while
// the AI answers. onWorker stays false meanwhile, which tells cancel() that it may discard at
// once.
void AttachmentImporter::describe(const JobPtr &job, const QByteArray &image, const QString &prompt,
                                  std::function<void(const GeminiResult<QString> &)> done)
{
    const QPointer<RequestAbort> abort = new RequestAbort(this);
    // Kept in the job so that cancel() and the destructor can reach the request. The QPointer
    // turns null by itself once the object is deleted.
    job->abort = abort;
    // An aborted request's future is cancelled and answers nothing: cancel() has ended the job already.
    FutureResult::onResult(m_describe(image, prompt, abort), this,
                           [this, job, abort, done = std::move(done)](const GeminiResult<QString> &result) {
                               if (abort)
                                   abort->deleteLater();
                               if (!cancelledHere(job))
                                   done(result);
                           });
}

void AttachmentImporter::copyAndRead(const JobPtr &job)
{
    const QString documents = m_documentsFolder;
    const std::shared_ptr<FileExtractionService> extraction = m_extraction;
    onWorker(
        job,
        [this, job, documents, extraction]() {
            // Screened again: the file may have changed since it was dropped.
            if (const auto refusal = AttachmentScreening::screen(job->source)) {
                // A refusal fills both fields: the reason for the receiver to act on, and the
                // message to show.
                job->refusal = refusal;
                job->error = ExtractionError::unreadableFile(refusal->reason).description();
                return false;
            }
            // Describes the source and not the copy, because a folder's copy is a single file and
            // no longer shows that it was a folder.
            const SourceFile info(job->source);
            const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(job->source, documents, &job->cancel);
            if (copy.absolutePath.isEmpty()) {
                // A folder that holds more than can be attached is refused whole, here where it is walked.
                if (copy.pastSizeCap)
                    job->refusal = AttachmentScreening::Refusal{AttachmentRejectionReason::Bundle, true};
                job->error =
                    job->refusal ? ExtractionError::unreadableFile(job->refusal->reason).description() : copy.error;
                return false;
            }
            job->copyPath = copy.absolutePath;
            AttachmentDraft &draft = job->draft;
            // Made only after the copy has succeeded, so a null id tells discard() that no index
            // rows can exist.
            draft.id = QUuid::createUuid();
            draft.fileName = info.fileName();
            draft.fileExtension = info.suffix();
            // A folder named like a PDF or a text is none: it is kept as a ZIP, not read or described.
            const bool plainFolder = info.isDir() && !AttachmentScreening::isPackageDocument(info.suffix().toLower());
            // A folder "notes.txt" becomes application/zip and Other, while "letter.rtfd" keeps
            // the type its name gives. The type is taken from the extension alone.
            draft.mimeType = plainFolder
                ? QStringLiteral("application/zip")
                : QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).name();
            // A folder's own size says nothing of the file it became.
            draft.fileSize = info.isDir() ? copy.size : info.size();
            draft.localPath = copy.localPath;
            draft.createdAt = QDateTime::currentDateTimeUtc();
            draft.type = plainFolder ? AttachmentType::Other : attachmentTypeFromFileExtension(draft.fileExtension);
            // The stage must be reported on the main thread while the worker goes on reading. The
            // flag is looked at again there, as a cancel may come before the queued call runs.
            QMetaObject::invokeMethod(
                this,
                [this, job]() {
                    if (!job->cancel)
                        report(job, AttachmentImportStage::Extracting);
                },
                Qt::QueuedConnection);
            // The value does not matter here: the flag is never cleared, so onWorker() discards
            // the job without calling done.
            if (job->cancel)
                return true;
            const ExtractionResult result = extraction->extractText(job->copyPath, &job->cancel);
            if (result.ok()) {
                draft.extractedText = result.text;
                job->workingText = result.text;
            } else if (missesText(draft, *result.error)) {
                // A failed read does not fail the import; the error travels in the draft. A song
                // gets neither text nor error.
                draft.readError = result.error;
            }
            draft.tooLargeToRead = result.overSizeCap;
            return true;
        },
        [this, job](bool copied) {
            if (copied) {
                analyse(job);
                return;
            }
            qCInfo(lcAttachments).noquote() << "An attachment was not imported:" << job->error;
            // Removed before the signal, so receivers that ask for runningCount() no longer find
            // this import counted.
            m_jobs.remove(job->ticket);
            Q_EMIT failed(job->ticket, job->noteId,
                          job->draft.fileName.isEmpty() ? SourceFile::nameOf(job->source) : job->draft.fileName,
                          job->error, job->refusal);
        });
}

// Run before each continuation. It also keeps a copy that was stopped by a cancel from being
// reported as failed after cancelled has been emitted.
bool AttachmentImporter::cancelledHere(const JobPtr &job)
{
    if (!job->cancel)
        return false;
    discard(job);
    return true;
}

// Forgets the job and queues the removal of its copy and index rows. On the single worker thread
// this runs behind the steps queued earlier, so it cannot overtake a write of the same rows.
void AttachmentImporter::discard(const JobPtr &job)
{
    m_jobs.remove(job->ticket);
    m_cancelled.remove(job->ticket);
    // A job can get here twice, from cancel() and from an answer that still arrives; the second
    // call must not queue the removal again.
    if (job->discarded)
        return;
    job->discarded = true;
    const QString documents = m_documentsFolder;
    LocalAttachmentIndex *index = &m_index;
    m_worker.start([job, documents, index]() {
        // A job refused or stopped before its copy was finished has an empty path and a null id,
        // so neither part runs.
        if (!job->draft.localPath.isEmpty())
            AttachmentStorage::removeCopy(job->draft.localPath, documents);
        if (!job->draft.id.isNull()) {
            index->remove(job->draft.id);
            index->runInOrder([index] { index->giveBackFreeSpace(); });
        }
    });
}

// Chooses the way on from the type and the text found. A PDF with 5000 characters goes straight to
// the index, while a scanned one without text has its pages read by the AI. An empty m_describe
// switches the AI off for images and PDFs alike.
void AttachmentImporter::analyse(const JobPtr &job)
{
    const AttachmentType type = job->draft.type;
    if (type == AttachmentType::Pdf && isShortPdfText(job->workingText) && m_describe) {
        report(job, AttachmentImportStage::AnalyzingImage);
        readPagesVisually(job);
    } else if (type == AttachmentType::Image && m_describe) {
        report(job, AttachmentImportStage::AnalyzingImage);
        describeImage(job);
    } else {
        indexAndFinish(job);
    }
}

void AttachmentImporter::describeImage(const JobPtr &job)
{
    onWorker(
        job,
        [job]() {
            // The size is checked before the whole file is read into memory. The import still ends
            // well, with the draft marked as too large.
            if (QFileInfo(job->copyPath).size() > FileExtractionService::kMaxImageBytes) {
                job->draft.tooLargeToRead = true;
                return QByteArray();
            }
            QFile file(job->copyPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        },
        [this, job](const QByteArray &bytes) {
            // Too large, unreadable and empty files all arrive here as no bytes, and are finished
            // without a description.
            if (bytes.isEmpty()) {
                indexAndFinish(job);
                return;
            }
            describe(job, bytes, ImagePrompt, [this, job](const GeminiResult<QString> &result) {
                // An AI failure leaves the description unset and the extracted text as it was; the
                // import goes on.
                if (result) {
                    job->draft.imageDescription = result.value();
                    job->workingText = joinParts(job->draft.extractedText.value_or(QString()), result.value(),
                                                 QStringLiteral("\n\nVisual description:\n"));
                }
                indexAndFinish(job);
            });
        });
}

void AttachmentImporter::readPagesVisually(const JobPtr &job)
{
    onWorker(
        job,
        [job]() {
            // Shared, so that the chain of page callbacks passes one list along instead of copying
            // it.
            auto pages = std::make_shared<QList<QPair<int, QByteArray>>>();
            std::optional<ExtractionError> error;
            for (const PdfTextReader::PageRender &render :
                 PdfTextReader::renderForReading(job->copyPath, VisualPages, &error))
                pages->append({render.pageNumber, render.png});
            return pages;
        },
        [this, job](const std::shared_ptr<QList<QPair<int, QByteArray>>> &pages) {
            if (pages->isEmpty()) {
                indexAndFinish(job);
                return;
            }
            readPage(job, pages, 0, {});
        });
}

// Asks for one page at a time, each answer calling this again with the next position. With two
// pages, at 0 and 1 send requests, and at 2 equals the size, joins both sections and finishes. The
// draft's description is set only at that end.
void AttachmentImporter::readPage(const JobPtr &job, std::shared_ptr<QList<QPair<int, QByteArray>>> pages, int at,
                                  QStringList sections)
{
    if (at == pages->size()) {
        const QString reading = sections.join(QStringLiteral("\n\n"));
        job->draft.imageDescription = reading;
        job->workingText = joinParts(job->draft.extractedText.value_or(QString()), reading,
                                     QStringLiteral("\n\nPDF visual extraction:\n"));
        indexAndFinish(job);
        return;
    }
    const QPair<int, QByteArray> page = pages->at(at);
    describe(job, page.second, PdfPagePrompt,
             [this, job, pages, at, sections, number = page.first](const GeminiResult<QString> &result) mutable {
                 if (!result) {
                     // One failed page ends the reading; the text read so far stands.
                     indexAndFinish(job);
                     return;
                 }
                 // Labelled with the page number that came with the rendering, not with the
                 // position in the list.
                 sections << QStringLiteral("--- PDF page %1 visual extraction ---\n").arg(number) + result.value();
                 readPage(job, pages, at + 1, sections);
             });
}

void AttachmentImporter::indexAndFinish(const JobPtr &job)
{
    report(job, AttachmentImportStage::Indexing);
    LocalAttachmentIndex *index = &m_index;
    onWorker(
        job,
        [job, index]() {
            // Blank text writes no rows. The step still goes through the worker, and finish()
            // follows.
            if (job->cancel || job->workingText.trimmed().isEmpty())
                return;
            QString error;
            // An index failure is logged only; the attachment is still handed out as imported.
            if (!index->index(job->draft.id, job->noteId, job->draft.fileName, job->workingText, &error))
                qCWarning(lcAttachments).noquote() << error;
        },
        [this, job]() { finish(job); });
}

void AttachmentImporter::finish(const JobPtr &job)
{
    report(job, AttachmentImportStage::Finished);
    // From here the copy is no longer this object's to remove: the destructor discards whatever is
    // left in m_jobs, so the job must be out of it.
    m_jobs.remove(job->ticket);
    Q_EMIT imported(job->ticket, job->noteId, job->draft);
}

// Works without a Job, so it has no ticket, no stages and no cancel. The text goes out by signal
// and is not indexed here.
void AttachmentImporter::reread(const QUuid &attachmentId, const QString &path)
{
    const std::shared_ptr<FileExtractionService> extraction = m_extraction;
    FutureResult::onResult(QtConcurrent::run(&m_worker, [extraction, path]() { return extraction->extractText(path); }),
                           this, [this, attachmentId](const ExtractionResult &result) {
                               if (result.ok() && !result.text.trimmed().isEmpty())
                                   Q_EMIT textRead(attachmentId, result.text);
                           });
}

void AttachmentImporter::indexText(const QUuid &attachmentId, const QUuid &noteId, const QString &fileName,
                                   const QString &text)
{
    LocalAttachmentIndex *index = &m_index;
    // Captures by value, because the caller's strings may be gone when the worker gets to this.
    m_worker.start([=]() {
        QString error;
        if (!index->index(attachmentId, noteId, fileName, text, &error))
            qCWarning(lcAttachments).noquote() << error;
    });
}

QFuture<void> AttachmentImporter::afterQueuedWork()
{
    // One thread takes the work in the order it came.
    return QtConcurrent::run(&m_worker, [] {});
}

// For attachments already imported, which have no Job any more. Queued behind earlier indexText()
// calls, so rows still waiting to be written are written first and then removed.
void AttachmentImporter::removeFiles(const QUuid &attachmentId, const QString &localPath)
{
    const QString documents = m_documentsFolder;
    LocalAttachmentIndex *index = &m_index;
    m_worker.start([=]() {
        AttachmentStorage::removeCopy(localPath, documents);
        index->remove(attachmentId);
        // On the index's own worker, where the storage figure waits for it.
        index->runInOrder([index] { index->giveBackFreeSpace(); });
    });
}
