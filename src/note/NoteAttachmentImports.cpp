/*
 * Brings files into a note: each accepted file becomes an import with a ticket, and its answer
 * becomes an attachment record plus a marker line in the note's text. importFiles() filters and
 * screens, startBatch() fills the books (m_pending, m_importing, m_cursors), and the importer's
 * signals are matched to them by ticket. ended() closes one import and cancelRequested() empties
 * everything, so an answer whose ticket is gone adds nothing to a note. Apart from that,
 * backfillTexts() and storeRereadText() fill in missing texts, and removeOrphans() deletes
 * attachments whose marker has left the text.
 */
#include "NoteAttachmentImports.h"

#include "AttachmentTokenInsertion.h"
#include "DeletionFollowUp.h"
#include "NoteEditedText.h"
#include "attachments/AttachmentImporter.h"
#include "attachments/AttachmentScreening.h"
#include "attachments/AttachmentStorage.h"
#include "attachments/LocalAttachmentIndex.h"
#include "attachments/SourceFile.h"
#include "editor/NoteBodyFormat.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "platform/DocumentPath.h"
#include "platform/store/Date.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <array>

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
    connect(importer, &AttachmentImporter::failed, this, &NoteAttachmentImports::failed);
    // A cancelled import has left the books already (see cancelRequested()).
    connect(importer, &AttachmentImporter::textRead, this, &NoteAttachmentImports::storeRereadText);
    if (context)
        connect(context, &ModelContext::recordRemoved, this, &NoteAttachmentImports::recordRemoved);
    if (appState)
        connect(appState, &AppState::cancelAttachmentImportRequestedChanged, this,
                &NoteAttachmentImports::cancelRequested);
}

// A file of 1200 bytes modified at 1700000000500 ms gives a key ending in "|1200|1700000000.5"; a
// missing file gives "|0|0.0". A change of size or time makes a new key, so the changed file
// counts as another one.
QString NoteAttachmentImports::importKey(const QString &path)
{
    const SourceFile info(path);
    const QString size = info.exists() ? QString::number(info.size()) : QStringLiteral("0");
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    QString seconds = QStringLiteral("0.0");
    if (modified.isValid()) {
        seconds = QString::number(double(modified.toMSecsSinceEpoch()) / 1000.0, 'f', QLocale::FloatingPointShortest);
        // Shortest formatting drops the fraction of a whole second; ".0" is added so that
        // 1700000000 becomes "1700000000.0", in the same form as the other keys.
        if (!seconds.contains(u'.'))
            seconds += QStringLiteral(".0");
    }
    return info.absolutePath() + QLatin1Char('|') + size + QLatin1Char('|') + seconds;
}

Attachment *NoteAttachmentImports::existingAttachment(const Note &note, const QString &path)
{
    const SourceFile info(path);
    // A missing file gets -1 rather than 0, so it does not match an empty attachment of the same
    // name.
    const qint64 size = info.exists() ? info.size() : -1;
    const QList<Attachment *> attachments = note.attachments();
    for (Attachment *attachment : attachments) {
        if (attachment->fileName() == info.fileName() && (info.isDir() || attachment->fileSize() == size))
            return attachment;
    }
    return nullptr;
}

QList<NoteAttachmentImports::RefusedFile> NoteAttachmentImports::importFiles(Note *note, const QStringList &paths,
                                                                             std::optional<int> insertionIndex)
{
    // A file picked twice, already importing or already attached is skipped without a word.
    QStringList candidates;
    // Catches repeats within this one call; m_importing catches files whose import from an earlier
    // call still runs.
    QSet<QString> keys;
    for (const QString &path : paths) {
        const QString key = importKey(path);
        if (keys.contains(key) || m_importing.contains(key) || (note && existingAttachment(*note, path)))
            continue;
        keys.insert(key);
        candidates << path;
    }
    QStringList accepted;
    const QList<RefusedFile> refused = screened(candidates, &accepted);
    // Without a live note nothing is started, but the refusals are still returned for the caller
    // to tell.
    if (note && !note->isDeleted() && !accepted.isEmpty())
        startBatch(note, accepted, insertionIndex);
    return refused;
}

