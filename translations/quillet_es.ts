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
</context>
</TS>
