#pragma once

#include "editor/MainQueue.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AppState;
class ModelContext;
class Note;

// When the edits of an open note are saved: 3 s after the last change of
// its text or title, and at once when the note is left, its window closes or
// the application quits. A save stamps the note's change date (so the note
// list brings it to the top) and saves the model context. Edits made in the
// first 0.8 s after the editor appears (the editor's own first writes) are
// not user edits and schedule nothing. A note deleted elsewhere meanwhile is
// neither written nor saved. Main thread only.
class NoteAutosave : public QObject
{
    Q_OBJECT

public:
    static constexpr int SaveDelay = 3000; // ms after the last change
    static constexpr int ReadyDelay = 800; // ms after the editor appears

    NoteAutosave(Note *note, ModelContext *context, AppState *appState, MainQueue &queue = MainQueue::shared(),
                 QObject *parent = nullptr);

    Note *note() const { return m_note; }

    // The editor is on screen: edits count as user edits ReadyDelay ms from now.
    void editorDidAppear();
    bool isEditorReady() const { return m_isEditorReady; }

    // A change of the title; a blank title schedules nothing.
    void titleDidChange();
    // Saves SaveDelay ms from now, replacing an earlier schedule.
    void scheduleSave();
    // Saves what waits to be saved, now.
    void flushPendingSave();
    // Drops what waits to be saved, unsaved (the note is being deleted).
    void discardPendingSave();

    bool hasPendingSave() const { return m_hasPendingSave; }

Q_SIGNALS:
    // Right before a save stamps and saves the note: an open locked note's
    // draft is sealed into it here.
    void aboutToSave();
    void saved();

private:
    void contentDidChange();

    QPointer<Note> m_note;
    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    MainQueue &m_queue;
    QString m_lastContent;
    bool m_isEditorReady = false;
    bool m_hasPendingSave = false;
    MainQueue::Ticket m_saveTicket = 0;
    MainQueue::Ticket m_readyTicket = 0;
};