// Splits the paths in their given order: accepted ones are appended to accepted, the others
// returned with their reason and counted in the analytics.
QList<NoteAttachmentImports::RefusedFile> NoteAttachmentImports::screened(const QStringList &paths,
                                                                          QStringList *accepted)
{
    QList<RefusedFile> refused;
    for (const QString &path : paths) {
        if (const auto refusal = AttachmentScreening::screen(path)) {
            const SourceFile info(path);
            refused << RefusedFile{info.fileName(), *refusal};
            m_analytics.track(AnalyticsEvent::AttachmentRejected,
                              {{QStringLiteral("file_extension"), info.suffix().toLower()},
                               {QStringLiteral("rejection_reason"), rawValue(refusal->reason)}});
        } else {
            *accepted << path;
        }
    }
    return refused;
}

// Two unsupported files and one folder past the caps give two paragraphs with a blank line
// between: the first counts 2, the second names the folder. No refusals give an empty string.
QString NoteAttachmentImports::refusalMessage(const QList<RefusedFile> &refused)
{
    struct Paragraph
    {
        const char *one;
        const char *several;
        QStringList names;
    };
    // The order here is fixed by the indexes used below: 0 unsupported, 1 unreadable, 2 folder too
    // large. It is also the order in which the paragraphs are shown.
    std::array<Paragraph, 3> paragraphs{Paragraph{QT_TRID_NOOP("attachment.unsupported.message %@"),
                                                  QT_TRID_NOOP("attachment.unsupported.messageMultiple %lld"),
                                                  {}},
                                        Paragraph{QT_TRID_NOOP("attachment.unreadable.message %@"),
                                                  QT_TRID_NOOP("attachment.unreadable.messageMultiple %lld"),
                                                  {}},
                                        Paragraph{QT_TRID_NOOP("attachment.folderTooLarge.message %@"),
                                                  QT_TRID_NOOP("attachment.folderTooLarge.messageMultiple %lld"),
                                                  {}}};
    for (const RefusedFile &file : refused) {
        const bool unreadable = file.refusal.reason == AttachmentRejectionReason::Unreadable;
        // The size cap is looked at first, so a file past it goes to paragraph 2 whatever its
        // reason says.
        paragraphs[file.refusal.pastSizeCap ? 2 : unreadable ? 1 : 0].names << file.fileName;
    }
    QStringList text;
    for (const Paragraph &paragraph : paragraphs) {
        if (paragraph.names.size() == 1)
            text << qtTrId(paragraph.one).arg(paragraph.names.first());
        else if (paragraph.names.size() > 1)
            text << qtTrId(paragraph.several, int(paragraph.names.size()));
    }
    return text.join(QStringLiteral("\n\n"));
}

void NoteAttachmentImports::startBatch(Note *note, const QStringList &accepted, std::optional<int> insertionIndex)
{
    m_analytics.trackAttachmentImportStarted(int(accepted.size()));
    if (m_appState) {
        // cancelRequested() acts only while this flag is true, so resetting it here does not stop
        // imports of an earlier batch.
        m_appState->setCancelAttachmentImportRequested(false);
        // A new batch counts on its own, also while an earlier one runs.
        AttachmentImportProgress progress;
        progress.total = int(accepted.size());
        progress.activeCount = int(accepted.size());
        progress.currentFileName = SourceFile::nameOf(accepted.first());
        m_appState->setAttachmentImportProgress(progress);
    }
    // Ties together the files of one drop, which share one insertion point in m_cursors. Without
    // an index there is no entry, and insertLine() then passes no cursor.
    const QUuid batch = QUuid::createUuid();
    if (insertionIndex)
        m_cursors.insert(batch, *insertionIndex);
    for (const QString &path : accepted) {
        const QString key = importKey(path);
        // The ticket is known only once start() returns, so the books are filled after it. They
        // rely on the answer coming later: imported() drops an import whose ticket it does not
        // find.
        const QUuid ticket = m_importer->start(note->id(), path);
        // The id is kept beside the guarded pointer because the pointer turns null with the note,
        // while notices and recordRemoved() still need to know which note it was.
        Pending pending{note, note->id(), key, batch, {}};
        pending.started.start();
        m_pending.insert(ticket, pending);
        m_importing.insert(key, ticket);
    }
}

