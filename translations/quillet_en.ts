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
    <message id="noteList.allNotes">
        <source>All Notes</source>
        <translation>All Notes</translation>
    </message>
    <message id="noteList.notesWithTasks">
        <source>Notes with Tasks</source>
        <translation>Notes with Tasks</translation>
    </message>
    <message id="noteList.search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="noteList.folder">
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message id="noteList.noResults">
        <source>No Results</source>
        <translation>No Results</translation>
    </message>
    <message id="noteList.noNotesFound %@">
        <source>No notes match “%1”</source>
        <translation>No notes match “%1”</translation>
    </message>
    <message id="noteList.noNotes">
        <source>No Notes</source>
        <translation>No Notes</translation>
    </message>
    <message id="noteList.createToStart">
        <source>Create a note to get started</source>
        <translation>Create a note to get started</translation>
    </message>
    <message id="noteList.newTranscription">
        <source>New note and start recording</source>
        <translation>New note and start recording</translation>
    </message>
    <message id="noteList.pin">
        <source>Pin</source>
        <translation>Pin</translation>
    </message>
    <message id="noteList.unpin">
        <source>Unpin</source>
        <translation>Unpin</translation>
    </message>
    <message id="noteList.moveToFolder">
        <source>Move to Folder</source>
        <translation>Move to Folder</translation>
    </message>
    <message id="noteList.noFolder">
        <source>No Folder</source>
        <translation>No Folder</translation>
    </message>
    <message id="note.deleteConfirmTitle">
        <source>Delete Note?</source>
        <translation>Delete Note?</translation>
    </message>
    <message id="note.deleteConfirmMessage">
        <source>The note and its attachments will be deleted. This cannot be undone.</source>
        <translation>The note and its attachments will be deleted. This cannot be undone.</translation>
    </message>
    <message id="action.delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="action.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
