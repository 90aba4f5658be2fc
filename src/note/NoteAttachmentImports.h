#pragma once

#include "attachments/AttachmentDraft.h"
#include "attachments/ExtractionError.h"
#include "shell/AttachmentImportProgress.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <functional>

class AnalyticsService;
class AppState;
class AttachmentImporter;
class ModelContext;
class Note;

// The attachment imports that note screens start: screens the files, starts
// one import per accepted file, keeps the progress in AppState, cancels
// everything when AppState asks, and, as each import ends, makes the record,
// adds it to the note it was started for and puts its line after the body
// line where the files were dropped. Imports whose note is gone meanwhile
// leave no copy and no index rows. Also keeps a note's attachments in step
// with its text: missing texts are read again, orphans removed. Main thread only.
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

    // Starts importing the accepted files into note, their lines after body
    // line afterLine (the end of the body when out of range). Returns the
    // names of the refused files.
    QStringList importFiles(Note *note, const QStringList &paths, int afterLine);
    int runningCount() const { return int(m_pending.size()); }

    // Reads again the documents of note whose text is missing or blank; the
    // text found is stored and indexed unless the attachment is gone by then.
    void backfillTexts(Note *note);
    // Deletes the attachments of note whose line is no longer in its content,
    // with their copies and index rows. Not for locked notes: their content
    // is sealed.
    void removeOrphans(Note *note);

Q_SIGNALS:
    // One import failed after it was started (the copy or the read failed).
    void importFailed(const QString &fileName, const QString &message);

private:
    struct Pending
    {
        QPointer<Note> note;
        QUuid noteId;
        int afterLine = -1;
        QElapsedTimer started;
        bool cancelling = false;
    };

    void stageChanged(const QUuid &ticket, const QString &fileName, AttachmentImportStage stage);
    void imported(const QUuid &ticket, const QUuid &noteId, const AttachmentDraft &draft);
    void ended(const QUuid &ticket);
    void storeRereadText(const QUuid &attachmentId, const QString &text);
    void cancelRequested();
    void insertLine(Note *note, const QUuid &attachmentId, int afterLine);

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    AttachmentImporter *m_importer;
    AnalyticsService &m_analytics;
    QHash<QUuid, Pending> m_pending;
    QHash<QUuid, QPointer<Note>> m_backfills; // attachment → its note
};
