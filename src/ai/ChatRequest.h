#pragma once

#include "model/ChatMessage.h"
#include "platform/store/Date.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <optional>

class NoteTask;

// Everything one assistant request sends about the note, its folder, the
// workspace, the user and the calendar, as plain values copied from the
// records on the main thread, so building and sending the request never
// touches a record.
struct ChatRequest
{
    struct Task
    {
        QString title;
        bool isCompleted = false;
        std::optional<Date> dueDate;

        static Task from(const NoteTask &task);
    };

    struct Message
    {
        MessageRole role = MessageRole::User;
        QString content;

        static Message from(const ChatMessage &message);
    };

    QString userMessage; // as typed; may hold the marker "[APPLY_TO_NOTE]"
    QString noteContent;
    QString noteTitle;
    QList<Task> noteTasks;
    QList<Message> history; // oldest first; may already end with the new message
    QString transcripts;
    bool folderMode = false;
    QString otherNotes;
    QString folderName;
    QList<QJsonArray> extraTurns; // earlier exchanges for the same user message
    QString userContext;
    bool calendarEnabled = false;
    bool googleConnected = false;
    QString workspaceStructure;
    QString tasksOverview; // only while the all-tasks view is open
};
