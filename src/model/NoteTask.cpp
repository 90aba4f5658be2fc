/*
 * Describes the NoteTask entity, sets up new tasks and holds the rules on completion. A task
 * starts open, with progress 0 and no completion date; toggleCompletion() moves those values
 * together, and isOverdue() works out its answer from the due date, the completed flag and the
 * clock at each call.
 */
#include "NoteTask.h"

EntityDescription &NoteTask::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("NoteTask", &staticMetaObject,
                                    {
                                        P::attribute("id", AttributeType::Uuid),
                                        P::attribute("title", AttributeType::String),
                                        P::attribute("taskDescription", AttributeType::String),
                                        P::attribute("isCompleted", AttributeType::Bool),
                                        P::optionalAttribute("dueDate", AttributeType::Date),
                                        P::optionalAttribute("completedAt", AttributeType::Date),
                                        P::attribute("createdAt", AttributeType::Date),
                                        P::attribute("updatedAt", AttributeType::Date),
                                        P::attribute("progress", AttributeType::Double),
                                        P::attribute("position", AttributeType::Int),
                                    },
                                    [] { return new NoteTask(Loading); });
    return entity;
}

NoteTask::NoteTask(LoadingTag tag) : Record(entityDescription(), tag) {}

NoteTask::NoteTask(const QString &title, const QString &taskDescription, const std::optional<Date> &dueDate,
                   qint64 position)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setTitle(title);
    setTaskDescription(taskDescription);
    setIsCompleted(false);
    setDueDate(dueDate);
    setCompletedAt(std::nullopt);
    setCreatedAt(Date::now());
    setUpdatedAt(Date::now());
    setProgress(0.0);
    setPosition(position);
}

void NoteTask::toggleCompletion()
{
    setIsCompleted(!isCompleted());
    // Reads back the value just stored, so the branch follows the new state. A task at progress
    // 0.4 goes to 1.0 when done and to 0.0 when reopened; the 0.4 is not kept.
    if (isCompleted()) {
        setCompletedAt(Date::now());
        setProgress(1.0);
    } else {
        setCompletedAt(std::nullopt);
        setProgress(0.0);
    }
    setUpdatedAt(Date::now());
}

bool NoteTask::isOverdue() const
{
    const std::optional<Date> due = dueDate();
    // A task without a due date is never overdue, and a done one is not, however late it was
    // finished. Testing due here also makes the dereference below valid.
    if (!due || isCompleted())
        return false;
    return *due < Date::now();
}
