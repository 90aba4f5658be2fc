#pragma once

#include "AttachmentText.h"
#include "ToolArguments.h"
#include "ToolOutcome.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class ChatWorkspace;
class EmailDraftOpener;
class Note;
class ParsedTask;

// Carries out one tool call of the assistant, in the text chat and in voice
// mode alike: changes notes, tasks, folders and the selection through the
// store's own operations (never a path, command or query taken from the
// arguments) and appends at most one result line for the model. A locked note
// open in this run is read and changed through its draft, sealed at once, and
// the lines about it name the note but never repeat its text (conversations
// are stored as they are, unlocked); a sealed one (locked and not open) refuses
// every change with a line that says so, also when a task asked for by name may
// be in it. Deleting a note only asks the user: the note waits in
// pendingDeletion() until the panel's confirmation carries it out or drops it.
// Main thread only.
class ToolExecutor : public QObject
{
    Q_OBJECT

public:
    ToolExecutor(ChatWorkspace &workspace, EmailDraftOpener &email, QObject *parent = nullptr);

    // The tools that only read, whose results the model needs before it goes on.
    static bool isInformationTool(const QString &name);

    // Appends the call's result line, if any, and tells what the call came to.
    ToolOutcome execute(const QString &name, const ToolArgumentMap &arguments, QStringList &results);

    // The line of create_email_draft and what the call came to.
    struct DraftResult
    {
        QString line;
        ToolOutcome outcome;
    };
    // create_email_draft: its result once the draft is handed over, opened or could not be opened.
    QFuture<DraftResult> createEmailDraft(const ToolArgumentMap &arguments);

    QList<Note *> pendingDeletion() const;
    // The pending notes, leaving none pending.
    QList<Note *> takePendingDeletion();
    // Drops the pending notes; the panel's confirmation deletes them through takePendingDeletion().
    void cancelDeletion();

Q_SIGNALS:
    // A note waits for the user's confirmation of its deletion.
    void deletionConfirmationRequested();

private:
    using Tool = ToolOutcome (ToolExecutor::*)(const ToolArgumentMap &, QStringList &);
    struct FoundTask;

    ToolOutcome markTaskComplete(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome markTaskIncomplete(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome switchTask(const ToolArgumentMap &arguments, QStringList &results, bool done);
    ToolOutcome updateTaskPriority(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome updateTaskDueDate(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome createTask(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome deleteTask(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome appendToNote(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome updateNoteTitle(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome replaceNoteContent(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome findAndReplace(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome createNote(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome createFolder(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome moveNoteToFolder(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome renameFolder(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome openNote(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome listFolders(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome openFolder(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome deleteNote(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome readNote(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome replaceOtherNoteContent(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome listNotes(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome searchNotes(const ToolArgumentMap &arguments, QStringList &results);
    ToolOutcome listTasks(const ToolArgumentMap &arguments, QStringList &results);

    // The active note's task named title, else the first such task of the
    // notes, newest first.
    std::optional<FoundTask> findTask(const std::optional<QString> &title) const;
    // Writes a new body into the active note, keeping its transcripts.
    // The active note's body replaced (its transcripts stay); see writeContent.
    void setBody(const QString &body, QStringList *results = nullptr);
    // Writes a note's whole text, keeping the markers of its attached files, and saves.
    void writeContent(Note *note, const QString &content, QStringList *results);
    // True, with a result line saying the note is locked, when the note is sealed.
    bool refusesSealed(const Note *note, QStringList &results) const;
    // Why a tool that changes the active note stops before it: no active note (Nothing) or a sealed one
    // (Refused, with its line); none when the tool may go on.
    std::optional<ToolOutcome> stopsAtActiveNote(QStringList &results) const;
    // The same for the active note, outside the Tasks view (where tasks are looked for in every note).
    bool refusesSealedActiveNote(QStringList &results) const;
    // A task asked for by name was not found in the notes that can be read: refused with a line naming the
    // sealed notes it may be in, when there are any; otherwise no line, as for any task not found.
    ToolOutcome taskNotFoundBeyondSealed(QStringList &results) const;
    // The line of key with its values, or, about a locked note, the line of lockedKey with only the note's
    // title: what a tool wrote into a locked note is not repeated where conversations are stored.
    static QString lineAbout(const Note *note, const char *key, const QStringList &values, const char *lockedKey);
    void rewriteTaskLine(const FoundTask &found, const std::function<QString(const QString &)> &rewrite,
                         QStringList *results = nullptr);
    // A note's text (its content, or an open locked note's draft) split at its transcripts; empty when sealed.
    AttachmentText::Split partsOf(const Note *note) const;
    QStringList bodyLines() const;
    QString body() const;

    ChatWorkspace &m_workspace;
    EmailDraftOpener &m_email;
    QList<QPointer<Note>> m_pendingDeletion;
};
