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
    <message id="noteList.allNotes">
        <source>All Notes</source>
        <translation>Todas las notas</translation>
    </message>
    <message id="noteList.notesWithTasks">
        <source>Notes with Tasks</source>
        <translation>Notas con tareas</translation>
    </message>
    <message id="noteList.search">
        <source>Search</source>
        <translation>Búsqueda</translation>
    </message>
    <message id="noteList.folder">
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message id="noteList.noResults">
        <source>No Results</source>
        <translation>Sin resultados</translation>
    </message>
    <message id="noteList.noNotesFound %@">
        <source>No notes match “%1”</source>
        <translation>Ninguna nota coincide con «%1»</translation>
    </message>
    <message id="noteList.noNotes">
        <source>No Notes</source>
        <translation>No hay notas</translation>
    </message>
    <message id="noteList.createToStart">
        <source>Create a note to get started</source>
        <translation>Crea una nota para empezar</translation>
    </message>
    <message id="noteList.newTranscription">
        <source>New note and start recording</source>
        <translation>Nueva nota y empezar a grabar</translation>
    </message>
    <message id="noteList.pin">
        <source>Pin</source>
        <translation>Fijar</translation>
    </message>
    <message id="noteList.unpin">
        <source>Unpin</source>
        <translation>Dejar de fijar</translation>
    </message>
    <message id="noteList.moveToFolder">
        <source>Move to Folder</source>
        <translation>Mover a carpeta</translation>
    </message>
    <message id="noteList.noFolder">
        <source>No Folder</source>
        <translation>Sin carpeta</translation>
    </message>
    <message id="note.deleteConfirmTitle">
        <source>Delete Note?</source>
        <translation>¿Eliminar la nota?</translation>
    </message>
    <message id="note.deleteConfirmMessage">
        <source>The note and its attachments will be deleted. This cannot be undone.</source>
        <translation>Se eliminarán la nota y sus archivos adjuntos. Esta acción no se puede deshacer.</translation>
    </message>
    <message id="action.delete">
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message id="action.cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
