#include "AttachmentImporter.h"

#include "AttachmentScreening.h"
#include "AttachmentStorage.h"
#include "FileExtractionService.h"
#include "LocalAttachmentIndex.h"
#include "PdfTextReader.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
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

struct AttachmentImporter::Job
{
    QUuid ticket;
    QUuid noteId;
    QString source;
    QString copyPath; // absolute, once copied
    std::atomic_bool cancel = false;
    AttachmentDraft draft;
    QString workingText;
    QString error;
    std::optional<AttachmentRejectionReason> reason;
};

namespace {

// The trimmed parts that are not empty, joined by separator.
QString joinParts(const QString &first, const QString &second, const QString &separator)
{
    QStringList parts;
    for (const QString &part : {first.trimmed(), second.trimmed()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(separator);
}

} // namespace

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
    for (const JobPtr &job : std::as_const(m_jobs))
        job->cancel = true;
    m_worker.waitForDone();
}

void AttachmentImporter::setDocConverter(const QString &program)
{
    m_extraction->setDocConverter(program);
}

QUuid AttachmentImporter::start(const QUuid &noteId, const QString &path)
{
    auto job = std::make_shared<Job>();
    job->ticket = QUuid::createUuid();
    job->noteId = noteId;
    job->source = path;
    m_jobs.insert(job->ticket, job);
    report(job, AttachmentImportStage::Copying);
    copyAndRead(job);
    return job->ticket;
}

void AttachmentImporter::cancel(const QUuid &ticket)
{
    if (const JobPtr job = m_jobs.value(ticket))
        job->cancel = true;
}

void AttachmentImporter::report(const JobPtr &job, AttachmentImportStage stage)
{
    Q_EMIT stageChanged(job->ticket, QFileInfo(job->source).fileName(), stage);
}

void AttachmentImporter::copyAndRead(const JobPtr &job)
{
    const QString documents = m_documentsFolder;
    const std::shared_ptr<FileExtractionService> extraction = m_extraction;
    QtConcurrent::run(&m_worker, [this, job, documents, extraction]() {
        const QFileInfo info(job->source);
        if (const auto reason = AttachmentScreening::rejectionReason(job->source)) {
            job->reason = reason;
            job->error = ExtractionError::unreadableFile(*reason).description();
            return false;
        }
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(job->source, documents, &job->cancel);
        if (copy.absolutePath.isEmpty()) {
            job->error = copy.error;
            return false;
        }
        job->copyPath = copy.absolutePath;
        AttachmentDraft &draft = job->draft;
        draft.id = QUuid::createUuid();
        draft.fileName = info.fileName();
        draft.fileExtension = info.suffix();
        draft.mimeType = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).name();
        draft.fileSize = info.size();
        draft.localPath = copy.localPath;
        draft.createdAt = QDateTime::currentDateTimeUtc();
        draft.type = attachmentTypeFromFileExtension(draft.fileExtension);
        QMetaObject::invokeMethod(
            this, [this, job]() { report(job, AttachmentImportStage::Extracting); }, Qt::QueuedConnection);
        if (job->cancel)
            return true;
        const ExtractionResult result = extraction->extractText(job->copyPath);
        if (result.ok()) {
            draft.extractedText = result.text;
            job->workingText = result.text;
        }
        return true;
    }).then(this, [this, job](bool copied) {
        if (!copied) {
            if (job->cancel) {
                m_jobs.remove(job->ticket);
                Q_EMIT cancelled(job->ticket, job->noteId);
                return;
            }
            qCInfo(lcAttachments).noquote() << "An attachment was not imported:" << job->error;
            m_jobs.remove(job->ticket);
            Q_EMIT failed(job->ticket, job->noteId,
                          job->draft.fileName.isEmpty() ? QFileInfo(job->source).fileName() : job->draft.fileName,
                          job->error, job->reason);
            return;
        }
        if (!cancelledHere(job))
            analyse(job);
    });
}

bool AttachmentImporter::cancelledHere(const JobPtr &job)
{
    if (!job->cancel)
        return false;
    discard(job);
    return true;
}