void NoteAttachmentImports::stageChanged(const QUuid &ticket, const QString &fileName, AttachmentImportStage stage)
{
    // While other imports are pending, a ticket outside the books is ignored, so a cancelled
    // import cannot put its file name over that of a running one.
    if (!m_appState || (!m_pending.isEmpty() && !m_pending.contains(ticket)))
        return;
    m_appState->updateAttachmentImportProgress([&](AttachmentImportProgress &progress) {
        progress.currentFileName = fileName;
        progress.stage = stage;
    });
}

void NoteAttachmentImports::imported(const QUuid &ticket, const QUuid &, const AttachmentDraft &draft)
{
    if (!m_pending.contains(ticket)) {
        dropImport(draft); // cancelled meanwhile
        return;
    }
    // A copy, because ended() takes the entry out of the hash.
    const Pending pending = m_pending.value(ticket);
    Note *note = pending.note;
    if (!note || !m_context) {
        // The note went away while its file was read.
        dropImport(draft);
        ended(ticket);
        return;
    }
    auto *attachment = new Attachment(draft.fileName, draft.fileExtension, draft.mimeType, draft.fileSize,
                                      draft.localPath, draft.type);
    // The record takes over the draft's id. The marker line in the text and the removal of the
    // copy use the same id, so a fresh one would break the link between them.
    attachment->setId(draft.id);
    attachment->setExtractedText(draft.extractedText);
    attachment->setImageDescription(draft.imageDescription);
    attachment->setCreatedAt(Date::fromDateTime(draft.createdAt));
    m_context->insert(attachment);
    note->appendToAttachments(attachment);
    // The record is already in the context and the note at this point, so a refused line means
    // undoing both and removing the copied file, before the notice is sent and the ticket closed.
    if (!insertLine(note, draft.id, pending.batch)) {
        // A locked note closed meanwhile: its text cannot take the line, so the file does not stay.
        qCInfo(lcAttachments) << "An attachment was dropped: its locked note was closed during the import";
        note->removeFromAttachments(attachment);
        m_context->remove(attachment);
        dropImport(draft);
        Q_EMIT fileLockedOut(pending.noteId, draft.fileName);
        ended(ticket);
        return;
    }
    StoreError error;
    if (!m_context->save(&error))
        qCWarning(lcAttachments) << "Saving an imported attachment failed";
    // Sent only for files that got their line. A file without text reports length 0, and the
    // duration runs from startBatch(), so it includes any time spent waiting.
    m_analytics.track(AnalyticsEvent::AttachmentImportCompleted,
                      {{QStringLiteral("attachment_type"), rawValue(draft.type)},
                       {QStringLiteral("file_extension"), draft.fileExtension.toLower()},
                       {QStringLiteral("file_size"), draft.fileSize},
                       {QStringLiteral("extracted_text_length"), draft.extractedText.value_or(QString()).size()},
                       {QStringLiteral("has_image_description"), draft.imageDescription.has_value()},
                       {QStringLiteral("import_duration_ms"), pending.started.elapsed()}});
    if (const std::optional<QString> reason = unreadReason(draft))
        Q_EMIT attachedWithoutText(pending.noteId, UnreadFile{draft.fileName, *reason});
    ended(ticket);
}

void NoteAttachmentImports::failed(const QUuid &ticket, const QUuid &noteId, const QString &fileName,
                                   const QString &message, const std::optional<AttachmentScreening::Refusal> &refusal)
{
    // Counted for every failure, also when the ticket has left the books; only the notices below
    // depend on the ticket.
    m_analytics.trackAttachmentImportFailed(QFileInfo(fileName).suffix().toLower(),
                                            refusal ? rawValue(refusal->reason) : QStringLiteral("extraction_failed"));
    // A cancelled import, or one of a note deleted meanwhile, has left the books and ends without a word.
    if (m_pending.contains(ticket)) {
        // Refused on the worker (a folder past the caps): told as the drop's own refusals are.
        if (refusal)
            Q_EMIT fileRefused(noteId, RefusedFile{fileName, *refusal});
        else
            Q_EMIT importFailed(noteId, FailedFile{fileName, message});
    }
    // Does nothing for a ticket that is no longer pending.
    ended(ticket);
}

