#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ModelContext;
class Note;
class NoteAutosave;
class NoteLockService;
class NoteTask;

// The note screen's side of the note lock, for one shown note: which body and
// lock control the screen shows, the draft an open locked note is edited
// through (its content stays empty), sealing that draft whenever the autosave
// saves, and the lock options. The screen follows stateChanged(). Main thread
// only.
class NoteLockController : public QObject
{
    Q_OBJECT

public:
    // Not locked, locked and open, locked and closed.
    enum class State { Unlocked, Open, Closed };

    NoteLockController(Note *note, ModelContext *context, NoteAutosave *autosave, NoteLockService &lock,
                       QObject *parent = nullptr);

    Note *note() const { return m_note; }
    NoteLockService &lock() const { return m_lock; }
    State state() const;
    // Whether the editor shows the note (not locked, or locked and open).
    bool showsEditor() const { return state() != State::Closed; }

    // The text the editor works on while the note is locked and open.
    QString draft() const { return m_draft; }
    // An edit of the draft; schedules a save like an edit of the content.
    void setDraft(const QString &text);
    // Replaces the draft of an open note from outside the editor (the editor follows draftReplaced()).
    void replaceDraft(const QString &text);
    // Seals the draft into the note now.
    void sealNow() { sealDraft(); }

    // The setup sheet locked the note: its task records go, the context is saved.
    void handleLocked();
    // The lock options.
    void relockNow();
    void removeProtection();

Q_SIGNALS:
    // The state changed; the screen rebuilds its body and lock control.
    void stateChanged();
    // The draft was replaced from the lock (opened, locked, changed by the assistant), not by the editor.
    void draftReplaced();

private:
    void followLock(const QUuid &noteId);
    // A draft changed in the lock from outside this screen (the assistant).
    void followDraft(const QUuid &noteId);
    void sealDraft();
    void flush();

    QPointer<Note> m_note;
    QPointer<ModelContext> m_context;
    QPointer<NoteAutosave> m_autosave;
    NoteLockService &m_lock;
    QString m_draft;
    State m_lastState;
};
