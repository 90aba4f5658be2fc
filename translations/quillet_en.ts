<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="calendar.note.date">
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message id="calendar.note.schedule">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="calendar.note.participants">
        <source>Participants</source>
        <translation>Participants</translation>
    </message>
    <message id="calendar.note.meetingLink">
        <source>Meeting link</source>
        <translation>Meeting link</translation>
    </message>
    <message id="calendar.note.description">
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message id="calendar.note.notes">
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message id="folder.default">
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message id="note.new">
        <source>New Note</source>
        <translation>New Note</translation>
    </message>
    <message id="format.byteCount.zero">
        <source>Zero KB</source>
        <translation>Zero KB</translation>
    </message>
    <message id="tasks.title">
        <source>Tasks</source>
        <translation>Tasks</translation>
    </message>
    <message id="tasks.filter.all">
        <source>All</source>
        <translation>All</translation>
    </message>
    <message id="tasks.filter.pending">
        <source>Pending</source>
        <translation>Pending</translation>
    </message>
    <message id="tasks.filter.completed">
        <source>Completed</source>
        <translation>Completed</translation>
    </message>
    <message id="tasks.sort.byNote">
        <source>By Note</source>
        <translation>By Note</translation>
    </message>
    <message id="tasks.sort.byPriority">
        <source>By Priority</source>
        <translation>By Priority</translation>
    </message>
    <message id="tasks.sort.byDate">
        <source>By Date</source>
        <translation>By Date</translation>
    </message>
    <message id="tasks.openNote">
        <source>Open Note</source>
        <translation>Open Note</translation>
    </message>
    <message id="tasks.noTasks">
        <source>No Tasks</source>
        <translation>No Tasks</translation>
    </message>
    <message id="tasks.noNotesWithTasks">
        <source>Checklist items in your notes show up here.</source>
        <translation>Checklist items in your notes show up here.</translation>
    </message>
    <message id="tasks.noPending">
        <source>Everything is done.</source>
        <translation>Everything is done.</translation>
    </message>
    <message id="tasks.noCompleted">
        <source>No task has been completed yet.</source>
        <translation>No task has been completed yet.</translation>
    </message>
    <message id="tasks.priority.high">
        <source>High</source>
        <translation>High</translation>
    </message>
    <message id="tasks.priority.medium">
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message id="tasks.priority.low">
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message id="tasks.priority.none">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="tasks.priority.label">
        <source>Priority</source>
        <translation>Priority</translation>
    </message>
    <message id="tasks.date.today">
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message id="tasks.date.tomorrow">
        <source>Tomorrow</source>
        <translation>Tomorrow</translation>
    </message>
    <message id="tasks.date.overdue">
        <source>Overdue</source>
        <translation>Overdue</translation>
    </message>
    <message id="tasks.removeDate">
        <source>Remove Date</source>
        <translation>Remove Date</translation>
    </message>
</context>
</TS>