// Size is asked first, so a file that was too large and also has a read error is told as too
// large.
std::optional<QString> NoteAttachmentImports::unreadReason(const AttachmentDraft &draft)
{
    if (draft.tooLargeToRead)
        return qtTrId("attachments.unread.tooLarge");
    if (draft.readError)
        return draft.readError->description();
    return std::nullopt;
}

void NoteAttachmentImports::dropImport(const AttachmentDraft &draft)
{
    m_importer->removeFiles(draft.id, draft.localPath);
}

// A deleted note takes no more files: its imports stop at once (their copies
// and index rows go with them) and its texts being read again are not stored.
void NoteAttachmentImports::recordRemoved(Record *record)
{
    // Comparing the addresses of the entity descriptions tells the record's type, and the
    // static_casts below depend on it. A removed attachment only loses its pending re-read.
    if (&record->entity() == &Attachment::entityDescription()) {
        m_backfills.remove(static_cast<Attachment *>(record)->id());
        return;
    }
    if (&record->entity() != &Note::entityDescription())
        return;
    const QUuid noteId = static_cast<Note *>(record)->id();
    // erase() returns the next entry, so the loop steps forward only when it keeps one. Entries
    // whose note pointer is already null are cleared out along the way.
    for (auto it = m_backfills.begin(); it != m_backfills.end();)
        it = !it.value() || it.value() == record ? m_backfills.erase(it) : std::next(it);
    // The tickets are collected first because ended() takes entries out of m_pending, which must
    // not happen while it is being walked.
    QList<QUuid> tickets;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->noteId == noteId)
            tickets << it.key();
    }
    for (const QUuid &ticket : std::as_const(tickets)) {
        m_importer->cancel(ticket);
        ended(ticket);
    }
    if (!tickets.isEmpty())
        qCInfo(lcAttachments) << tickets.size() << "imports were stopped: their note was deleted";
}

// The line goes into the text being edited: the draft of an open locked
// note (sealed again at once), else the content. False when a locked note
// is closed, so there is no text to put it in.
bool NoteAttachmentImports::insertLine(Note *note, const QUuid &attachmentId, const QUuid &batch)
{
    // Pending edits have to reach the note before rewrite() takes its text; the marker is then
    // placed in the newest version.
    if (beforeContentChange)
        beforeContentChange(note);
    const QString token = NoteBodyFormat::attachmentMarker(attachmentId);
    // None when the files were not dropped at a position; the batch then keeps no cursor, and each
    // line is placed without one.
    const std::optional<int> cursor =
        m_cursors.contains(batch) ? std::optional<int>(m_cursors.value(batch)) : std::nullopt;
    // Filled by withToken() during the rewrite with the end of the inserted block, in offsets of
    // the new text.
    int blockEnd = 0;
    const bool written =
        NoteEditedText::rewrite(*note, shownLock ? shownLock(note) : nullptr, [&](const QString &text) {
            return AttachmentTokenInsertion::withToken(text, token, cursor, &blockEnd);
        });
    if (!written)
        return false;
    // The batch's next file goes right below this one, however long the line it was dropped on.
    if (cursor)
        m_cursors[batch] = blockEnd;
    note->setUpdatedAt(Date::now());
    return true;
}

