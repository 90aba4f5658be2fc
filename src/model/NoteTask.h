/*
 * Models one task as a Record, with its values held by the base class under the Property
 * enumerators. Completion is spread over isCompleted, completedAt and progress, which have
 * separate setters; toggleCompletion() is the call that moves all three together. The task has no
 * accessor for the note it belongs to: the link is declared on the note's side, as its tasks list.
 */
#pragma once

#include "platform/store/Record.h"

#include <optional>

class NoteTask : public Record
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString taskDescription READ taskDescription WRITE setTaskDescription NOTIFY taskDescriptionChanged)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted NOTIFY isCompletedChanged)
    Q_PROPERTY(std::optional<Date> dueDate READ dueDate WRITE setDueDate NOTIFY dueDateChanged)
    Q_PROPERTY(std::optional<Date> completedAt READ completedAt WRITE setCompletedAt NOTIFY completedAtChanged)
    Q_PROPERTY(Date createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
    Q_PROPERTY(Date updatedAt READ updatedAt WRITE setUpdatedAt NOTIFY updatedAtChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(qint64 position READ position WRITE setPosition NOTIFY positionChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property {
        Id,
        Title,
        TaskDescription,
        IsCompleted,
        DueDate,
        CompletedAt,
        CreatedAt,
        UpdatedAt,
        Progress,
        Position
    };

    static EntityDescription &entityDescription();

    // A new open task in no context.
    NoteTask(const QString &title, const QString &taskDescription, const std::optional<Date> &dueDate, qint64 position);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString title() const { return get<QString>(Title); }
    void setTitle(const QString &value) { set(Title, value); }
    QString taskDescription() const { return get<QString>(TaskDescription); }
    void setTaskDescription(const QString &value) { set(TaskDescription, value); }
    bool isCompleted() const { return get<bool>(IsCompleted); }
    // Passes on the flag alone, with no change to completedAt or progress here; use
    // toggleCompletion() to close or reopen a task.
    void setIsCompleted(bool value) { set(IsCompleted, value); }
    std::optional<Date> dueDate() const { return getOptional<Date>(DueDate); }
    // Pass nullopt to clear the due date, after which isOverdue() returns false.
    void setDueDate(const std::optional<Date> &value) { setOptional(DueDate, value); }
    // Absent on a new task, set when toggleCompletion() closes it and cleared when it is reopened.
    std::optional<Date> completedAt() const { return getOptional<Date>(CompletedAt); }
    void setCompletedAt(const std::optional<Date> &value) { setOptional(CompletedAt, value); }
    Date createdAt() const { return get<Date>(CreatedAt); }
    void setCreatedAt(const Date &value) { set(CreatedAt, value); }
    Date updatedAt() const { return get<Date>(UpdatedAt); }
    void setUpdatedAt(const Date &value) { set(UpdatedAt, value); }
    // The code of this class uses 0.0 for open and 1.0 for done. The setter below does no clamping
    // of its own and leaves isCompleted alone, so setting 1.0 does not close a task.
    double progress() const { return get<double>(Progress); }
    void setProgress(double value) { set(Progress, value); }
    qint64 position() const { return get<qint64>(Position); }
    // Choosing distinct positions for the tasks of a note is up to the caller.
    void setPosition(qint64 value) { set(Position, value); }

    // Switches between open and done, keeping completedAt, progress and updatedAt in step.
    void toggleCompletion();
    // Open and due strictly before now.
    bool isOverdue() const;

Q_SIGNALS:
    void idChanged();
    void titleChanged();
    void taskDescriptionChanged();
    // A view that shows isOverdue() depends on this signal and on dueDateChanged, but also on time
    // passing, which no signal here announces, so it has to ask again as the clock runs.
    void isCompletedChanged();
    void dueDateChanged();
    void completedAtChanged();
    void createdAtChanged();
    void updatedAtChanged();
    void progressChanged();
    void positionChanged();

private:
    // Used by the factory in entityDescription(). It does not reset completion, progress or dates,
    // as the public constructor would.
    explicit NoteTask(LoadingTag);
};
