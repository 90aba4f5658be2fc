/*
 * Carries out the operations of one open note on the note itself, its lock, its autosave and the
 * application state. Sharing, export and e-mail read the text through currentContent(), which
 * picks the lock's draft or the note's content. Minutes run in the registry, whose signals are
 * filtered by note id and passed on as summary signals. The note, context, application state, lock
 * and registry are held as QPointers, which turn null when the object is destroyed, so methods
 * test them first.
 */
#include "NoteDetailController.h"

#include "AttachmentMarkerCleanup.h"
#include "ErrorReportText.h"
#include "MarkdownSharing.h"
#include "MeetingMinutes.h"
#include "NoteAttachmentImports.h"
#include "NoteAutosave.h"
#include "NoteLockController.h"
#include "NoteLockService.h"
#include "NoteWorkRegistry.h"
#include "attachments/LocalAttachmentIndex.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "note/NoteDeletion.h"
#include "platform/WholeFile.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "tasks/NoteTaskSync.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// Returns the ids in text order, repeats included. With the prefix "{{img:" the pattern captures
// everything up to the next "}" and needs "}}" there; a capture that is no UUID parses to a null
// id and is dropped.
QList<QUuid> markerIds(const QString &text, const QString &prefix)
{
    const QRegularExpression pattern(QRegularExpression::escape(prefix) + QStringLiteral("([^}]*)\\}\\}"));
    QList<QUuid> ids;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
        const QUuid id = QUuid::fromString(match.captured(1));
        if (!id.isNull())
            ids.append(id);
    }
    return ids;
}

// Collects existing files once each, by their cleaned path.
class FileCollector
{
public:
    void offer(const QUrl &url)
    {
        if (!url.isLocalFile())
            return;
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isFile())
            return;
        // "/a/./b.png" and "/a/b.png" share the key "/a/b.png", so the second is skipped and the
        // first keeps the spelling it was offered with. cleanPath() works on the text alone: a
        // link and its target count as two files.
        const QString key = QDir::cleanPath(path);
        if (m_taken.contains(key))
            return;
        m_taken.insert(key);
        m_files.append(path);
    }
    QStringList files() const { return m_files; }

private:
    QSet<QString> m_taken;
    QStringList m_files;
};

template<class Record> Record *recordWithId(const QList<Record *> &records, const QUuid &id)
{
    for (Record *record : records) {
        if (record->id() == id)
            return record;
    }
    return nullptr;
}

} // namespace

NoteDetailController::NoteDetailController(Note *note, ModelContext *context, AppState *appState,
                                           NoteAutosave *autosave, NoteLockController *lock, NoteWorkRegistry *work,
                                           MainQueue &queue, QObject *parent)
    : QObject(parent), m_note(note), m_context(context), m_appState(appState), m_autosave(autosave), m_lock(lock),
      m_work(work), m_queue(queue)
{
    if (!m_work)
        return;
    m_work->linkScreen(note, this,
                       {[this] {
                            // Tested on each call, because the screen can assign flushEdits only
                            // after this constructor has run.
                            if (flushEdits)
                                flushEdits();
                        },
                        [this] { return m_lock.data(); }});
    // The id is captured by value, so the signals can still be matched after m_note has turned
    // null.
    const QUuid noteId = note ? note->id() : QUuid();
    connect(m_work, &NoteWorkRegistry::minutesStateChanged, this, [this, noteId](const QUuid &changed) {
        if (changed == noteId)
            Q_EMIT summaryStateChanged();
    });
    connect(m_work, &NoteWorkRegistry::minutesFailed, this, [this, noteId](const QUuid &failed) {
        if (failed == noteId)
            reportSummaryFailure();
    });
}

NoteDetailController::~NoteDetailController()
{
    // The registry holds callbacks that capture this object, so they have to go before it does.
    if (m_work)
        m_work->unlinkScreen(this);
}

void NoteDetailController::reportSummaryFailure()
{
    if (!m_work || !m_note)
        return;
    const std::optional<QString> message = m_work->takeMinutesFailure(m_note->id());
    if (!message)
        return;
    // The button may have faded by now; it is back at full opacity before the failure is
    // announced.
    m_summarizeOpacity = 1.0;
    Q_EMIT summaryStateChanged();
    Q_EMIT summaryFailed(*message);
}

bool NoteDetailController::isGeneratingSummary() const
{
    return m_work && m_work->minutes()->isGenerating(m_note);
}