// The single way out for an import that was not cancelled by the user: imported(), failed() and
// recordRemoved() all end here. Taking the entry out makes a second call for the same ticket
// harmless to the count.
void NoteAttachmentImports::ended(const QUuid &ticket)
{
    const std::optional<Pending> pending =
        m_pending.contains(ticket) ? std::optional<Pending>(m_pending.take(ticket)) : std::nullopt;
    if (!pending)
        return;
    m_importing.remove(pending->key);
    // The insertion point must outlive this file as long as others of its drop are still running,
    // since they go below it.
    const bool batchRuns = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                       [&](const Pending &other) { return other.batch == pending->batch; });
    if (!batchRuns)
        m_cursors.remove(pending->batch);
    if (!m_appState)
        return;
    // Failed and refused files count as completed too, so the progress reaches its end. With a
    // single batch of 3, the first file to end gives completed 1 and activeCount 2.
    m_appState->updateAttachmentImportProgress([&](AttachmentImportProgress &progress) {
        progress.completed += 1;
        progress.activeCount = int(m_importing.size());
        if (m_importing.isEmpty())
            progress.currentFileName.clear();
    });
    // The finished batch stays on screen a moment at 100 %, unless another one starts.
    if (m_importing.isEmpty())
        QTimer::singleShot(FinishedProgressMs, this, &NoteAttachmentImports::clearProgressIfIdle);
}

void NoteAttachmentImports::clearProgressIfIdle()
{
    // Checked again because a new batch may have started during the delay, and its progress must
    // not be wiped.
    if (m_importing.isEmpty() && m_appState)
        m_appState->setAttachmentImportProgress(std::nullopt);
}

// Called on each change of the flag, so also when it goes back to false; the check below ends
// those calls.
void NoteAttachmentImports::cancelRequested()
{
    if (!m_appState || !m_appState->cancelAttachmentImportRequested())
        return;
    // Everything leaves the books before the importer hears of it: the
    // overlay goes at once and imports that answer later add nothing.
    const QList<QUuid> running = m_pending.keys();
    m_pending.clear();
    m_importing.clear();
    m_cursors.clear();
    m_appState->setAttachmentImportProgress(std::nullopt);
    m_appState->setCancelAttachmentImportRequested(false);
    // With nothing running, the progress and the flag have still been reset above, but no
    // cancellation is counted.
    if (running.isEmpty())
        return;
    m_analytics.trackAttachmentImportCancelled(int(running.size()));
    for (const QUuid &ticket : running)
        m_importer->cancel(ticket);
}

namespace {

// Kept in lower case, since backfillTexts() lowers an attachment's extension before looking it up:
// "PDF" matches "pdf".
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
        // A missing text and one of nothing but whitespace are treated alike; an attachment with
        // real text is not read again.
        if (!attachment->extractedText().value_or(QString()).trimmed().isEmpty()
            || !kBackfillExtensions.contains(attachment->fileExtension().toLower()))
            continue;
        const QString path = DocumentPath::resolve(attachment->localPath(), QStringLiteral("Attachments"),
                                                   m_importer->documentsFolder());
        // No path was found for the stored location, so there is no file to read.
        if (path.isEmpty())
            continue;
        // Entered before the read is asked for, because storeRereadText() drops a text whose
        // attachment is not listed here.
        m_backfills.insert(attachment->id(), note);
        m_importer->reread(attachment->id(), path);
    }
}

void NoteAttachmentImports::storeRereadText(const QUuid &attachmentId, const QString &text)
{
    // Taking the entry uses it up, so a repeated answer finds a null note and ends here. The same
    // holds for an attachment or note that recordRemoved() has struck off meanwhile.
    const QPointer<Note> note = m_backfills.take(attachmentId);
    if (!note || note->isDeleted() || !m_context)
        return;
    // The attachment is looked up again by id, since it may have left the note while its file was
    // being read.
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

// An attachment stays as long as its exact marker occurs anywhere in the content. The method
// changes records only and does not save, so the caller has to do that for the deletions and the
// follow-ups to take effect.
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
        m_context->remove(attachment);
        // The copy and the rows go once the caller's save has stored the deletion.
        DeletionFollowUp::of(m_context).whenStored({attachment},
                                                   [importer = QPointer<AttachmentImporter>(m_importer),
                                                    id = attachment->id(), path = attachment->localPath()] {
                                                       if (importer)
                                                           importer->removeFiles(id, path);
                                                   });
    }
    // The list is set only when something was dropped, so a note without orphans is left
    // untouched.
    if (kept.size() != attachments.size())
        note->setAttachments(kept);
}
