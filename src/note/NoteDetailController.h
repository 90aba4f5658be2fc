#pragma once

#include "editor/MainQueue.h"
#include "platform/EmailDraftService.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class AnalyticsService;
class AppState;
class LocalAttachmentIndex;
class ModelContext;
class Note;
class NoteAutosave;
class NoteLockController;
class NoteLockService;
class NoteWorkRegistry;

// The state and operations of the screen of one note, apart from its editor
// and lock: what opening and saving do to the note (duplicate markers, task
// records, orphan attachments), deleting it, sharing it, moving it to a
// folder, maximising, the new-note actions and the copied notice. The screen's
// widgets only show this state and call these operations. Work that outlives
// the screen (minutes, imports) runs in the application's NoteWorkRegistry,
// to which the controller links its note while it lives. Main thread only.
class NoteDetailController : public QObject
{
    Q_OBJECT

public:
    static constexpr int CopiedNoticeDuration = 2000;  // ms
    static constexpr int TranscriptionFlagDelay = 150; // ms

    NoteDetailController(Note *note, ModelContext *context, AppState *appState, NoteAutosave *autosave,
                         NoteLockController *lock, NoteWorkRegistry *work, MainQueue &queue = MainQueue::shared(),
                         QObject *parent = nullptr);
    ~NoteDetailController() override;

    Note *note() const { return m_note; }
    AppState *appState() const { return m_appState; }
    ModelContext *context() const { return m_context; }

    // The editor came on screen: repeated file markers go and, for a note
    // that is not locked, the task records follow its lines. Nothing is saved.
    void editorDidAppear();
    // Right before a save: task records and orphan attachments of a note
    // that is not locked follow its lines.
    void prepareSave();

    // Not locked, or locked and open in this run.
    bool isReadable() const;
    // The text as edited: an open locked note's draft, else its content.
    QString currentContent() const;
    // "# " + title + "\n\n" + the body of currentContent().
    QString shareText() const;
    QString exportFileName() const;
    // Writes the share text to path in UTF-8, whole or not at all; a failure
    // is reported to analytics without file paths and its reason, in the
    // interface's language, goes to *reason.
    bool exportTo(const QString &path, QString *reason = nullptr);
    // The e-mail draft of the note: recipients and files (images first, then
    // attached files, each once) come from its body.
    EmailDraft emailDraft() const;

    // A copy reached the clipboard: the copied notice shows for 2 s.
    void noteCopied();
    bool showsCopiedNotice() const { return m_showsCopiedNotice; }

    // Deletes the note (a pending edit is dropped) and saves; its attachment
    // files and their index rows go once the store holds the deletion. Leaves
    // the maximised mode and the selection.
    void deleteNote();

    void moveToFolder(const std::optional<QUuid> &folderId);
    void toggleMaximized();
    // A new note in the sidebar's folder, selected.
    Note *createNote();
    // The same, then the assistant is asked to record into it.
    Note *createNoteForTranscription();

    // Writes the editor's pending edits into the note; the screen sets it.
    std::function<void()> flushEdits;

    // The summarize button: minutes of the note at its top.
    static constexpr int SummarizeFadeDelay = 9000; // ms
    // Whether minutes of this note are being written (also when started by an earlier screen).
    bool isGeneratingSummary() const;
    // Whether the button can start minutes now (not running, note readable).
    bool canSummarize() const;
    void startMeetingMinutes();
    // Emits summaryFailed for minutes of the note that failed and were not
    // shown yet (also those that failed while no screen showed the note).
    void reportSummaryFailure();
    // The summarize button appeared: it fades 9 s later unless minutes run then.
    void summarizeButtonShown();
    double summarizeButtonOpacity() const { return m_summarizeOpacity; }

    // Seams for tests.
    void setAnalytics(AnalyticsService *analytics) { m_analytics = analytics; }
    void setAttachmentIndex(LocalAttachmentIndex *index) { m_index = index; }
    void setLockService(NoteLockService *lock) { m_lockService = lock; }

Q_SIGNALS:
    void copiedNoticeChanged(bool shown);
    void summaryStateChanged();
    void summaryFailed(const QString &message);

private:
    QPointer<Note> m_note;
    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    QPointer<NoteAutosave> m_autosave;
    QPointer<NoteLockController> m_lock;
    QPointer<NoteWorkRegistry> m_work;
    MainQueue &m_queue;
    AnalyticsService *m_analytics = nullptr;
    LocalAttachmentIndex *m_index = nullptr;
    NoteLockService *m_lockService = nullptr;
    bool m_showsCopiedNotice = false;
    double m_summarizeOpacity = 1.0;
};
