#include "NoteAttachmentImports.h"

#include "attachments/AttachmentImporter.h"
#include "attachments/AttachmentScreening.h"
#include "attachments/AttachmentStorage.h"
#include "attachments/LocalAttachmentIndex.h"
#include "editor/NoteBodyFormat.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "platform/DocumentPath.h"
#include "platform/store/Date.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAttachments)

NoteAttachmentImports::NoteAttachmentImports(ModelContext *context, AppState *appState, AttachmentImporter *importer,
                                             QObject *parent)
    : NoteAttachmentImports(context, appState, importer, AnalyticsService::shared(), parent)
{
}

NoteAttachmentImports::NoteAttachmentImports(ModelContext *context, AppState *appState, AttachmentImporter *importer,
                                             AnalyticsService &analytics, QObject *parent)
    : QObject(parent), m_context(context), m_appState(appState), m_importer(importer), m_analytics(analytics)
{
    connect(importer, &AttachmentImporter::stageChanged, this, &NoteAttachmentImports::stageChanged);
    connect(importer, &AttachmentImporter::imported, this, &NoteAttachmentImports::imported);
    connect(importer, &AttachmentImporter::failed, this,
            [this](const QUuid &ticket, const QUuid &, const QString &fileName, const QString &message,
                   std::optional<AttachmentRejectionReason> reason) {
                m_analytics.trackAttachmentImportFailed(QFileInfo(fileName).suffix().toLower(),
                                                        reason ? rawValue(*reason)
                                                               : QStringLiteral("extraction_failed"));
                Q_EMIT importFailed(fileName, message);
                ended(ticket);
            });
    connect(importer, &AttachmentImporter::cancelled, this, [this](const QUuid &ticket) { ended(ticket); });
    connect(importer, &AttachmentImporter::textRead, this, &NoteAttachmentImports::storeRereadText);
    if (appState)
        connect(appState, &AppState::cancelAttachmentImportRequestedChanged, this,
                &NoteAttachmentImports::cancelRequested);
}

QStringList NoteAttachmentImports::importFiles(Note *note, const QStringList &paths, int afterLine)
{
    QStringList refused;
    QStringList accepted;
    for (const QString &path : paths) {
        if (const auto reason = AttachmentScreening::rejectionReason(path)) {
            refused << QFileInfo(path).fileName();
            m_analytics.track(AnalyticsEvent::AttachmentRejected,
                              {{QStringLiteral("file_extension"), QFileInfo(path).suffix().toLower()},
                               {QStringLiteral("rejection_reason"), rawValue(*reason)}});
        } else
            accepted << path;
    }
    if (!note || accepted.isEmpty())
        return refused;
    m_analytics.trackAttachmentImportStarted(int(accepted.size()));
    if (m_appState) {
        if (m_appState->attachmentImportProgress()) {
            m_appState->updateAttachmentImportProgress([&](AttachmentImportProgress &progress) {
                progress.total += int(accepted.size());
                progress.activeCount += int(accepted.size());
            });
        } else {
            AttachmentImportProgress progress;
            progress.total = int(accepted.size());
            progress.activeCount = int(accepted.size());
            progress.currentFileName = QFileInfo(accepted.first()).fileName();
            m_appState->setAttachmentImportProgress(progress);
        }
    }
    for (const QString &path : std::as_const(accepted)) {
        // The pending entry must exist before the first stage arrives.
        const QUuid ticket = m_importer->start(note->id(), path);
        Pending pending{note, note->id(), afterLine, {}, false};
        pending.started.start();
        m_pending.insert(ticket, pending);
    }
    return refused;
}

void NoteAttachmentImports::stageChanged(const QUuid &, const QString &fileName, AttachmentImportStage stage)
{
    if (!m_appState)
        return;
    m_appState->updateAttachmentImportProgress([&](AttachmentImportProgress &progress) {
        progress.currentFileName = fileName;
        progress.stage = stage;
    });
}

void NoteAttachmentImports::imported(const QUuid &ticket, const QUuid &, const AttachmentDraft &draft)
{
    const Pending pending = m_pending.value(ticket);
    Note *note = pending.note;
    if (!note || !m_context) {
        // The note went away while its file was read.
        AttachmentStorage::removeCopy(draft.localPath, m_importer->documentsFolder());
        m_importer->index().remove(draft.id);
        ended(ticket);
        return;
    }
    auto *attachment = new Attachment(draft.fileName, draft.fileExtension, draft.mimeType, draft.fileSize,
                                      draft.localPath, draft.type);
    attachment->setId(draft.id);
    attachment->setExtractedText(draft.extractedText);
    attachment->setImageDescription(draft.imageDescription);
    attachment->setCreatedAt(Date::fromDateTime(draft.createdAt));
    m_context->insert(attachment);
    note->appendToAttachments(attachment);
    insertLine(note, draft.id, pending.afterLine);
    // Later files of the same drop go below this one.
    for (Pending &other : m_pending) {
        if (other.note == note && other.afterLine >= pending.afterLine && pending.afterLine >= 0)
            ++other.afterLine;
    }
    StoreError error;
    if (!m_context->save(&error))
        qCWarning(lcAttachments) << "Saving an imported attachment failed";
    m_analytics.track(AnalyticsEvent::AttachmentImportCompleted,
                      {{QStringLiteral("attachment_type"), rawValue(draft.type)},
                       {QStringLiteral("file_extension"), draft.fileExtension.toLower()},
                       {QStringLiteral("file_size"), draft.fileSize},
                       {QStringLiteral("extracted_text_length"), draft.extractedText.value_or(QString()).size()},
                       {QStringLiteral("has_image_description"), draft.imageDescription.has_value()},
                       {QStringLiteral("import_duration_ms"), pending.started.elapsed()}});
    ended(ticket);
}

