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
    <message id="sidebar.home">
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message id="sidebar.tasks">
        <source>Tasks</source>
        <translation>Tareas</translation>
    </message>
    <message id="sidebar.folders">
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message id="sidebar.createFolder">
        <source>New folder</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message id="sidebar.today">
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message id="sidebar.tomorrow">
        <source>Tomorrow</source>
        <translation>Mañana</translation>
    </message>
    <message id="sidebar.noEventsToday">
        <source>No events today</source>
        <translation>No hay eventos hoy</translation>
    </message>
    <message id="folder.new">
        <source>New Folder</source>
        <translation>Nueva carpeta</translation>
    </message>
    <message id="folder.edit">
        <source>Edit Folder</source>
        <translation>Editar carpeta</translation>
    </message>
    <message id="folder.name.placeholder">
        <source>Folder name</source>
        <translation>Nombre de la carpeta</translation>
    </message>
    <message id="folder.icon">
        <source>Icon</source>
        <translation>Icono</translation>
    </message>
    <message id="folder.color">
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message id="folder.newSubfolder">
        <source>New Subfolder</source>
        <translation>Nueva subcarpeta</translation>
    </message>
    <message id="folder.moveToRoot">
        <source>Move to Top Level</source>
        <translation>Mover al nivel superior</translation>
    </message>
    <message id="action.rename">
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message id="action.delete">
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message id="action.cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="action.create">
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message id="action.save">
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
</TS>
