#pragma once

#include <QObject>
#include <QPointer>

class AnalyticsService;
class AppState;
class LocalAttachmentIndex;
class ModelContext;
class Note;
class NoteLockService;

// Deletes a note the assistant asked to delete, once the user confirmed:
// every reference the app state holds and, for a locked note, the lock's
// key, draft and keychain item; once the caller's save has stored the
// deletion, its attachment files (only inside "Attachments/") and their rows
// in the attachment index (in the background). A locked note that is not
// open is left alone. The caller saves. Main thread.
class AssistantNoteDeletion : public QObject
{
    Q_OBJECT

public:
    AssistantNoteDeletion(ModelContext *context, AppState *appState, NoteLockService &lock, LocalAttachmentIndex &index,
                          AnalyticsService *analytics, QObject *parent = nullptr);

    // False when the note was skipped (a locked note that is not open).
    bool deleteNote(Note *note);

Q_SIGNALS:
    // The index rows of one deleted note are gone.
    void indexRowsRemoved();

private:
    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    NoteLockService &m_lock;
    LocalAttachmentIndex &m_index;
    AnalyticsService *m_analytics;
};
