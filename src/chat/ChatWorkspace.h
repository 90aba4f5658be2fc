#pragma once

#include "platform/store/Date.h"
#include "transcription/ConversationTurn.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

class AppSettings;
class AppState;
class Folder;
class ModelContext;
class Note;
class NoteLockService;

// What the assistant sees of the application: the store's notes and folders
// (in the store's order) and their text as the note lock lets it be read, the
// app-wide selection, the note the panel was opened with and its scope, and
// the clock. Every assistant operation reads the models through it, on the
// main thread, at the moment it runs.
class ChatWorkspace
{
public:
    enum class Scope { ActiveNote, ActiveFolder };
    using Clock = std::function<QDateTime()>;
    // The turns of the recording in progress; none while nothing records.
    using LiveTranscript = std::function<std::optional<QList<ConversationTurn>>()>;

    ChatWorkspace(ModelContext *context, AppState *appState);

    ModelContext *context() const { return m_context; }
    AppState *appState() const { return m_appState; }

    QList<Note *> notes() const;
    QList<Folder *> folders() const;
    // The first settings record, if any.
    AppSettings *settings() const;

    // The note lock; the shared one unless another is put in place (tests).
    NoteLockService &noteLock() const { return *m_lock; }
    void setNoteLock(NoteLockService &lock) { m_lock = &lock; }
    // A locked note that is not open in this run: it has no text to read and takes no change.
    bool isSealed(const Note *note) const;
    // A note's text: its content, or the draft of a locked note open in this run; none when sealed
    // (NoteEditedText's rule, through this workspace's lock).
    std::optional<QString> noteText(const Note *note) const;
    // Writes a note's whole text: its content, or the draft of an open locked note, sealed at once
    // (the content stays empty, the note screen shows the new draft); false, changing nothing, when
    // sealed. The caller stamps and saves the note.
    bool setNoteText(Note *note, const QString &text) const;

    Note *panelNote() const;
    void setPanelNote(Note *note);
    Scope scope() const { return m_scope; }
    void setScope(Scope scope) { m_scope = scope; }
    // The panel works on a folder: its scope says so, or it has no note.
    bool isFolderMode() const;

    // The selected note, else the panel's note.
    Note *activeNote() const;
    // The folder selected in the sidebar, as stored, whether or not it still exists.
    std::optional<QUuid> sidebarFolderId() const;
    bool isTasksView() const;
    // The panel note's folder, else the sidebar's folder.
    std::optional<QUuid> scopeFolderId() const;

    // The recording in progress, whichever note it is for; none without one.
    std::optional<QList<ConversationTurn>> liveTranscript() const;
    void setLiveTranscript(LiveTranscript source) { m_liveTranscript = std::move(source); }

    QDateTime now() const { return m_clock(); }
    Date nowDate() const { return Date::fromDateTime(m_clock()); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Saves the context; a failed save stays pending for the next one.
    void save() const;

private:
    ModelContext *m_context;
    AppState *m_appState;
    NoteLockService *m_lock;
    QPointer<Note> m_panelNote;
    Scope m_scope = Scope::ActiveNote;
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
    LiveTranscript m_liveTranscript;
};