void AttachmentImporter::discard(const JobPtr &job)
{
    const QString documents = m_documentsFolder;
    LocalAttachmentIndex *index = &m_index;
    QtConcurrent::run(&m_worker, [job, documents, index]() {
        AttachmentStorage::removeCopy(job->draft.localPath, documents);
        index->remove(job->draft.id);
    }).then(this, [this, job]() {
        m_jobs.remove(job->ticket);
        Q_EMIT cancelled(job->ticket, job->noteId);
    });
}

void AttachmentImporter::analyse(const JobPtr &job)
{
    const AttachmentType type = job->draft.type;
    if (type == AttachmentType::Pdf && job->workingText.trimmed().size() < ShortPdfText && m_describe) {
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
    QtConcurrent::run(&m_worker, [job]() {
        if (QFileInfo(job->copyPath).size() > FileExtractionService::kMaxImageBytes)
            return QByteArray();
        QFile file(job->copyPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }).then(this, [this, job](const QByteArray &bytes) {
        if (cancelledHere(job))
            return;
        if (bytes.isEmpty()) {
            indexAndFinish(job);
            return;
        }
        m_describe(bytes, ImagePrompt).then(this, [this, job](const GeminiResult<QString> &result) {
            if (cancelledHere(job))
                return;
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
    QtConcurrent::run(&m_worker, [job]() {
        auto pages = std::make_shared<QList<QPair<int, QByteArray>>>();
        std::optional<ExtractionError> error;
        for (const PdfTextReader::PageRender &render :
             PdfTextReader::renderForReading(job->copyPath, VisualPages, &error))
            pages->append({render.pageNumber, render.png});
        return pages;
    }).then(this, [this, job](const std::shared_ptr<QList<QPair<int, QByteArray>>> &pages) {
        if (cancelledHere(job))
            return;
        if (pages->isEmpty()) {
            indexAndFinish(job);
            return;
        }
        readPage(job, pages, 0, {});
    });
}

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
    m_describe(page.second, PdfPagePrompt)
        .then(this, [this, job, pages, at, sections, number = page.first](const GeminiResult<QString> &result) mutable {
            if (cancelledHere(job))
                return;
            if (!result) {
                // One failed page ends the reading; the text read so far stands.
                indexAndFinish(job);
                return;
            }
            sections << QStringLiteral("--- PDF page %1 visual extraction ---\n").arg(number) + result.value();
            readPage(job, pages, at + 1, sections);
        });
}

void AttachmentImporter::indexAndFinish(const JobPtr &job)
{
    report(job, AttachmentImportStage::Indexing);
    LocalAttachmentIndex *index = &m_index;
    QtConcurrent::run(&m_worker, [job, index]() {
        if (job->cancel || job->workingText.trimmed().isEmpty())
            return;
        QString error;
        if (!index->index(job->draft.id, job->noteId, job->draft.fileName, job->workingText, &error))
            qCWarning(lcAttachments).noquote() << error;
    }).then(this, [this, job]() {
        if (!cancelledHere(job))
            finish(job);
    });
}

void AttachmentImporter::finish(const JobPtr &job)
{
    report(job, AttachmentImportStage::Finished);
    m_jobs.remove(job->ticket);
    Q_EMIT imported(job->ticket, job->noteId, job->draft);
}

void AttachmentImporter::reread(const QUuid &attachmentId, const QString &path)
{
    const std::shared_ptr<FileExtractionService> extraction = m_extraction;
    QtConcurrent::run(&m_worker, [extraction, path]() {
        return extraction->extractText(path);
    }).then(this, [this, attachmentId](const ExtractionResult &result) {
        if (result.ok() && !result.text.trimmed().isEmpty())
            Q_EMIT textRead(attachmentId, result.text);
    });
}

void AttachmentImporter::indexText(const QUuid &attachmentId, const QUuid &noteId, const QString &fileName,
                                   const QString &text)
{
    LocalAttachmentIndex *index = &m_index;
    m_worker.start([=]() {
        QString error;
        if (!index->index(attachmentId, noteId, fileName, text, &error))
            qCWarning(lcAttachments).noquote() << error;
    });
}

void AttachmentImporter::removeFiles(const QUuid &attachmentId, const QString &localPath)
{
    const QString documents = m_documentsFolder;
    LocalAttachmentIndex *index = &m_index;
    m_worker.start([=]() {
        AttachmentStorage::removeCopy(localPath, documents);
        index->remove(attachmentId);
    });
}