void NoteAttachmentImports::insertLine(Note *note, const QUuid &attachmentId, int afterLine)
{
    if (beforeContentChange)
        beforeContentChange(note);
    NoteBodyFormat::ContentParts parts = NoteBodyFormat::splitContent(note->content());
    QStringList lines = parts.body.isEmpty() ? QStringList() : parts.body.split(QLatin1Char('\n'));
    const qsizetype at = (afterLine < 0 || afterLine >= lines.size()) ? lines.size() : afterLine + 1;
    lines.insert(at, NoteBodyFormat::attachmentMarker(attachmentId));
    note->setContent(NoteBodyFormat::joinContent(lines.join(QLatin1Char('\n')), parts.transcripts));
    note->setUpdatedAt(Date::now());
}

void NoteAttachmentImports::ended(const QUuid &ticket)
{
    m_pending.remove(ticket);
    if (!m_appState)
        return;
    if (m_pending.isEmpty()) {
        m_appState->setAttachmentImportProgress(std::nullopt);
        return;
    }
    m_appState->updateAttachmentImportProgress([](AttachmentImportProgress &progress) {
        progress.completed = qMin(progress.total, progress.completed + 1);
        progress.activeCount = qMax(0, progress.activeCount - 1);
    });
}

void NoteAttachmentImports::cancelRequested()
{
    if (!m_appState || !m_appState->cancelAttachmentImportRequested())
        return;
    m_appState->setCancelAttachmentImportRequested(false);
    // A second press while the imports wind down is not a second cancellation.
    QList<QUuid> running;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (!it->cancelling)
            running << it.key();
        it->cancelling = true;
    }
    if (running.isEmpty())
        return;
    m_analytics.trackAttachmentImportCancelled(int(running.size()));
    for (const QUuid &ticket : std::as_const(running))
        m_importer->cancel(ticket);
}

namespace {

const QStringList kBackfillExtensions{QStringLiteral("pdf"),      QStringLiteral("txt"),  QStringLiteral("md"),
                                      QStringLiteral("markdown"), QStringLiteral("json"), QStringLiteral("csv"),
                                      QStringLiteral("xml"),      QStringLiteral("rtf"),  QStringLiteral("rtfd"),
                                      QStringLiteral("doc"),      QStringLiteral("docx"), QStringLiteral("pages")};

} // namespace

void NoteAttachmentImports::backfillTexts(Note *note)
{
    // A locked note's files stay unread: their text would reach the index in the clear.
    if (!note || note->isLocked())
        return;
    const QList<Attachment *> attachments = note->attachments();
    for (Attachment *attachment : attachments) {
        if (!attachment->extractedText().value_or(QString()).trimmed().isEmpty()
            || !kBackfillExtensions.contains(attachment->fileExtension().toLower()))
            continue;
        const QString path = DocumentPath::resolve(attachment->localPath(), QStringLiteral("Attachments"),
                                                   m_importer->documentsFolder());
        if (path.isEmpty())
            continue;
        m_backfills.insert(attachment->id(), note);
        m_importer->reread(attachment->id(), path);
    }
}

void NoteAttachmentImports::storeRereadText(const QUuid &attachmentId, const QString &text)
{
    const QPointer<Note> note = m_backfills.take(attachmentId);
    if (!note || !m_context)
        return;
    const QList<Attachment *> attachments = note->attachments();
    for (Attachment *attachment : attachments) {
        if (attachment->id() != attachmentId)
            continue;
        attachment->setExtractedText(text);
        m_context->save();
        m_importer->indexText(attachmentId, note->id(), attachment->fileName(), text);
        return;
    }
    // Deleted meanwhile: nothing to store, nothing to index.
}

void NoteAttachmentImports::removeOrphans(Note *note)
{
    if (!note || note->isLocked() || !m_context)
        return;
    const QString content = note->content();
    QList<Attachment *> kept;
    const QList<Attachment *> attachments = note->attachments();
    for (Attachment *attachment : attachments) {
        if (content.contains(NoteBodyFormat::attachmentMarker(attachment->id()))) {
            kept << attachment;
            continue;
        }
        m_importer->removeFiles(attachment->id(), attachment->localPath());
        m_context->remove(attachment);
    }
    if (kept.size() != attachments.size())
        note->setAttachments(kept);
}