bool NoteDetailController::canSummarize() const
{
    return m_work && !isGeneratingSummary() && isReadable();
}

void NoteDetailController::startMeetingMinutes()
{
    // Checked here too, so a call that comes while minutes run or the note is shut does nothing.
    if (!canSummarize())
        return;
    m_summarizeOpacity = 1.0;
    m_work->minutes()->start(m_note);
}

void NoteDetailController::summarizeButtonShown()
{
    m_summarizeOpacity = 1.0;
    Q_EMIT summaryStateChanged();
    m_queue.schedule(SummarizeFadeDelay, this, [this] {
        // Read when the timer fires, not when it is set: minutes started within the 9 s, or a
        // button switched off meanwhile, leave the opacity as it is.
        if (isGeneratingSummary() || !m_appState || !m_appState->showSummarizeButton())
            return;
        m_summarizeOpacity = 0.0;
        Q_EMIT summaryStateChanged();
    });
}

void NoteDetailController::editorDidAppear()
{
    if (!m_note)
        return;
    const Note &note = *m_note;
    const auto keyFor = [&note](const QString &marker) { return AttachmentMarkerCleanup::attachmentKey(note, marker); };
    // A locked note is edited through its lock's draft, so the cleanup replaces the draft, leaves
    // content() alone and skips the task records.
    if (m_note->isLocked()) {
        if (m_lock) {
            const QString draft = m_lock->draft();
            const QString cleaned = AttachmentMarkerCleanup::removeDuplicates(draft, keyFor);
            if (cleaned != draft)
                m_lock->replaceDraft(cleaned);
        }
        return;
    }
    const QString content = m_note->content();
    const QString cleaned = AttachmentMarkerCleanup::removeDuplicates(content, keyFor);
    if (cleaned != content)
        m_note->setContent(cleaned);
    // Comes after the cleanup, so the task records follow the text that stays.
    if (m_context)
        NoteTaskSync::sync(*m_note, *m_context);
}

void NoteDetailController::prepareSave()
{
    if (!m_note || m_note->isLocked() || !m_context)
        return;
    // Both steps work on the note itself: edits still held by the editor must be written into it
    // first, or tasks and attachments are matched against old text.
    NoteTaskSync::sync(*m_note, *m_context);
    if (m_work)
        m_work->imports()->removeOrphans(m_note);
}

bool NoteDetailController::isReadable() const
{
    return m_note && (!m_note->isLocked() || (m_lock && m_lock->state() == NoteLockController::State::Open));
}

QString NoteDetailController::currentContent() const
{
    if (!m_note)
        return QString();
    // Without a lock controller a locked note gives an empty text; it does not fall back to
    // content().
    if (m_note->isLocked())
        return m_lock ? m_lock->draft() : QString();
    return m_note->content();
}

QString NoteDetailController::shareText() const
{
    return m_note ? MarkdownSharing::shareText(m_note->title(), currentContent()) : QString();
}

QString NoteDetailController::exportFileName() const
{
    return MarkdownSharing::exportFileName(m_note ? m_note->title() : QString());
}

bool NoteDetailController::exportTo(const QString &path, QString *reason)
{
    WholeFile file(path);
    const QByteArray bytes = shareText().toUtf8();
    // The chain stops at the first step that fails, so commit() runs only once all bytes were
    // taken: 90 of 100 bytes written counts as a failure.
    const bool written = file.open() && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        AnalyticsService &analytics = m_analytics ? *m_analytics : AnalyticsService::shared();
        analytics.trackError(QStringLiteral("markdown_export"), errorReportText(file.reason()),
                             QStringLiteral("NoteDetailView.exportMarkdownFile"));
        if (reason)
            *reason = file.reason();
    }
    return written;
}

