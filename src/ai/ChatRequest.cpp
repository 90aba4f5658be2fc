#include "ChatRequest.h"

#include "model/NoteTask.h"

ChatRequest::Task ChatRequest::Task::from(const NoteTask &task)
{
    return Task{task.title(), task.isCompleted(), task.dueDate()};
}

ChatRequest::Message ChatRequest::Message::from(const ChatMessage &message)
{
    return Message{message.role(), message.content()};
}
