<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="calendar.note.date">
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message id="calendar.note.schedule">
        <source>Time</source>
        <translation>Horario</translation>
    </message>
    <message id="calendar.note.participants">
        <source>Participants</source>
        <translation>Participantes</translation>
    </message>
    <message id="calendar.note.meetingLink">
        <source>Meeting link</source>
        <translation>Enlace de la reunión</translation>
    </message>
    <message id="calendar.note.description">
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message id="calendar.note.notes">
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message id="folder.default">
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message id="note.new">
        <source>New Note</source>
        <translation>Nueva nota</translation>
    </message>
    <message id="format.byteCount.zero">
        <source>Zero KB</source>
        <translation>Cero KB</translation>
    </message>
    <message id="tasks.title">
        <source>Tasks</source>
        <translation>Tareas</translation>
    </message>
    <message id="tasks.filter.all">
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message id="tasks.filter.pending">
        <source>Pending</source>
        <translation>Pendientes</translation>
    </message>
    <message id="tasks.filter.completed">
        <source>Completed</source>
        <translation>Completadas</translation>
    </message>
    <message id="tasks.sort.byNote">
        <source>By Note</source>
        <translation>Por nota</translation>
    </message>
    <message id="tasks.sort.byPriority">
        <source>By Priority</source>
        <translation>Por prioridad</translation>
    </message>
    <message id="tasks.sort.byDate">
        <source>By Date</source>
        <translation>Por fecha</translation>
    </message>
    <message id="tasks.openNote">
        <source>Open Note</source>
        <translation>Abrir nota</translation>
    </message>
    <message id="tasks.noTasks">
        <source>No Tasks</source>
        <translation>Sin tareas</translation>
    </message>
    <message id="tasks.noNotesWithTasks">
        <source>Checklist items in your notes show up here.</source>
        <translation>Las listas de tareas de tus notas aparecen aquí.</translation>
    </message>
    <message id="tasks.noPending">
        <source>Everything is done.</source>
        <translation>No queda nada pendiente.</translation>
    </message>
    <message id="tasks.noCompleted">
        <source>No task has been completed yet.</source>
        <translation>Todavía no has completado ninguna tarea.</translation>
    </message>
    <message id="tasks.priority.high">
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message id="tasks.priority.medium">
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message id="tasks.priority.low">
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message id="tasks.priority.none">
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message id="tasks.priority.label">
        <source>Priority</source>
        <translation>Prioridad</translation>
    </message>
    <message id="tasks.date.today">
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message id="tasks.date.tomorrow">
        <source>Tomorrow</source>
        <translation>Mañana</translation>
    </message>
    <message id="tasks.date.overdue">
        <source>Overdue</source>
        <translation>Vencida</translation>
    </message>
    <message id="tasks.removeDate">
        <source>Remove Date</source>
        <translation>Quitar fecha</translation>
    </message>
</context>
</TS>