EmailDraft NoteDetailController::emailDraft() const
{
    EmailDraft draft;
    if (!m_note)
        return draft;
    const QString body = MarkdownSharing::bodyOf(currentContent());
    draft.subject = m_note->title();
    draft.addresses = MarkdownSharing::extractEmailAddresses(body);
    draft.body = MarkdownSharing::markdownToPlainText(body);
    // One collector serves both loops, so a file named by an image and an attachment is listed
    // once, at the image's place. Markers whose record the note no longer has are skipped.
    FileCollector files;
    const QList<NoteImage *> images = m_note->images();
    for (const QUuid &id : markerIds(body, QStringLiteral("{{img:"))) {
        if (NoteImage *image = recordWithId(images, id))
            files.offer(image->fileURL());
    }
    const QList<Attachment *> attachments = m_note->attachments();
    for (const QUuid &id : markerIds(body, QStringLiteral("{{attachment:"))) {
        if (Attachment *attachment = recordWithId(attachments, id))
            files.offer(attachment->fileURL());
    }
    draft.files = files.files();
    // Built last, from the fields filled above; the link carries recipients, subject and body, not
    // the files.
    draft.mailtoLink = QUrl(MarkdownSharing::mailtoLink(draft.addresses, draft.subject, draft.body));
    return draft;
}

void NoteDetailController::noteCopied()
{
    m_showsCopiedNotice = true;
    Q_EMIT copiedNoticeChanged(true);
    // Each copy hides the notice 2 s after it; an earlier hide is not moved.
    m_queue.schedule(CopiedNoticeDuration, this, [this] {
        // With copies at 0 s and 1.5 s the notice goes at 2 s, and the second timer reports it
        // hidden again at 3.5 s.
        m_showsCopiedNotice = false;
        Q_EMIT copiedNoticeChanged(false);
    });
}

void NoteDetailController::deleteNote()
{
    if (!m_note || !m_context)
        return;
    // Copied first: the later steps need the id when the note may already be gone.
    const QUuid noteId = m_note->id();
    // Dropped before the removal, so the timer cannot stamp and save a note that is being deleted.
    if (m_autosave)
        m_autosave->discardPendingSave();
    // A locked note that was open leaves no key or draft behind (its keychain item goes with the deletion).
    if (m_note->isLocked())
        (m_lockService ? *m_lockService : NoteLockService::shared()).closeDeletedNote(noteId);
    // The window lets go of this screen at once and deletes it once this call has returned.
    NoteDeletion::removeNote(m_note, *m_context, m_index ? *m_index : LocalAttachmentIndex::shared());
    // Refused, the deletion stays pending and is tried again; the files wait for it.
    m_context->save();
    (m_analytics ? *m_analytics : AnalyticsService::shared()).trackNoteDeleted(noteId);
    if (!m_appState)
        return;
    if (m_appState->isNoteMaximized())
        m_appState->setIsNoteMaximized(false);
    // Another note's selection stays. When selectedNote() is already null, the remembered id tells
    // whether this note was the selected one.
    if (Note *selected = m_appState->selectedNote(); selected && selected->id() == noteId)
        m_appState->setSelectedNote(nullptr);
    else if (!selected && m_appState->selectedNoteId() == noteId)
        m_appState->setSelectedNote(nullptr);
}

void NoteDetailController::moveToFolder(const std::optional<QUuid> &folderId)
{
    if (!m_note)
        return;
    // An empty folderId takes the note out of its folder. The move is saved right here, without
    // the autosave delay.
    m_note->setFolderId(folderId);
    m_note->setUpdatedAt(Date::now());
    if (m_context)
        m_context->save();
}

void NoteDetailController::toggleMaximized()
{
    if (m_appState)
        m_appState->setIsNoteMaximized(!m_appState->isNoteMaximized());
}

Note *NoteDetailController::createNote()
{
    if (!m_context || !m_appState)
        return nullptr;
    const AppState::SidebarItem selection = m_appState->sidebarSelection();
    // A sidebar selection that is not a folder gives a note without one.
    const std::optional<QUuid> folderId =
        selection.isFolder() ? std::optional<QUuid>(selection.folderId()) : std::nullopt;
    auto *note = new Note(qtTrId("note.new"), QString(), folderId);
    m_context->insert(note);
    m_context->save();
    // Last: selecting the new note closes this screen and its controller.
    m_appState->setSelectedNote(note);
    return note;
}

Note *NoteDetailController::createNoteForTranscription()
{
    // createNote() ends by selecting the new note, which closes this controller, so what is needed
    // afterwards is held in locals and no member is read again.
    const QPointer<AppState> appState = m_appState;
    MainQueue &queue = m_queue;
    Note *note = createNote();
    if (note && appState) {
        // The receiver is the application state, not this controller, so the timer does not depend
        // on the screen that started it.
        queue.schedule(TranscriptionFlagDelay, appState, [appState] {
            if (appState)
                appState->setPendingAutoTranscription(true);
        });
    }
    return note;
}
