#pragma once

#include "attachments/AttachmentDraft.h"
#include "attachments/AttachmentScreening.h"
#include "attachments/ExtractionError.h"
#include "shell/AttachmentImportProgress.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class AnalyticsService;
class AppState;
class Attachment;
class AttachmentImporter;
class ModelContext;
class Note;
class NoteLockController;
class Record;

// The attachment imports of every note screen, kept by NoteWorkRegistry as
// long as the application runs, so an import goes on when its screen goes:
// skips files already importing or already attached, screens the rest,
// starts one import per accepted file, keeps the progress in AppState,
// cancels everything when AppState asks, and, as each import ends, makes the
// record, adds it to the note it was started for and puts its line where the
// files were dropped (in the draft of an open locked note, sealed with it),
// the files of one drop one below the other in the order they end. Imports
// whose note is gone or closed meanwhile leave no copy and no index rows; a
// closed locked note's files are named (fileLockedOut). Folders are screened
// by name only; one past the caps is refused by its import (fileRefused).
// Also keeps a note's attachments in step with its text: missing texts are
// read again, orphans removed. Main thread only.
class NoteAttachmentImports : public QObject
{
    Q_OBJECT

public:
    NoteAttachmentImports(ModelContext *context, AppState *appState, AttachmentImporter *importer,
                          QObject *parent = nullptr);
    NoteAttachmentImports(ModelContext *context, AppState *appState, AttachmentImporter *importer,
                          AnalyticsService &analytics, QObject *parent = nullptr);

    // Called before a note's content changes, so pending edits are written first.
    std::function<void(Note *)> beforeContentChange;
    // The lock controller of the screen that shows note open, if any: a
    // locked note's new line goes into the draft that screen edits.
    std::function<NoteLockController *(Note *)> shownLock;

    // A file refused before its import: its name as shown, and why.
    struct RefusedFile
    {
        QString fileName;
        AttachmentScreening::Refusal refusal;
    };

    // A file's name as shown, and why something could not be done with it,
    // in the interface's language.
    struct FileReason
    {
        QString fileName;
        QString reason;
    };
    // A file attached without its text, and why its text could not be read.
    using UnreadFile = FileReason;
    // A file that could not be attached (its copy into the note's files failed), and why.
    using FailedFile = FileReason;

    // What the imports of a note have to tell on its screen.
    struct Notices
    {
        QList<UnreadFile> unreadFiles;   // attached without their text
        QList<RefusedFile> refusedFiles; // refused once their import had started
        QStringList lockedOutFiles;      // not attached: the locked note was closed before they were in
        QList<FailedFile> failedFiles;   // not attached: they could not be copied
    };

    // Paths are taken as platform/LocalFileName carries them, so that a name
    // that is not valid UTF-8 still leads to its file.

    // The key that tells two picks of the same unchanged file:
    // "<path>|<size>|<modification time in seconds since 1970>".
    static QString importKey(const QString &path);
    // The attachment of note that is the file at path (same name and size;
    // for a folder, which becomes a file of another size, the same name).
    static Attachment *existingAttachment(const Note &note, const QString &path);

    // Starts importing the files into note, skipping repeats, files whose
    // import runs and files the note has already; their lines go in at
    // insertionIndex (a UTF-16 offset into the note's text, moved to the end
    // of its line; none: the end of the body). Returns the files refused at
    // once; a folder past the caps is refused later, by fileRefused.
    QList<RefusedFile> importFiles(Note *note, const QStringList &paths, std::optional<int> insertionIndex);
    // What to tell of refused files: one paragraph for each kind of refusal
    // (a lone file named, several counted).
    static QString refusalMessage(const QList<RefusedFile> &refused);
    // Why an imported file came without its text; none when its text was read
    // or it holds none.
    static std::optional<QString> unreadReason(const AttachmentDraft &draft);
    int runningCount() const { return int(m_pending.size()); }

    // How long the finished progress stays on screen.
    static constexpr int FinishedProgressMs = 250;

    // Reads again the documents of note whose text is missing or blank; the
    // text found is stored and indexed unless the attachment is gone by then.
    void backfillTexts(Note *note);
    // Deletes the attachments of note whose line is no longer in its content;
    // their copies and index rows go once the caller's save has stored that.
    // Not for locked notes: their content is sealed.
    void removeOrphans(Note *note);

Q_SIGNALS:
    // A file could not be attached after its import started: its copy
    // failed (no room, no permission, unreadable). Not for files refused by
    // their import (fileRefused) nor for imports cancelled or of a deleted note.
    void importFailed(const QUuid &noteId, const NoteAttachmentImports::FailedFile &file);
    // A file was attached to the note without its text: it is too large to
    // read, or its reader failed (reason says which, in the interface's language).
    void attachedWithoutText(const QUuid &noteId, const NoteAttachmentImports::UnreadFile &file);
    // A file was refused once its import had started (a folder that holds more than can be attached).
    void fileRefused(const QUuid &noteId, const NoteAttachmentImports::RefusedFile &file);
    // A file was not attached: its locked note was closed before the import ended, so its line had no place.
    void fileLockedOut(const QUuid &noteId, const QString &fileName);

private:
    struct Pending
    {
        QPointer<Note> note;
        QUuid noteId;
        QString key;
        QUuid batch;
        QElapsedTimer started;
    };

    QList<RefusedFile> screened(const QStringList &paths, QStringList *accepted);
    void startBatch(Note *note, const QStringList &accepted, std::optional<int> insertionIndex);
    void stageChanged(const QUuid &ticket, const QString &fileName, AttachmentImportStage stage);
    void imported(const QUuid &ticket, const QUuid &noteId, const AttachmentDraft &draft);
    void failed(const QUuid &ticket, const QUuid &noteId, const QString &fileName, const QString &message,
                const std::optional<AttachmentScreening::Refusal> &refusal);
    void dropImport(const AttachmentDraft &draft);
    void recordRemoved(Record *record);
    void ended(const QUuid &ticket);
    void clearProgressIfIdle();
    void storeRereadText(const QUuid &attachmentId, const QString &text);
    void cancelRequested();
    bool insertLine(Note *note, const QUuid &attachmentId, const QUuid &batch);

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    AttachmentImporter *m_importer;
    AnalyticsService &m_analytics;
    QHash<QUuid, Pending> m_pending;          // by ticket
    QHash<QString, QUuid> m_importing;        // import key → ticket
    QHash<QUuid, int> m_cursors;              // batch → where its next line goes
    QHash<QUuid, QPointer<Note>> m_backfills; // attachment → its note
};
