#pragma once

#include "AttachmentText.h"
#include "ToolArguments.h"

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
// open in this run is read and changed through its draft, sealed at once; a
// sealed one (locked and not open) refuses every change with a line that says
// so. Deleting a note only asks the user: the note waits in pendingDeletion()
// until the panel's confirmation carries it out or drops it. Main thread only.
class ToolExecutor : public QObject
{
    Q_OBJECT

public:
    ToolExecutor(ChatWorkspace &workspace, EmailDraftOpener &email, QObject *parent = nullptr);

    // The tools that only read, whose results the model needs before it goes on.
    static bool isInformationTool(const QString &name);

    void execute(const QString &name, const ToolArgumentMap &arguments, QStringList &results);
    // create_email_draft: its result line once the draft is handed over, opened or could not be opened.
    QFuture<QString> createEmailDraft(const ToolArgumentMap &arguments);

    QList<Note *> pendingDeletion() const;
    // The pending notes, leaving none pending.
    QList<Note *> takePendingDeletion();
    // Drops the pending notes; the panel's confirmation deletes them through takePendingDeletion().
    void cancelDeletion();

Q_SIGNALS:
    // A note waits for the user's confirmation of its deletion.
    void deletionConfirmationRequested();

private:
    using Tool = void (ToolExecutor::*)(const ToolArgumentMap &, QStringList &);
    struct FoundTask;

    void markTaskComplete(const ToolArgumentMap &arguments, QStringList &results);
    void markTaskIncomplete(const ToolArgumentMap &arguments, QStringList &results);
    void switchTask(const ToolArgumentMap &arguments, QStringList &results, bool done);
    void updateTaskPriority(const ToolArgumentMap &arguments, QStringList &results);
    void updateTaskDueDate(const ToolArgumentMap &arguments, QStringList &results);
    void createTask(const ToolArgumentMap &arguments, QStringList &results);
    void deleteTask(const ToolArgumentMap &arguments, QStringList &results);
    void appendToNote(const ToolArgumentMap &arguments, QStringList &results);
    void updateNoteTitle(const ToolArgumentMap &arguments, QStringList &results);
    void replaceNoteContent(const ToolArgumentMap &arguments, QStringList &results);
    void findAndReplace(const ToolArgumentMap &arguments, QStringList &results);
    void createNote(const ToolArgumentMap &arguments, QStringList &results);
    void createFolder(const ToolArgumentMap &arguments, QStringList &results);
    void moveNoteToFolder(const ToolArgumentMap &arguments, QStringList &results);
    void renameFolder(const ToolArgumentMap &arguments, QStringList &results);
    void openNote(const ToolArgumentMap &arguments, QStringList &results);
    void listFolders(const ToolArgumentMap &arguments, QStringList &results);
    void openFolder(const ToolArgumentMap &arguments, QStringList &results);
    void deleteNote(const ToolArgumentMap &arguments, QStringList &results);
    void readNote(const ToolArgumentMap &arguments, QStringList &results);
    void replaceOtherNoteContent(const ToolArgumentMap &arguments, QStringList &results);
    void listNotes(const ToolArgumentMap &arguments, QStringList &results);
    void searchNotes(const ToolArgumentMap &arguments, QStringList &results);
    void listTasks(const ToolArgumentMap &arguments, QStringList &results);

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
    // The same for the active note, outside the Tasks view (where tasks are looked for in every note).
    bool refusesSealedActiveNote(QStringList &results) const;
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
