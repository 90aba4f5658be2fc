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
    <message id="sidebar.home">
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message id="sidebar.tasks">
        <source>Tasks</source>
        <translation>Tasks</translation>
    </message>
    <message id="sidebar.folders">
        <source>Folders</source>
        <translation>Folders</translation>
    </message>
    <message id="sidebar.createFolder">
        <source>New folder</source>
        <translation>New folder</translation>
    </message>
    <message id="sidebar.today">
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message id="sidebar.tomorrow">
        <source>Tomorrow</source>
        <translation>Tomorrow</translation>
    </message>
    <message id="sidebar.noEventsToday">
        <source>No events today</source>
        <translation>No events today</translation>
    </message>
    <message id="folder.new">
        <source>New Folder</source>
        <translation>New Folder</translation>
    </message>
    <message id="folder.edit">
        <source>Edit Folder</source>
        <translation>Edit Folder</translation>
    </message>
    <message id="folder.name.placeholder">
        <source>Folder name</source>
        <translation>Folder name</translation>
    </message>
    <message id="folder.icon">
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message id="folder.color">
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message id="folder.newSubfolder">
        <source>New Subfolder</source>
        <translation>New Subfolder</translation>
    </message>
    <message id="folder.moveToRoot">
        <source>Move to Top Level</source>
        <translation>Move to Top Level</translation>
    </message>
    <message id="action.rename">
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message id="action.delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="action.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="action.create">
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message id="action.save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
</context>
</TS>
