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
</context>
</TS>
