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
    <message id="note.untitled">
        <source>Untitled</source>
        <translation>Untitled</translation>
    </message>
    <message id="note.generatingTitle">
        <source>Generating title…</source>
        <translation>Generating title…</translation>
    </message>
    <message id="note.new">
        <source>New Note</source>
        <translation>New Note</translation>
    </message>
    <message id="format.byteCount.zero">
        <source>Zero KB</source>
        <translation>Zero KB</translation>
    </message>
    <message id="menu.file">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="menu.edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="menu.help">
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="menubar.newTranscription">
        <source>New Transcription</source>
        <translation>New Transcription</translation>
    </message>
    <message id="menu.importNotes">
        <source>Import Notes…</source>
        <translation>Import Notes…</translation>
    </message>
    <message id="menu.importGranola">
        <source>Import from Granola…</source>
        <translation>Import from Granola…</translation>
    </message>
    <message id="menu.settings">
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message id="menu.quit">
        <source>Quit Quillet</source>
        <translation>Quit Quillet</translation>
    </message>
    <message id="menu.undo">
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="menu.redo">
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message id="menu.cut">
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message id="menu.copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="menu.paste">
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message id="menu.selectAll">
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message id="findReplace.menu">
        <source>Find and Replace…</source>
        <translation>Find and Replace…</translation>
    </message>
    <message id="about.menu.title">
        <source>About Quillet</source>
        <translation>About Quillet</translation>
    </message>
    <message id="about.version">
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message id="about.credits.prefix">
        <source>Made with care by </source>
        <translation>Made with care by </translation>
    </message>
    <message id="about.credits.suffix">
        <source>.</source>
        <translation>.</translation>
    </message>
    <message id="update.menu.check">
        <source>Check for Updates…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message id="update.available.title">
        <source>A new version of Quillet is available</source>
        <translation>A new version of Quillet is available</translation>
    </message>
    <message id="update.available.message">
        <source>Quillet %1 can be downloaded from its web page.</source>
        <translation>Quillet %1 can be downloaded from its web page.</translation>
    </message>
    <message id="update.download">
        <source>Open Download Page</source>
        <translation>Open Download Page</translation>
    </message>
    <message id="update.later">
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message id="update.upToDate.title">
        <source>Quillet is up to date</source>
        <translation>Quillet is up to date</translation>
    </message>
    <message id="update.upToDate.message">
        <source>Version %1 is the newest version.</source>
        <translation>Version %1 is the newest version.</translation>
    </message>
    <message id="update.failed.title">
        <source>Could not check for updates</source>
        <translation>Could not check for updates</translation>
    </message>
    <message id="support.menu.title">
        <source>Quillet Support</source>
        <translation>Quillet Support</translation>
    </message>
    <message id="search.notes">
        <source>Search notes</source>
        <translation>Search notes</translation>
    </message>
    <message id="note.selectOrCreate">
        <source>Select a note or create a new one</source>
        <translation>Select a note or create a new one</translation>
    </message>
    <message id="import.panel.title">
        <source>Import Notes</source>
        <translation>Import Notes</translation>
    </message>
    <message id="import.panel.message">
        <source>Choose a folder: its Markdown (.md) and text (.txt) files become notes, and its subfolders become folders.</source>
        <translation>Choose a folder: its Markdown (.md) and text (.txt) files become notes, and its subfolders become folders.</translation>
    </message>
    <message id="import.success.title">
        <source>Import complete</source>
        <translation>Import complete</translation>
    </message>
    <message id="import.success.message %lld" numerus="yes">
        <source>%n notes were imported.</source>
        <translation>
            <numerusform>%n note was imported.</numerusform>
            <numerusform>%n notes were imported.</numerusform>
        </translation>
    </message>
    <message id="import.success.skipped %lld" numerus="yes">
        <source>%n files were skipped.</source>
        <translation>
            <numerusform>%n file was skipped.</numerusform>
            <numerusform>%n files were skipped.</numerusform>
        </translation>
    </message>
    <message id="import.failed.title">
        <source>The notes were not imported</source>
        <translation>The notes were not imported</translation>
    </message>
    <message id="import.failed.message">
        <source>The folder was not imported: its notes could not be saved (%1). Nothing was changed.</source>
        <translation>The folder was not imported: its notes could not be saved (%1). Nothing was changed.</translation>
    </message>
    <message id="settings.title">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="settings.general">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="settings.transcription">
        <source>Transcription</source>
        <translation>Transcription</translation>
    </message>
    <message id="settings.ai">
        <source>AI</source>
        <translation>AI</translation>
    </message>
    <message id="settings.integrations">
        <source>Integrations</source>
        <translation>Integrations</translation>
    </message>
    <message id="settings.advanced">
        <source>Advanced</source>
        <translation>Advanced</translation>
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
    <message id="note.title.placeholder">
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="lock.locked.title">
        <source>This note is locked</source>
        <translation>This note is locked</translation>
    </message>
    <message id="notification.takeNotes">
        <source>Take Notes</source>
        <translation>Take Notes</translation>
    </message>
    <message id="notification.openNote">
        <source>Open Note</source>
        <translation>Open Note</translation>
    </message>
    <message id="notification.download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="store.saveFailed.title">
        <source>Your changes are not saved yet</source>
        <translation>Your changes are not saved yet</translation>
    </message>
    <message id="store.saveFailed.message">
        <source>Quillet could not save your changes. They are kept and Quillet will try again. Reason: %1</source>
        <translation>Quillet could not save your changes. They are kept and Quillet will try again. Reason: %1</translation>
    </message>
    <message id="store.quitUnsaved.title">
        <source>Some changes could not be saved</source>
        <translation>Some changes could not be saved</translation>
    </message>
    <message id="store.quitUnsaved.message">
        <source>The changes to these notes could not be saved:
%1

Reason: %2

Try again, or quit and lose these changes.</source>
        <translation>The changes to these notes could not be saved:
%1

Reason: %2

Try again, or quit and lose these changes.</translation>
    </message>
    <message id="store.quitUnsaved.retry">
        <source>Try Again</source>
        <translation>Try Again</translation>
    </message>
    <message id="store.quitUnsaved.quit">
        <source>Quit and Lose Changes</source>
        <translation>Quit and Lose Changes</translation>
    </message>
    <message id="store.quitUnsaved.untitled">
        <source>Untitled note</source>
        <translation>Untitled note</translation>
    </message>
    <message id="store.quitUnsaved.otherChanges">
        <source>Other changes (folders or settings)</source>
        <translation>Other changes (folders or settings)</translation>
    </message>
    <message id="lock.deviceAuth">
        <source>Device Password</source>
        <translation>Device Password</translation>
    </message>
    <message id="lock.biometric.lockPrompt">
        <source>Confirm it's you to lock this note</source>
        <translation>Confirm it's you to lock this note</translation>
    </message>
    <message id="lock.biometricPrompt">
        <source>Confirm it's you to unlock this note</source>
        <translation>Confirm it's you to unlock this note</translation>
    </message>
    <message id="lock.setup.title">
        <source>Lock Note</source>
        <translation>Lock Note</translation>
    </message>
    <message id="lock.setup.subtitle">
        <source>Choose how to protect this note.</source>
        <translation>Choose how to protect this note.</translation>
    </message>
    <message id="lock.method.pin">
        <source>PIN</source>
        <translation>PIN</translation>
    </message>
    <message id="lock.method.pin.desc">
        <source>Unlock with a 6-digit code</source>
        <translation>Unlock with a 6-digit code</translation>
    </message>
    <message id="lock.method.biometric.desc">
        <source>Unlock by confirming it's you</source>
        <translation>Unlock by confirming it's you</translation>
    </message>
    <message id="lock.pin.setPrompt">
        <source>Choose a 6-digit PIN</source>
        <translation>Choose a 6-digit PIN</translation>
    </message>
    <message id="lock.pin.enter">
        <source>Enter PIN</source>
        <translation>Enter PIN</translation>
    </message>
    <message id="lock.pin.confirm">
        <source>Confirm PIN</source>
        <translation>Confirm PIN</translation>
    </message>
    <message id="lock.protect">
        <source>Protect</source>
        <translation>Protect</translation>
    </message>
    <message id="lock.pin.sixDigits">
        <source>The PIN must have 6 digits.</source>
        <translation>The PIN must have 6 digits.</translation>
    </message>
    <message id="lock.pin.mismatch">
        <source>The PINs don't match.</source>
        <translation>The PINs don't match.</translation>
    </message>
    <message id="lock.error.generic">
        <source>The note could not be locked.</source>
        <translation>The note could not be locked.</translation>
    </message>
    <message id="lock.biometric.failed">
        <source>Authentication failed.</source>
        <translation>Authentication failed.</translation>
    </message>
    <message id="lock.setup.notice">
        <source>Only the body is encrypted (title, transcripts and files stay readable), and a 6-digit PIN can be guessed offline by anyone with a copy of your notes.</source>
        <translation>Only the body is encrypted (title, transcripts and files stay readable), and a 6-digit PIN can be guessed offline by anyone with a copy of your notes.</translation>
    </message>
    <message id="lock.locked.subtitle">
        <source>Unlock it to see and edit its content.</source>
        <translation>Unlock it to see and edit its content.</translation>
    </message>
    <message id="lock.unlock">
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
    <message id="lock.pin.wrong">
        <source>Wrong PIN. Try again.</source>
        <translation>Wrong PIN. Try again.</translation>
    </message>
    <message id="lock.options.title">
        <source>Note Lock</source>
        <translation>Note Lock</translation>
    </message>
    <message id="lock.relockNow">
        <source>Lock Now</source>
        <translation>Lock Now</translation>
    </message>
    <message id="lock.removeProtection">
        <source>Remove Protection</source>
        <translation>Remove Protection</translation>
    </message>
    <message id="action.done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="granola.import.title">
        <source>Import from Granola</source>
        <translation>Import from Granola</translation>
    </message>
    <message id="granola.import.subtitle">
        <source>Bring your Granola notes into Quillet</source>
        <translation>Bring your Granola notes into Quillet</translation>
    </message>
    <message id="API Key">
        <source>API Key</source>
        <translation>API Key</translation>
    </message>
    <message id="granola.import.apiKey.description">
        <source>Paste your Granola API key. Quillet fetches your folders, notes and transcripts with it; the key is used only for this import and is never stored.</source>
        <translation>Paste your Granola API key. Quillet fetches your folders, notes and transcripts with it; the key is used only for this import and is never stored.</translation>
    </message>
    <message id="granola.import.apiKey.placeholder">
        <source>Paste your API key</source>
        <translation>Paste your API key</translation>
    </message>
    <message id="granola.import.apiKey.whatImports">
        <source>What gets imported</source>
        <translation>What gets imported</translation>
    </message>
    <message id="granola.import.apiKey.folders">
        <source>Folders, with their nesting</source>
        <translation>Folders, with their nesting</translation>
    </message>
    <message id="granola.import.apiKey.notes">
        <source>Notes and their summaries</source>
        <translation>Notes and their summaries</translation>
    </message>
    <message id="granola.import.apiKey.transcripts">
        <source>Meeting transcripts</source>
        <translation>Meeting transcripts</translation>
    </message>
    <message id="granola.import.csv.description">
        <source>Choose a CSV file exported from Granola. Each row becomes a note; its transcript is kept with the note.</source>
        <translation>Choose a CSV file exported from Granola. Each row becomes a note; its transcript is kept with the note.</translation>
    </message>
    <message id="granola.import.csv.panelTitle">
        <source>Choose a Granola CSV export</source>
        <translation>Choose a Granola CSV export</translation>
    </message>
    <message id="granola.import.csv.selectFile">
        <source>Choose a CSV file</source>
        <translation>Choose a CSV file</translation>
    </message>
    <message id="(.csv)">
        <source>(.csv)</source>
        <translation>(.csv)</translation>
    </message>
    <message id="granola.import.csv.format">
        <source>Expected format</source>
        <translation>Expected format</translation>
    </message>
    <message id="granola.import.csv.formatDescription">
        <source>A header row with columns such as Title, Summary, Transcript and Date, then one row per note.</source>
        <translation>A header row with columns such as Title, Summary, Transcript and Date, then one row per note.</translation>
    </message>
    <message id="granola.import.csv.notUtf8">
        <source>The file is not UTF-8 text.</source>
        <translation>The file is not UTF-8 text.</translation>
    </message>
    <message id="granola.import.csv.tooLarge">
        <source>The file is larger than 256 MB and was not read.</source>
        <translation>The file is larger than 256 MB and was not read.</translation>
    </message>
    <message id="granola.import.csv.unreadable">
        <source>The file could not be read: %1</source>
        <translation>The file could not be read: %1</translation>
    </message>
    <message id="granola.import.error.notConfigured">
        <source>The Granola API address is not configured.</source>
        <translation>The Granola API address is not configured.</translation>
    </message>
    <message id="granola.import.phase.folders">
        <source>Fetching folders…</source>
        <translation>Fetching folders…</translation>
    </message>
    <message id="granola.import.phase.fetchingNotes">
        <source>Fetching the list of notes…</source>
        <translation>Fetching the list of notes…</translation>
    </message>
    <message id="granola.import.phase.importingNotes">
        <source>Importing notes…</source>
        <translation>Importing notes…</translation>
    </message>
    <message id="granola.import.button">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="%lld/%lld">
        <source>%1/%2</source>
        <translation>%1/%2</translation>
    </message>
    <message id="granola.import.success %lld" numerus="yes">
        <source>%n notes imported.</source>
        <translation>
            <numerusform>%n note imported.</numerusform>
            <numerusform>%n notes imported.</numerusform>
        </translation>
    </message>
    <message id="granola.import.csv.notesFound %lld" numerus="yes">
        <source>%n notes found</source>
        <translation>
            <numerusform>%n note found</numerusform>
            <numerusform>%n notes found</numerusform>
        </translation>
    </message>
    <message id="findReplace.title">
        <source>Find and Replace</source>
        <translation>Find and Replace</translation>
    </message>
    <message id="findReplace.findPlaceholder">
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message id="findReplace.replacePlaceholder">
        <source>Replace with</source>
        <translation>Replace with</translation>
    </message>
    <message id="findReplace.previous">
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message id="findReplace.next">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="findReplace.matchCase">
        <source>Match Case</source>
        <translation>Match Case</translation>
    </message>
    <message id="findReplace.replace">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="findReplace.replaceAll">
        <source>Replace All</source>
        <translation>Replace All</translation>
    </message>
    <message id="findReplace.done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="findReplace.noMatches">
        <source>No matches</source>
        <translation>No matches</translation>
    </message>
    <message id="editor.style">
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message id="editor.style.title">
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="editor.style.subtitle">
        <source>Subtitle</source>
        <translation>Subtitle</translation>
    </message>
    <message id="editor.style.heading">
        <source>Heading</source>
        <translation>Heading</translation>
    </message>
    <message id="editor.style.body">
        <source>Body</source>
        <translation>Body</translation>
    </message>
    <message id="editor.tooltip.bold">
        <source>Bold</source>
        <translation>Bold</translation>
    </message>
    <message id="editor.tooltip.italic">
        <source>Italic</source>
        <translation>Italic</translation>
    </message>
    <message id="editor.tooltip.underline">
        <source>Underline</source>
        <translation>Underline</translation>
    </message>
    <message id="editor.tooltip.strikethrough">
        <source>Strikethrough</source>
        <translation>Strikethrough</translation>
    </message>
    <message id="editor.tooltip.checklist">
        <source>Checklist</source>
        <translation>Checklist</translation>
    </message>
    <message id="editor.tooltip.bulletList">
        <source>Bulleted List</source>
        <translation>Bulleted List</translation>
    </message>
    <message id="editor.tooltip.numberedList">
        <source>Numbered List</source>
        <translation>Numbered List</translation>
    </message>
    <message id="editor.tooltip.link">
        <source>Insert Link</source>
        <translation>Insert Link</translation>
    </message>
    <message id="editor.tooltip.image">
        <source>Insert Image</source>
        <translation>Insert Image</translation>
    </message>
    <message id="editor.tooltip.attach">
        <source>Attach File</source>
        <translation>Attach File</translation>
    </message>
    <message id="editor.insertLink">
        <source>Insert Link</source>
        <translation>Insert Link</translation>
    </message>
    <message id="editor.linkText">
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="editor.linkTextPlaceholder">
        <source>Link text</source>
        <translation>Link text</translation>
    </message>
    <message id="editor.urlLabel">
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message id="editor.urlPlaceholder">
        <source>https://example.com</source>
        <translation>https://example.com</translation>
    </message>
    <message id="editor.insert">
        <source>Insert</source>
        <translation>Insert</translation>
    </message>
    <message id="findReplace.matchCount" numerus="yes">
        <source>%n matches</source>
        <translation>
            <numerusform>%n match</numerusform>
            <numerusform>%n matches</numerusform>
        </translation>
    </message>
    <message id="findReplace.replacedCount" numerus="yes">
        <source>Replaced %n matches</source>
        <translation>
            <numerusform>Replaced %n match</numerusform>
            <numerusform>Replaced %n matches</numerusform>
        </translation>
    </message>
    <message id="voice.error.micPermission">
        <source>Quillet cannot use the microphone. Check that a microphone is connected and not in use.</source>
        <translation>Quillet cannot use the microphone. Check that a microphone is connected and not in use.</translation>
    </message>
    <message id="voice.error.noSoundServer">
        <source>No sound server answers, so the microphone cannot be used. Check that PulseAudio or PipeWire is running.</source>
        <translation>No sound server answers, so the microphone cannot be used. Check that PulseAudio or PipeWire is running.</translation>
    </message>
    <message id="voice.error.connection">
        <source>Could not connect to the voice service. Check your connection and try again.</source>
        <translation>Could not connect to the voice service. Check your connection and try again.</translation>
    </message>
    <message id="voice.error.token">
        <source>The voice service did not authorise this conversation. Try again later.</source>
        <translation>The voice service did not authorise this conversation. Try again later.</translation>
    </message>
    <message id="voice.error.microphone">
        <source>The microphone stopped working, so the voice conversation ended.</source>
        <translation>The microphone stopped working, so the voice conversation ended.</translation>
    </message>
    <message id="attachments.pick.title">
        <source>Attach Files</source>
        <translation>Attach Files</translation>
    </message>
    <message id="attachment.unsupported.title">
        <source>Files not supported</source>
        <translation>Files not supported</translation>
    </message>
    <message id="attachment.unsupported.message %@">
        <source>“%1” cannot be attached: folders, programs, disk images and archives are not accepted.</source>
        <translation>“%1” cannot be attached: folders, programs, disk images and archives are not accepted.</translation>
    </message>
    <message id="attachment.unsupported.messageMultiple %lld" numerus="yes">
        <source>%n files cannot be attached: folders, programs, disk images and archives are not accepted.</source>
        <translation>
            <numerusform>%n file cannot be attached: folders, programs, disk images and archives are not accepted.</numerusform>
            <numerusform>%n files cannot be attached: folders, programs, disk images and archives are not accepted.</numerusform>
        </translation>
    </message>
    <message id="attachment.unreadable.message %@">
        <source>“%1” cannot be attached: it cannot be read, or its kind of file is not known.</source>
        <translation>“%1” cannot be attached: it cannot be read, or its kind of file is not known.</translation>
    </message>
    <message id="attachment.unreadable.messageMultiple %lld" numerus="yes">
        <source>%n files cannot be attached: they cannot be read, or their kind of file is not known.</source>
        <translation>
            <numerusform>%n file cannot be attached: it cannot be read, or its kind of file is not known.</numerusform>
            <numerusform>%n files cannot be attached: they cannot be read, or their kind of file is not known.</numerusform>
        </translation>
    </message>
    <message id="attachment.folderTooLarge.message %@">
        <source>“%1” cannot be attached: it holds more than 1 GB or more than 10,000 items.</source>
        <translation>“%1” cannot be attached: it holds more than 1 GB or more than 10,000 items.</translation>
    </message>
    <message id="attachment.folderTooLarge.messageMultiple %lld" numerus="yes">
        <source>%n folders cannot be attached: each holds more than 1 GB or more than 10,000 items.</source>
        <translation>
            <numerusform>%n folder cannot be attached: it holds more than 1 GB or more than 10,000 items.</numerusform>
            <numerusform>%n folders cannot be attached: each holds more than 1 GB or more than 10,000 items.</numerusform>
        </translation>
    </message>
    <message id="attachments.noteLocked.title">
        <source>Files not attached</source>
        <translation>Files not attached</translation>
    </message>
    <message id="attachments.noteLocked.message">
        <source>These files were not attached, because their note was locked before their import ended. Unlock the note and attach them again:</source>
        <translation>These files were not attached, because their note was locked before their import ended. Unlock the note and attach them again:</translation>
    </message>
    <message id="note.edited %@">
        <source>Edited %1</source>
        <translation>Edited %1</translation>
    </message>
    <message id="note.maximize">
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message id="note.restore">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="note.delete">
        <source>Delete Note</source>
        <translation>Delete Note</translation>
    </message>
    <message id="lock.unlockToDelete">
        <source>Unlock the note to delete it</source>
        <translation>Unlock the note to delete it</translation>
    </message>
    <message id="note.share">
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message id="lock.unlockToShare">
        <source>Unlock the note to share it</source>
        <translation>Unlock the note to share it</translation>
    </message>
    <message id="note.copyMarkdown">
        <source>Copy as Markdown</source>
        <translation>Copy as Markdown</translation>
    </message>
    <message id="note.copyRichText">
        <source>Copy as Rich Text</source>
        <translation>Copy as Rich Text</translation>
    </message>
    <message id="note.exportMarkdownTxt">
        <source>Export as .txt</source>
        <translation>Export as .txt</translation>
    </message>
    <message id="note.createEmailDraft">
        <source>Create Email Draft</source>
        <translation>Create Email Draft</translation>
    </message>
    <message id="note.emailDraftFailed.title">
        <source>No E-mail Draft</source>
        <translation>No E-mail Draft</translation>
    </message>
    <message id="note.emailDraftFailed.message">
        <source>No e-mail application took the draft. Set up a default mail application for e-mail links and try again.</source>
        <translation>No e-mail application took the draft. Set up a default mail application for e-mail links and try again.</translation>
    </message>
    <message id="note.emailDraftUnconfirmed.title">
        <source>E-mail Draft Not Confirmed</source>
        <translation>E-mail Draft Not Confirmed</translation>
    </message>
    <message id="note.emailDraftUnconfirmed.message">
        <source>The desktop's mail service did not say whether your mail application shows the draft. If it does not, try again.</source>
        <translation>The desktop's mail service did not say whether your mail application shows the draft. If it does not, try again.</translation>
    </message>
    <message id="note.emailDraftPartial.title">
        <source>E-mail Draft Holds Part of the Note</source>
        <translation>E-mail Draft Holds Part of the Note</translation>
    </message>
    <message id="note.emailDraftPartial.bodyCut" numerus="yes">
        <source>The mail application got the first %Ln characters of the note: an e-mail link holds no more. Copy the note to paste the rest.</source>
        <translation>
            <numerusform>The mail application got the first %Ln character of the note: an e-mail link holds no more. Copy the note to paste the rest.</numerusform>
            <numerusform>The mail application got the first %Ln characters of the note: an e-mail link holds no more. Copy the note to paste the rest.</numerusform>
        </translation>
    </message>
    <message id="note.emailDraftPartial.withoutFiles">
        <source>The note's files are not attached: the draft went as an e-mail link, which cannot carry files.</source>
        <translation>The note's files are not attached: the draft went as an e-mail link, which cannot carry files.</translation>
    </message>
    <message id="note.copiedToClipboard">
        <source>Copied to clipboard</source>
        <translation>Copied to clipboard</translation>
    </message>
    <message id="note.moveToFolder">
        <source>Move to folder</source>
        <translation>Move to folder</translation>
    </message>
    <message id="note.noFolder">
        <source>No folder</source>
        <translation>No folder</translation>
    </message>
    <message id="note.export.filter">
        <source>Text files (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message id="summary.error.title">
        <source>Could not create the minutes</source>
        <translation>Could not create the minutes</translation>
    </message>
    <message id="summary.error.message">
        <source>The meeting minutes could not be generated.</source>
        <translation>The meeting minutes could not be generated.</translation>
    </message>
    <message id="summary.error.noteLocked">
        <source>The note was locked before the minutes arrived, so they were not added. Unlock the note and ask for them again.</source>
        <translation>The note was locked before the minutes arrived, so they were not added. Unlock the note and ask for them again.</translation>
    </message>
    <message id="chat.generating">
        <source>Generating…</source>
        <translation>Generating…</translation>
    </message>
    <message id="chat.summarizeConversation">
        <source>Summarize conversation</source>
        <translation>Summarize conversation</translation>
    </message>
    <message id="action.ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="menubar.productName">
        <source>Quillet</source>
        <translation>Quillet</translation>
    </message>
    <message id="menubar.today">
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message id="menubar.pendingTasks">
        <source>Pending Tasks</source>
        <translation>Pending Tasks</translation>
    </message>
    <message id="menubar.recentNotes">
        <source>Recent Notes</source>
        <translation>Recent Notes</translation>
    </message>
    <message id="menubar.stopRecording">
        <source>Stop Recording</source>
        <translation>Stop Recording</translation>
    </message>
    <message id="menubar.suggestNotes">
        <source>Suggest meeting notes</source>
        <translation>Suggest meeting notes</translation>
    </message>
    <message id="menubar.openApp">
        <source>Open Quillet</source>
        <translation>Open Quillet</translation>
    </message>
    <message id="menubar.preferences">
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message id="menubar.quit">
        <source>Quit Quillet</source>
        <translation>Quit Quillet</translation>
    </message>
    <message id="menubar.recording">
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
    <message id="menubar.stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="menubar.startTranscription">
        <source>Start transcription</source>
        <translation>Start transcription</translation>
    </message>
    <message id="editor.selectImages">
        <source>Select images to insert</source>
        <translation>Select images to insert</translation>
    </message>
    <message id="editor.insertImage">
        <source>Insert</source>
        <translation>Insert</translation>
    </message>
    <message id="editor.imagePreview">
        <source>Image Preview</source>
        <translation>Image Preview</translation>
    </message>
    <message id="editor.downloadImage">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="editor.saveImageAs">
        <source>Save image as</source>
        <translation>Save image as</translation>
    </message>
    <message id="editor.longLinesNotice">
        <source>Lines too long to format are shown as plain text, broken only on screen.</source>
        <translation>Lines too long to format are shown as plain text, broken only on screen.</translation>
    </message>
    <message id="editor.transcriptions %lld">
        <source>Transcripts (%1)</source>
        <translation>Transcripts (%1)</translation>
    </message>
    <message id="editor.deleteTranscription">
        <source>Delete transcript</source>
        <translation>Delete transcript</translation>
    </message>
    <message id="editor.deleteTranscriptionConfirm">
        <source>Are you sure you want to delete this transcript?</source>
        <translation>Are you sure you want to delete this transcript?</translation>
    </message>
    <message id="widget.quickStats">
        <source>Quick Stats</source>
        <translation>Quick Stats</translation>
    </message>
    <message id="widget.calendar">
        <source>Calendar</source>
        <translation>Calendar</translation>
    </message>
    <message id="widget.recentNotes">
        <source>Recent Notes</source>
        <translation>Recent Notes</translation>
    </message>
    <message id="widget.pendingTasks">
        <source>Pending Tasks</source>
        <translation>Pending Tasks</translation>
    </message>
    <message id="widget.quickActions">
        <source>Quick Actions</source>
        <translation>Quick Actions</translation>
    </message>
    <message id="widget.activity">
        <source>Activity</source>
        <translation>Activity</translation>
    </message>
    <message id="widget.aiSummary">
        <source>AI Summary</source>
        <translation>AI Summary</translation>
    </message>
    <message id="dashboard.addWidget">
        <source>Add widget</source>
        <translation>Add widget</translation>
    </message>
    <message id="dashboard.addWidget.title">
        <source>Add Widget</source>
        <translation>Add Widget</translation>
    </message>
    <message id="dashboard.addWidget.empty">
        <source>All widgets are showing</source>
        <translation>All widgets are showing</translation>
    </message>
    <message id="dashboard.addWidget.emptyDescription">
        <source>Hide a widget from its close button to add it back here later.</source>
        <translation>Hide a widget from its close button to add it back here later.</translation>
    </message>
    <message id="dashboard.greeting.morning">
        <source>Good morning</source>
        <translation>Good morning</translation>
    </message>
    <message id="dashboard.greeting.afternoon">
        <source>Good afternoon</source>
        <translation>Good afternoon</translation>
    </message>
    <message id="dashboard.greeting.evening">
        <source>Good evening</source>
        <translation>Good evening</translation>
    </message>
    <message id="dashboard.refresh">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="dashboard.stats.title">
        <source>Overview</source>
        <translation>Overview</translation>
    </message>
    <message id="dashboard.stats.totalNotes">
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message id="dashboard.stats.totalTasks">
        <source>Tasks</source>
        <translation>Tasks</translation>
    </message>
    <message id="dashboard.stats.completed">
        <source>Completed</source>
        <translation>Completed</translation>
    </message>
    <message id="dashboard.stats.thisWeek">
        <source>This week</source>
        <translation>This week</translation>
    </message>
    <message id="dashboard.calendar.title">
        <source>Calendar</source>
        <translation>Calendar</translation>
    </message>
    <message id="dashboard.calendar.noMoreToday">
        <source>No more events today</source>
        <translation>No more events today</translation>
    </message>
    <message id="dashboard.calendar.noEvents">
        <source>No events</source>
        <translation>No events</translation>
    </message>
    <message id="dashboard.calendar.enableTitle">
        <source>Calendar sync is off</source>
        <translation>Calendar sync is off</translation>
    </message>
    <message id="dashboard.calendar.enableDescription">
        <source>Turn it on in Settings ▸ Integrations to see your events here.</source>
        <translation>Turn it on in Settings ▸ Integrations to see your events here.</translation>
    </message>
    <message id="dashboard.calendar.connectTitle">
        <source>Connect your calendar</source>
        <translation>Connect your calendar</translation>
    </message>
    <message id="dashboard.calendar.connectDescription">
        <source>See today's and tomorrow's meetings and open their notes in one click.</source>
        <translation>See today's and tomorrow's meetings and open their notes in one click.</translation>
    </message>
    <message id="dashboard.google.connectButton">
        <source>Connect Google</source>
        <translation>Connect Google</translation>
    </message>
    <message id="dashboard.recentNotes.title">
        <source>Recent Notes</source>
        <translation>Recent Notes</translation>
    </message>
    <message id="dashboard.recentNotes.empty">
        <source>No notes yet</source>
        <translation>No notes yet</translation>
    </message>
    <message id="dashboard.actions.title">
        <source>Quick Actions</source>
        <translation>Quick Actions</translation>
    </message>
    <message id="dashboard.actions.newNote">
        <source>New Note</source>
        <translation>New Note</translation>
    </message>
    <message id="dashboard.actions.transcribe">
        <source>Transcribe</source>
        <translation>Transcribe</translation>
    </message>
    <message id="dashboard.activity.title">
        <source>Activity</source>
        <translation>Activity</translation>
    </message>
    <message id="dashboard.tasks.title">
        <source>Pending Tasks</source>
        <translation>Pending Tasks</translation>
    </message>
    <message id="dashboard.tasks.allDone">
        <source>All caught up!</source>
        <translation>All caught up!</translation>
    </message>
    <message id="dashboard.tasks.viewAll">
        <source>View all tasks</source>
        <translation>View all tasks</translation>
    </message>
    <message id="dashboard.tasks.markDone">
        <source>Mark as done</source>
        <translation>Mark as done</translation>
    </message>
    <message id="sidebar.allNotes">
        <source>All Notes</source>
        <translation>All Notes</translation>
    </message>
    <message id="chat.title">
        <source>Assistant</source>
        <translation>Assistant</translation>
    </message>
    <message id="chat.newConversation">
        <source>New conversation</source>
        <translation>New conversation</translation>
    </message>
    <message id="chat.placeholder">
        <source>Ask about your notes and tasks…</source>
        <translation>Ask about your notes and tasks…</translation>
    </message>
    <message id="chat.send">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="chat.stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="chat.thinking">
        <source>Thinking</source>
        <translation>Thinking</translation>
    </message>
    <message id="chat.copyResponse">
        <source>Copy response</source>
        <translation>Copy response</translation>
    </message>
    <message id="chat.copied">
        <source>Copied</source>
        <translation>Copied</translation>
    </message>
    <message id="chat.generationStopped">
        <source>Response stopped.</source>
        <translation>Response stopped.</translation>
    </message>
    <message id="chat.deleteNote.title">
        <source>Delete note?</source>
        <translation>Delete note?</translation>
    </message>
    <message id="chat.deleteNote.message">
        <source>The assistant asked to delete %1. This cannot be undone.</source>
        <translation>The assistant asked to delete %1. This cannot be undone.</translation>
    </message>
    <message id="menu.assistant">
        <source>Assistant</source>
        <translation>Assistant</translation>
    </message>
    <message id="menu.assistant.show">
        <source>Show Assistant</source>
        <translation>Show Assistant</translation>
    </message>
    <message id="chat.tool.done">
        <source>Done:</source>
        <translation>Done:</translation>
    </message>
    <message id="chat.tool.taskCompleted">
        <source>Task completed: %1.</source>
        <translation>Task completed: %1.</translation>
    </message>
    <message id="chat.tool.taskUncompleted">
        <source>Task marked as pending: %1.</source>
        <translation>Task marked as pending: %1.</translation>
    </message>
    <message id="chat.tool.taskPriorityChanged">
        <source>Priority changed: %1.</source>
        <translation>Priority changed: %1.</translation>
    </message>
    <message id="chat.tool.taskDueChanged">
        <source>Due date changed: %1.</source>
        <translation>Due date changed: %1.</translation>
    </message>
    <message id="chat.tool.dueDateRefused">
        <source>Due date of %1 not changed: &quot;%2&quot; is not a valid date.</source>
        <translation>Due date of %1 not changed: &quot;%2&quot; is not a valid date.</translation>
    </message>
    <message id="chat.tool.attachmentsKept" numerus="yes">
        <source>The note keeps its attached files: %n file markers the new text left out were added at its end.</source>
        <translation>
            <numerusform>The note keeps its attached files: %n file marker the new text left out was added at its end.</numerusform>
            <numerusform>The note keeps its attached files: %n file markers the new text left out were added at its end.</numerusform>
        </translation>
    </message>
    <message id="chat.tool.taskCreated">
        <source>Task created: %1.</source>
        <translation>Task created: %1.</translation>
    </message>
    <message id="chat.tool.taskDeleted">
        <source>Task deleted: %1.</source>
        <translation>Task deleted: %1.</translation>
    </message>
    <message id="chat.tool.taskNotFound">
        <source>No task matched “%1”; nothing changed.</source>
        <translation>No task matched “%1”; nothing changed.</translation>
    </message>
    <message id="chat.tool.noteLocked">
        <source>The note “%1” is locked; nothing was changed. Its text can be changed once the user opens it.</source>
        <translation>The note “%1” is locked; nothing was changed. Its text can be changed once the user opens it.</translation>
    </message>
    <message id="chat.tool.notDone">
        <source>Not done:</source>
        <translation>Not done:</translation>
    </message>
    <message id="chat.tool.lockedNoteChanged">
        <source>The locked note “%1” was changed as asked; what changed is not repeated here, since conversations are not locked.</source>
        <translation>The locked note “%1” was changed as asked; what changed is not repeated here, since conversations are not locked.</translation>
    </message>
    <message id="chat.tool.lockedTaskNotFound">
        <source>No task of the locked note “%1” matched; nothing changed.</source>
        <translation>No task of the locked note “%1” matched; nothing changed.</translation>
    </message>
    <message id="chat.tool.lockedTextNotFound">
        <source>The text was not found in the locked note “%1”; nothing changed.</source>
        <translation>The text was not found in the locked note “%1”; nothing changed.</translation>
    </message>
    <message id="chat.tool.lockedDueDateRefused">
        <source>A due date of the locked note “%1” was not changed: the value given is not a valid date.</source>
        <translation>A due date of the locked note “%1” was not changed: the value given is not a valid date.</translation>
    </message>
    <message id="chat.tool.quotedTitle">
        <source>“%1”</source>
        <translation>“%1”</translation>
    </message>
    <message id="chat.tool.tasksLocked" numerus="yes">
        <source>No task matched in the notes that can be read. The locked notes %1 cannot be searched, so nothing was changed; their tasks can be changed once the user opens them.</source>
        <translation>
            <numerusform>No task matched in the notes that can be read. The locked note %1 cannot be searched, so nothing was changed; its tasks can be changed once the user opens it.</numerusform>
            <numerusform>No task matched in the notes that can be read. The locked notes %1 cannot be searched, so nothing was changed; their tasks can be changed once the user opens them.</numerusform>
        </translation>
    </message>
    <message id="chat.tool.contentAppended">
        <source>Content added to the note.</source>
        <translation>Content added to the note.</translation>
    </message>
    <message id="chat.tool.titleChanged">
        <source>Title changed to %1.</source>
        <translation>Title changed to %1.</translation>
    </message>
    <message id="chat.tool.noteUpdated">
        <source>Note updated.</source>
        <translation>Note updated.</translation>
    </message>
    <message id="chat.tool.findReplace">
        <source>Replaced “%1” with “%2”.</source>
        <translation>Replaced “%1” with “%2”.</translation>
    </message>
    <message id="chat.tool.findReplaceNoMatch">
        <source>“%1” was not found; nothing changed.</source>
        <translation>“%1” was not found; nothing changed.</translation>
    </message>
    <message id="chat.tool.noteCreated">
        <source>Note created: %1.</source>
        <translation>Note created: %1.</translation>
    </message>
    <message id="chat.tool.folderCreated">
        <source>Folder created: %1.</source>
        <translation>Folder created: %1.</translation>
    </message>
    <message id="chat.tool.noteMoved">
        <source>Note moved to %1.</source>
        <translation>Note moved to %1.</translation>
    </message>
    <message id="chat.tool.folderNotFound">
        <source>Folder not found: %1.</source>
        <translation>Folder not found: %1.</translation>
    </message>
    <message id="chat.tool.folderRenamed">
        <source>Folder renamed to %1.</source>
        <translation>Folder renamed to %1.</translation>
    </message>
    <message id="chat.tool.noteOpened">
        <source>Note opened: %1.</source>
        <translation>Note opened: %1.</translation>
    </message>
    <message id="chat.tool.noteNotFound">
        <source>Note not found: %1.</source>
        <translation>Note not found: %1.</translation>
    </message>
    <message id="chat.tool.folderOpened">
        <source>Folder opened: %1.</source>
        <translation>Folder opened: %1.</translation>
    </message>
    <message id="chat.tool.deleteBulkRefused">
        <source>Only one note can be deleted at a time; confirm or cancel the pending deletion first.</source>
        <translation>Only one note can be deleted at a time; confirm or cancel the pending deletion first.</translation>
    </message>
    <message id="chat.tool.deleteAlreadyPending">
        <source>The deletion of %1 is already waiting for your confirmation.</source>
        <translation>The deletion of %1 is already waiting for your confirmation.</translation>
    </message>
    <message id="chat.tool.deleteConfirmRequested">
        <source>Confirm in the dialog to delete %1.</source>
        <translation>Confirm in the dialog to delete %1.</translation>
    </message>
    <message id="chat.tool.emailDraftCreated">
        <source>E-mail draft opened.</source>
        <translation>E-mail draft opened.</translation>
    </message>
    <message id="chat.tool.emailDraftFailed">
        <source>The e-mail draft could not be opened.</source>
        <translation>The e-mail draft could not be opened.</translation>
    </message>
    <message id="chat.tool.emailDraftHandedOver">
        <source>E-mail draft handed to the desktop's mail service, which opens it in the user's mail application.</source>
        <translation>E-mail draft handed to the desktop's mail service, which opens it in the user's mail application.</translation>
    </message>
    <message id="chat.tool.emailDraftDismissed">
        <source>The user dismissed the e-mail draft.</source>
        <translation>The user dismissed the e-mail draft.</translation>
    </message>
    <message id="chat.tool.emailDraftUnconfirmed">
        <source>The desktop's mail service stopped before it said whether the e-mail draft opened.</source>
        <translation>The desktop's mail service stopped before it said whether the e-mail draft opened.</translation>
    </message>
    <message id="chat.tool.emailDraftWithoutFiles">
        <source>The note's files are not attached: the draft went as an e-mail link, which cannot carry files.</source>
        <translation>The note's files are not attached: the draft went as an e-mail link, which cannot carry files.</translation>
    </message>
    <message id="chat.tool.emailBodyCut" numerus="yes">
        <source>The body was cut to its first %Ln characters to fit in the e-mail link.</source>
        <translation>
            <numerusform>The body was cut to its first %Ln character to fit in the e-mail link.</numerusform>
            <numerusform>The body was cut to its first %Ln characters to fit in the e-mail link.</numerusform>
        </translation>
    </message>
    <message id="chat.tool.untitledTask">
        <source>Untitled task</source>
        <translation>Untitled task</translation>
    </message>
    <message id="chat.tool.google.notAuthenticated">
        <source>Google Calendar is not connected. Connect it in Settings to read events.</source>
        <translation>Google Calendar is not connected. Connect it in Settings to read events.</translation>
    </message>
    <message id="chat.tool.google.noEvents">
        <source>No calendar events found</source>
        <translation>No calendar events found</translation>
    </message>
    <message id="chat.folder.noNotes">
        <source>There are no notes with content to combine in this folder.</source>
        <translation>There are no notes with content to combine in this folder.</translation>
    </message>
    <message id="chat.folder.combinedNoteCreated" numerus="yes">
        <source>Created the note “%1” from %n notes.</source>
        <translation>
            <numerusform>Created the note “%1” from %n note.</numerusform>
            <numerusform>Created the note “%1” from %n notes.</numerusform>
        </translation>
    </message>
    <message id="chat.quick.meetingMinutes">
        <source>Meeting minutes</source>
        <translation>Meeting minutes</translation>
    </message>
    <message id="chat.quick.whatTasks">
        <source>What tasks?</source>
        <translation>What tasks?</translation>
    </message>
    <message id="chat.quick.meetingMinutes.prompt">
        <source>Write meeting minutes based on the transcript</source>
        <translation>Write meeting minutes based on the transcript</translation>
    </message>
    <message id="chat.quick.whatTasks.prompt">
        <source>What tasks need to be done from what was discussed? Create the tasks in the note</source>
        <translation>What tasks need to be done from what was discussed? Create the tasks in the note</translation>
    </message>
    <message id="notification.meetingStartingSoon">
        <source>Meeting starting soon</source>
        <translation>Meeting starting soon</translation>
    </message>
    <message id="notification.startsAt">
        <source>Starts at %1</source>
        <translation>Starts at %1</translation>
    </message>
    <message id="notification.dismiss">
        <source>Dismiss</source>
        <translation>Dismiss</translation>
    </message>
    <message id="settings.connectGoogle">
        <source>Connect Google</source>
        <translation>Connect Google</translation>
    </message>
    <message id="settings.google.authenticating">
        <source>Waiting for the browser…</source>
        <translation>Waiting for the browser…</translation>
    </message>
    <message id="settings.google.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="settings.disconnect">
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message id="google.signin.page.title">
        <source>Back to Quillet</source>
        <translation>Back to Quillet</translation>
    </message>
    <message id="google.signin.page.message">
        <source>You can close this tab and return to Quillet.</source>
        <translation>You can close this tab and return to Quillet.</translation>
    </message>
    <message id="google.signin.strayPage.title">
        <source>Sign-in Still Waiting</source>
        <translation>Sign-in Still Waiting</translation>
    </message>
    <message id="google.signin.strayPage.message">
        <source>This address does not belong to the sign-in under way. Finish signing in to Google in the browser tab that Quillet opened.</source>
        <translation>This address does not belong to the sign-in under way. Finish signing in to Google in the browser tab that Quillet opened.</translation>
    </message>
    <message id="google.signin.strayPage.messageByHand">
        <source>This address does not belong to the sign-in under way. Finish signing in to Google at the address shown in Quillet's settings.</source>
        <translation>This address does not belong to the sign-in under way. Finish signing in to Google at the address shown in Quillet's settings.</translation>
    </message>
    <message id="speaker.you">
        <source>You</source>
        <translation>You</translation>
    </message>
    <message id="speaker.other">
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message id="chat.startTranscription">
        <source>Start transcription</source>
        <translation>Start transcription</translation>
    </message>
    <message id="recording.stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="recording.source.microphone">
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message id="recording.source.systemAudio">
        <source>Computer sound</source>
        <translation>Computer sound</translation>
    </message>
    <message id="recording.source.both">
        <source>Microphone and computer sound</source>
        <translation>Microphone and computer sound</translation>
    </message>
    <message id="recording.language.auto">
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message id="permission.systemAudio.title">
        <source>Quillet cannot record the computer's sound</source>
        <translation>Quillet cannot record the computer's sound</translation>
    </message>
    <message id="permission.systemAudio.message">
        <source>Check in the sound settings that an output device is selected and that recording is allowed, then try again.</source>
        <translation>Check in the sound settings that an output device is selected and that recording is allowed, then try again.</translation>
    </message>
    <message id="permission.systemAudio.noOutput">
        <source>This computer has no sound output (speakers or headphones), so there is no sound of it to record. Connect one, then try again.</source>
        <translation>This computer has no sound output (speakers or headphones), so there is no sound of it to record. Connect one, then try again.</translation>
    </message>
    <message id="transcription.error.noSoundOutput">
        <source>The computer's sound cannot be recorded: it has no sound output (speakers or headphones). Connect one, then try again.</source>
        <translation>The computer's sound cannot be recorded: it has no sound output (speakers or headphones). Connect one, then try again.</translation>
    </message>
    <message id="transcription.notice.noSoundOutputLeftOut">
        <source>The computer has no sound output (speakers or headphones), so only your microphone is recorded: your own voice is transcribed, the other participants of the call are not.</source>
        <translation>The computer has no sound output (speakers or headphones), so only your microphone is recorded: your own voice is transcribed, the other participants of the call are not.</translation>
    </message>
    <message id="permission.openSettings">
        <source>Open Sound Settings</source>
        <translation>Open Sound Settings</translation>
    </message>
    <message id="permission.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="permission.soundSettingsMissing.title">
        <source>Sound settings could not be opened</source>
        <translation>Sound settings could not be opened</translation>
    </message>
    <message id="permission.soundSettingsMissing.message">
        <source>Neither GNOME Settings nor PulseAudio Volume Control is installed. Install pavucontrol (PulseAudio Volume Control), or open your desktop's sound settings yourself.</source>
        <translation>Neither GNOME Settings nor PulseAudio Volume Control is installed. Install pavucontrol (PulseAudio Volume Control), or open your desktop's sound settings yourself.</translation>
    </message>
    <message id="chat.deleteNote.titleMultiple %lld" numerus="yes">
        <source>Delete %n notes?</source>
        <translation>
            <numerusform>Delete %n note?</numerusform>
            <numerusform>Delete %n notes?</numerusform>
        </translation>
    </message>
    <message id="chat.deleteNote.confirm">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="chat.newChat">
        <source>New chat</source>
        <translation>New chat</translation>
    </message>
    <message id="chat.history">
        <source>Conversations</source>
        <translation>Conversations</translation>
    </message>
    <message id="chat.noHistory">
        <source>No earlier conversations</source>
        <translation>No earlier conversations</translation>
    </message>
    <message id="chat.scope.activeNote">
        <source>This note</source>
        <translation>This note</translation>
    </message>
    <message id="chat.scope.activeFolder">
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message id="chat.askAnything">
        <source>Ask anything…</source>
        <translation>Ask anything…</translation>
    </message>
    <message id="chat.stopGeneration">
        <source>Stop the reply</source>
        <translation>Stop the reply</translation>
    </message>
    <message id="chat.startVoice">
        <source>Talk to the assistant</source>
        <translation>Talk to the assistant</translation>
    </message>
    <message id="chat.stopVoice">
        <source>End the voice conversation</source>
        <translation>End the voice conversation</translation>
    </message>
    <message id="chat.voice.mute">
        <source>Silence spoken replies</source>
        <translation>Silence spoken replies</translation>
    </message>
    <message id="chat.voice.unmute">
        <source>Speak the replies</source>
        <translation>Speak the replies</translation>
    </message>
    <message id="chat.waitingForAudio">
        <source>Waiting for audio…</source>
        <translation>Waiting for audio…</translation>
    </message>
    <message id="chat.consentNotice">
        <source>Let everyone know this conversation is being transcribed.</source>
        <translation>Let everyone know this conversation is being transcribed.</translation>
    </message>
    <message id="transcription.settings">
        <source>Transcription settings</source>
        <translation>Transcription settings</translation>
    </message>
    <message id="transcription.copy">
        <source>Copy transcript</source>
        <translation>Copy transcript</translation>
    </message>
    <message id="transcription.error.title">
        <source>The recording could not start</source>
        <translation>The recording could not start</translation>
    </message>
    <message id="transcription.finishing">
        <source>Finishing the transcript…</source>
        <translation>Finishing the transcript…</translation>
    </message>
    <message id="transcription.nothingHeard.title">
        <source>Nothing was heard</source>
        <translation>Nothing was heard</translation>
    </message>
    <message id="transcription.nothingHeard.message">
        <source>The recording recognised no words, so no transcript was saved.</source>
        <translation>The recording recognised no words, so no transcript was saved.</translation>
    </message>
    <message id="voice.error.title">
        <source>Voice conversation</source>
        <translation>Voice conversation</translation>
    </message>
    <message id="voice.error.generic">
        <source>The voice conversation ended unexpectedly.</source>
        <translation>The voice conversation ended unexpectedly.</translation>
    </message>
    <message id="voice.error.recordingActive">
        <source>Stop the recording before starting a voice conversation.</source>
        <translation>Stop the recording before starting a voice conversation.</translation>
    </message>
    <message id="onboarding.permissions.title">
        <source>Recording needs a few things</source>
        <translation>Recording needs a few things</translation>
    </message>
    <message id="onboarding.permissions.message">
        <source>To record and transcribe meetings, Quillet needs a microphone, a speech model and access to the computer's sound. Not available yet: %1. Quillet can check them again now.</source>
        <translation>To record and transcribe meetings, Quillet needs a microphone, a speech model and access to the computer's sound. Not available yet: %1. Quillet can check them again now.</translation>
    </message>
    <message id="onboarding.permissions.missing.microphone">
        <source>a microphone</source>
        <translation>a microphone</translation>
    </message>
    <message id="onboarding.permissions.missing.speech">
        <source>a speech model for %1</source>
        <translation>a speech model for %1</translation>
    </message>
    <message id="onboarding.permissions.missing.systemAudio">
        <source>access to the computer's sound</source>
        <translation>access to the computer's sound</translation>
    </message>
    <message id="onboarding.permissions.stillMissing.title">
        <source>Recording still lacks something</source>
        <translation>Recording still lacks something</translation>
    </message>
    <message id="onboarding.permissions.stillMissing.message">
        <source>Still missing after checking again: %1. Settings › Transcription says what was found.</source>
        <translation>Still missing after checking again: %1. Settings › Transcription says what was found.</translation>
    </message>
    <message id="onboarding.permissions.grant">
        <source>Check Again</source>
        <translation>Check Again</translation>
    </message>
    <message id="onboarding.permissions.later">
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message id="notification.conversationDetected">
        <source>Conversation detected</source>
        <translation>Conversation detected</translation>
    </message>
    <message id="notification.wantToTakeNotes">
        <source>Someone is talking. Do you want to take notes?</source>
        <translation>Someone is talking. Do you want to take notes?</translation>
    </message>
    <message id="notification.ignore">
        <source>Ignore</source>
        <translation>Ignore</translation>
    </message>
    <message id="recording.language.detecting">
        <source>Detecting language…</source>
        <translation>Detecting language…</translation>
    </message>
    <message id="settings.backup">
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message id="settings.backup.export">
        <source>Export backup</source>
        <translation>Export backup</translation>
    </message>
    <message id="settings.backup.exportDescription">
        <source>Save folders, notes, files and settings in one file</source>
        <translation>Save folders, notes, files and settings in one file</translation>
    </message>
    <message id="settings.backup.exportButton">
        <source>Export…</source>
        <translation>Export…</translation>
    </message>
    <message id="settings.backup.import">
        <source>Import backup</source>
        <translation>Import backup</translation>
    </message>
    <message id="settings.backup.importDescription">
        <source>Restore folders, notes, files and settings from a backup file</source>
        <translation>Restore folders, notes, files and settings from a backup file</translation>
    </message>
    <message id="settings.backup.importButton">
        <source>Import…</source>
        <translation>Import…</translation>
    </message>
    <message id="settings.backup.working">
        <source>Working…</source>
        <translation>Working…</translation>
    </message>
    <message id="settings.backup.saveMessage">
        <source>Choose where to save the backup</source>
        <translation>Choose where to save the backup</translation>
    </message>
    <message id="settings.backup.importSuccess">
        <source>Import complete:</source>
        <translation>Import complete:</translation>
    </message>
    <message id="settings.backup.notice.exported">
        <source>Backup saved</source>
        <translation>Backup saved</translation>
    </message>
    <message id="settings.backup.notice.exportFailed">
        <source>The backup could not be saved</source>
        <translation>The backup could not be saved</translation>
    </message>
    <message id="settings.backup.notice.imported">
        <source>Backup imported</source>
        <translation>Backup imported</translation>
    </message>
    <message id="settings.backup.notice.importFailed">
        <source>The backup could not be imported</source>
        <translation>The backup could not be imported</translation>
    </message>
    <message id="settings.backup.importMode.title">
        <source>How do you want to import?</source>
        <translation>How do you want to import?</translation>
    </message>
    <message id="settings.backup.importMode.description">
        <source>Choose whether to add the backup to your notes or to replace them</source>
        <translation>Choose whether to add the backup to your notes or to replace them</translation>
    </message>
    <message id="settings.backup.importMode.merge">
        <source>Merge</source>
        <translation>Merge</translation>
    </message>
    <message id="settings.backup.importMode.mergeDescription">
        <source>Add what is new and keep everything you have</source>
        <translation>Add what is new and keep everything you have</translation>
    </message>
    <message id="settings.backup.importMode.replace">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="settings.backup.importMode.replaceDescription">
        <source>Delete all current notes and folders, then import the backup</source>
        <translation>Delete all current notes and folders, then import the backup</translation>
    </message>
    <message id="settings.data">
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message id="settings.deleteAll">
        <source>Delete all notes</source>
        <translation>Delete all notes</translation>
    </message>
    <message id="settings.export">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="settings.exportAll">
        <source>Export all notes as Markdown</source>
        <translation>Export all notes as Markdown</translation>
    </message>
    <message id="settings.exportDescription">
        <source>Writes one .md file per note into a folder you choose</source>
        <translation>Writes one .md file per note into a folder you choose</translation>
    </message>
    <message id="settings.exportFolderMessage">
        <source>Choose a folder for the Markdown files</source>
        <translation>Choose a folder for the Markdown files</translation>
    </message>
    <message id="settings.exportFailed">
        <source>These files could not be written:</source>
        <translation>These files could not be written:</translation>
    </message>
    <message id="settings.export.notice.finished">
        <source>Notes exported as Markdown</source>
        <translation>Notes exported as Markdown</translation>
    </message>
    <message id="settings.export.notice.failed">
        <source>Some notes could not be exported</source>
        <translation>Some notes could not be exported</translation>
    </message>
    <message id="settings.startup">
        <source>Startup</source>
        <translation>Startup</translation>
    </message>
    <message id="settings.launchAtLogin">
        <source>Open Quillet at login</source>
        <translation>Open Quillet at login</translation>
    </message>
    <message id="settings.notifications">
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message id="settings.newsNotifications">
        <source>News and announcements</source>
        <translation>News and announcements</translation>
    </message>
    <message id="settings.newsNotifications.hint">
        <source>Occasional notifications about new features and updates</source>
        <translation>Occasional notifications about new features and updates</translation>
    </message>
    <message id="settings.appearance">
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
    <message id="settings.sidebarWidth">
        <source>Sidebar width</source>
        <translation>Sidebar width</translation>
    </message>
    <message id="settings.fontSize">
        <source>Editor font size</source>
        <translation>Editor font size</translation>
    </message>
    <message id="settings.showTaskProgress">
        <source>Show task progress</source>
        <translation>Show task progress</translation>
    </message>
    <message id="settings.defaultView">
        <source>Default view</source>
        <translation>Default view</translation>
    </message>
    <message id="settings.onOpenNote">
        <source>When opening a note</source>
        <translation>When opening a note</translation>
    </message>
    <message id="settings.view.editor">
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message id="settings.view.editorChat">
        <source>Editor and chat</source>
        <translation>Editor and chat</translation>
    </message>
    <message id="settings.view.chat">
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message id="settings.dataLocation">
        <source>Data location</source>
        <translation>Data location</translation>
    </message>
    <message id="settings.reveal">
        <source>Show in Files</source>
        <translation>Show in Files</translation>
    </message>
    <message id="settings.ai.aboutYou">
        <source>About you</source>
        <translation>About you</translation>
    </message>
    <message id="settings.ai.aboutYouDescription">
        <source>Tell the assistant about yourself, your work and how you like answers</source>
        <translation>Tell the assistant about yourself, your work and how you like answers</translation>
    </message>
    <message id="settings.ai.aboutYouPlaceholder">
        <source>For example: I am a product manager; keep answers short</source>
        <translation>For example: I am a product manager; keep answers short</translation>
    </message>
    <message id="settings.ai.voice">
        <source>Voice</source>
        <translation>Voice</translation>
    </message>
    <message id="settings.ai.voiceLabel">
        <source>Voice</source>
        <translation>Voice</translation>
    </message>
    <message id="settings.ai.voiceDescription">
        <source>The voice of voice conversations with the assistant</source>
        <translation>The voice of voice conversations with the assistant</translation>
    </message>
    <message id="settings.ai.voiceSilent">
        <source>Silent voice replies</source>
        <translation>Silent voice replies</translation>
    </message>
    <message id="settings.ai.voiceSilentDescription">
        <source>The assistant answers in text only during voice conversations</source>
        <translation>The assistant answers in text only during voice conversations</translation>
    </message>
    <message id="settings.ai.status">
        <source>Connection</source>
        <translation>Connection</translation>
    </message>
    <message id="settings.ai.cloudPowered">
        <source>Cloud AI</source>
        <translation>Cloud AI</translation>
    </message>
    <message id="settings.ai.cloudDescription">
        <source>Quillet's assistant runs on the maker's AI service</source>
        <translation>Quillet's assistant runs on the maker's AI service</translation>
    </message>
    <message id="settings.testConnection">
        <source>Test Connection</source>
        <translation>Test Connection</translation>
    </message>
    <message id="settings.ai.testing">
        <source>Testing…</source>
        <translation>Testing…</translation>
    </message>
    <message id="settings.connected">
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message id="settings.connectionError">
        <source>Could not connect</source>
        <translation>Could not connect</translation>
    </message>
    <message id="settings.usage">
        <source>What the AI is used for</source>
        <translation>What the AI is used for</translation>
    </message>
    <message id="settings.usageDescription">
        <source>Your text is sent to the AI service for:</source>
        <translation>Your text is sent to the AI service for:</translation>
    </message>
    <message id="settings.usage.chat">
        <source>Chat with your notes</source>
        <translation>Chat with your notes</translation>
    </message>
    <message id="settings.usage.imageAnalysis">
        <source>Describing images</source>
        <translation>Describing images</translation>
    </message>
    <message id="settings.usage.taskExtraction">
        <source>Finding tasks</source>
        <translation>Finding tasks</translation>
    </message>
    <message id="settings.usage.summaries">
        <source>Summaries and titles</source>
        <translation>Summaries and titles</translation>
    </message>
    <message id="settings.usage.webSearch">
        <source>Web search</source>
        <translation>Web search</translation>
    </message>
    <message id="settings.googleAccount">
        <source>Google account</source>
        <translation>Google account</translation>
    </message>
    <message id="settings.googleCalendar">
        <source>Google Calendar</source>
        <translation>Google Calendar</translation>
    </message>
    <message id="settings.syncCalendar">
        <source>Sync calendar events</source>
        <translation>Sync calendar events</translation>
    </message>
    <message id="settings.calendarDescription">
        <source>Shows today's and tomorrow's meetings and reminds you before they start</source>
        <translation>Shows today's and tomorrow's meetings and reminds you before they start</translation>
    </message>
    <message id="settings.cloudSync">
        <source>Cloud sync</source>
        <translation>Cloud sync</translation>
    </message>
    <message id="settings.icloud.title">
        <source>Sync across devices</source>
        <translation>Sync across devices</translation>
    </message>
    <message id="settings.comingSoon">
        <source>Coming soon</source>
        <translation>Coming soon</translation>
    </message>
    <message id="settings.icloud.comingSoonDescription">
        <source>Your notes on every computer you use</source>
        <translation>Your notes on every computer you use</translation>
    </message>
    <message id="settings.language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="settings.defaultLanguage">
        <source>Default language</source>
        <translation>Default language</translation>
    </message>
    <message id="settings.language.auto">
        <source>Detect automatically</source>
        <translation>Detect automatically</translation>
    </message>
    <message id="settings.quality">
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message id="settings.transcriptionQuality">
        <source>Transcription quality</source>
        <translation>Transcription quality</translation>
    </message>
    <message id="settings.quality.high">
        <source>High</source>
        <translation>High</translation>
    </message>
    <message id="settings.quality.medium">
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message id="settings.quality.low">
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message id="settings.detectSpeakers">
        <source>Detect speaker changes</source>
        <translation>Detect speaker changes</translation>
    </message>
    <message id="settings.audioSources">
        <source>Audio sources</source>
        <translation>Audio sources</translation>
    </message>
    <message id="settings.listenMicrophone">
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message id="settings.listenSystem">
        <source>Computer sound</source>
        <translation>Computer sound</translation>
    </message>
    <message id="settings.systemAudioRequiresPermission">
        <source>The computer's sound cannot be recorded now (see Permissions below)</source>
        <translation>The computer's sound cannot be recorded now (see Permissions below)</translation>
    </message>
    <message id="settings.sensitivity">
        <source>Detection sensitivity</source>
        <translation>Detection sensitivity</translation>
    </message>
    <message id="settings.low">
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message id="settings.high">
        <source>High</source>
        <translation>High</translation>
    </message>
    <message id="settings.automation">
        <source>Automation</source>
        <translation>Automation</translation>
    </message>
    <message id="settings.suggestOnMeeting">
        <source>Listen for conversations and offer to take notes</source>
        <translation>Listen for conversations and offer to take notes</translation>
    </message>
    <message id="settings.showNotifications">
        <source>Transcription notifications</source>
        <translation>Transcription notifications</translation>
    </message>
    <message id="settings.permissions">
        <source>Permissions</source>
        <translation>Permissions</translation>
    </message>
    <message id="transcription.microphone">
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message id="transcription.speechRecognition">
        <source>Speech recognition</source>
        <translation>Speech recognition</translation>
    </message>
    <message id="settings.permissions.micDescription">
        <source>Records your voice in meetings</source>
        <translation>Records your voice in meetings</translation>
    </message>
    <message id="settings.permissions.speechDescription">
        <source>Turns speech into text; needs a speech model for the language</source>
        <translation>Turns speech into text; needs a speech model for the language</translation>
    </message>
    <message id="settings.permissions.speechModels">
        <source>Speech models on this computer: %1. For another language, put a PocketSphinx model (the hmm folder, language.lm.bin and dictionary.dict) in %2, where &lt;locale&gt; is the language's code, such as es-ES.</source>
        <translation>Speech models on this computer: %1. For another language, put a PocketSphinx model (the hmm folder, language.lm.bin and dictionary.dict) in %2, where &lt;locale&gt; is the language's code, such as es-ES.</translation>
    </message>
    <message id="settings.permissions.speechModels.none">
        <source>none</source>
        <translation>none</translation>
    </message>
    <message id="settings.permissions.systemAudio">
        <source>Computer sound</source>
        <translation>Computer sound</translation>
    </message>
    <message id="settings.permissions.systemAudioDescription">
        <source>Records the other participants of a call</source>
        <translation>Records the other participants of a call</translation>
    </message>
    <message id="settings.permissions.request">
        <source>Request</source>
        <translation>Request</translation>
    </message>
    <message id="settings.permissions.requestAll">
        <source>Check All Permissions</source>
        <translation>Check All Permissions</translation>
    </message>
    <message id="settings.openSystemPrefs">
        <source>Open settings</source>
        <translation>Open settings</translation>
    </message>
    <message id="settings.granted">
        <source>Granted</source>
        <translation>Granted</translation>
    </message>
    <message id="settings.notGranted">
        <source>Not granted</source>
        <translation>Not granted</translation>
    </message>
    <message id="settings.permissions.noSoundServer">
        <source>No sound server</source>
        <translation>No sound server</translation>
    </message>
    <message id="settings.permissions.noMicrophone">
        <source>No microphone</source>
        <translation>No microphone</translation>
    </message>
    <message id="settings.permissions.microphoneDoesNotOpen">
        <source>Does not open</source>
        <translation>Does not open</translation>
    </message>
    <message id="settings.permissions.microphoneOpens">
        <source>The microphone opens for recording.</source>
        <translation>The microphone opens for recording.</translation>
    </message>
    <message id="settings.permissions.systemAudioDoesNotOpen">
        <source>Does not open</source>
        <translation>Does not open</translation>
    </message>
    <message id="settings.permissions.systemAudioOpens">
        <source>The computer's sound opens for recording.</source>
        <translation>The computer's sound opens for recording.</translation>
    </message>
    <message id="settings.permissions.checkAgain">
        <source>Check Again</source>
        <translation>Check Again</translation>
    </message>
    <message id="settings.permissions.openSpeechModels">
        <source>Open the speech models folder</source>
        <translation>Open the speech models folder</translation>
    </message>
    <message id="settings.permissions.noSpeechModel">
        <source>No speech model</source>
        <translation>No speech model</translation>
    </message>
    <message id="settings.permissions.speechModelInstalled">
        <source>A speech model for %1 is installed.</source>
        <translation>A speech model for %1 is installed.</translation>
    </message>
    <message id="settings.storageUsed">
        <source>Storage used</source>
        <translation>Storage used</translation>
    </message>
    <message id="settings.localData">
        <source>Local data</source>
        <translation>Local data</translation>
    </message>
    <message id="settings.storedNotes">
        <source>Stored notes</source>
        <translation>Stored notes</translation>
    </message>
    <message id="settings.folders">
        <source>Folders</source>
        <translation>Folders</translation>
    </message>
    <message id="settings.reset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="settings.deleteAll.refused">
        <source>Your notes were not deleted: the change could not be saved (%1). Nothing was changed.</source>
        <translation>Your notes were not deleted: the change could not be saved (%1). Nothing was changed.</translation>
    </message>
    <message id="settings.deleteAll.typingNotSaved">
        <source>Your notes were not deleted, so that nothing you typed is lost: your latest changes could not be saved first (%1). Nothing was changed; your changes are kept and Quillet will try again.</source>
        <translation>Your notes were not deleted, so that nothing you typed is lost: your latest changes could not be saved first (%1). Nothing was changed; your changes are kept and Quillet will try again.</translation>
    </message>
    <message id="settings.deleteWarning">
        <source>Deletes every note and your settings. Folders stay. This cannot be undone.</source>
        <translation>Deletes every note and your settings. Folders stay. This cannot be undone.</translation>
    </message>
    <message id="settings.deleteConfirmTitle">
        <source>Delete all notes?</source>
        <translation>Delete all notes?</translation>
    </message>
    <message id="settings.deleteConfirmMessage">
        <source>Every note with its images and attachments, and your settings, will be deleted. Folders stay. This cannot be undone.</source>
        <translation>Every note with its images and attachments, and your settings, will be deleted. Folders stay. This cannot be undone.</translation>
    </message>
    <message id="settings.info">
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message id="settings.version">
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message id="settings.build">
        <source>Build</source>
        <translation>Build</translation>
    </message>
    <message id="backup.error.tooLarge">
        <source>The backup file is too large (over 2 GiB).</source>
        <translation>The backup file is too large (over 2 GiB).</translation>
    </message>
    <message id="backup.error.unreadable">
        <source>The backup file could not be read: %1</source>
        <translation>The backup file could not be read: %1</translation>
    </message>
    <message id="backup.error.badJson">
        <source>The backup file is not valid JSON (byte %1): %2</source>
        <translation>The backup file is not valid JSON (byte %1): %2</translation>
    </message>
    <message id="backup.error.staging">
        <source>The backup's files could not be prepared: %1</source>
        <translation>The backup's files could not be prepared: %1</translation>
    </message>
    <message id="backup.error.invalidValue">
        <source>The backup file is not valid: %1, key &quot;%2&quot;: %3.</source>
        <translation>The backup file is not valid: %1, key &quot;%2&quot;: %3.</translation>
    </message>
    <message id="backup.error.notAnObject">
        <source>The backup file is not valid: %1 is not a JSON object.</source>
        <translation>The backup file is not valid: %1 is not a JSON object.</translation>
    </message>
    <message id="backup.error.notWritten">
        <source>The backup could not be written.</source>
        <translation>The backup could not be written.</translation>
    </message>
    <message id="backup.place.document">
        <source>document</source>
        <translation>document</translation>
    </message>
    <message id="backup.place.folder">
        <source>folder %1</source>
        <translation>folder %1</translation>
    </message>
    <message id="backup.place.note">
        <source>note %1</source>
        <translation>note %1</translation>
    </message>
    <message id="backup.place.child">
        <source>%1, &quot;%2&quot; %3</source>
        <translation>%1, &quot;%2&quot; %3</translation>
    </message>
    <message id="backup.place.settings">
        <source>settings</source>
        <translation>settings</translation>
    </message>
    <message id="backup.why.missing">
        <source>missing</source>
        <translation>missing</translation>
    </message>
    <message id="backup.why.wrongType">
        <source>wrong type</source>
        <translation>wrong type</translation>
    </message>
    <message id="backup.why.notAnInteger">
        <source>not a whole number</source>
        <translation>not a whole number</translation>
    </message>
    <message id="backup.why.badDate">
        <source>not a valid date (expected yyyy-mm-ddThh:mm:ssZ)</source>
        <translation>not a valid date (expected yyyy-mm-ddThh:mm:ssZ)</translation>
    </message>
    <message id="backup.why.badIdentifier">
        <source>not a valid identifier</source>
        <translation>not a valid identifier</translation>
    </message>
    <message id="backup.why.badBase64">
        <source>not valid Base64</source>
        <translation>not valid Base64</translation>
    </message>
    <message id="backup.why.unsafePath">
        <source>a path outside the documents folder</source>
        <translation>a path outside the documents folder</translation>
    </message>
    <message id="backup.why.unsafeFolder">
        <source>the folder &quot;%1&quot; is a link or not a folder</source>
        <translation>the folder &quot;%1&quot; is a link or not a folder</translation>
    </message>
    <message id="settings.google.description">
        <source>Connect your Google account to see your calendar meetings and take notes for them.</source>
        <translation>Connect your Google account to see your calendar meetings and take notes for them.</translation>
    </message>
    <message id="settings.google.notConfigured">
        <source>Google sign-in is not set up in this copy of Quillet.</source>
        <translation>Google sign-in is not set up in this copy of Quillet.</translation>
    </message>
    <message id="settings.google.error">
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message id="settings.google.openByHand">
        <source>Open this address in a web browser to sign in, or install a browser and connect again:</source>
        <translation>Open this address in a web browser to sign in, or install a browser and connect again:</translation>
    </message>
    <message id="file.error.diskFull">
        <source>There is no room left on the disk.</source>
        <translation>There is no room left on the disk.</translation>
    </message>
    <message id="file.error.noPermission">
        <source>You have no permission to write in that folder.</source>
        <translation>You have no permission to write in that folder.</translation>
    </message>
    <message id="file.error.readOnly">
        <source>That place can only be read, not written.</source>
        <translation>That place can only be read, not written.</translation>
    </message>
    <message id="file.error.noFolder">
        <source>That folder does not exist.</source>
        <translation>That folder does not exist.</translation>
    </message>
    <message id="file.error.isFolder">
        <source>A folder already has that name.</source>
        <translation>A folder already has that name.</translation>
    </message>
    <message id="file.error.tooLarge">
        <source>The file is too large for that place.</source>
        <translation>The file is too large for that place.</translation>
    </message>
    <message id="file.error.other">
        <source>The system refused the write (%1).</source>
        <translation>The system refused the write (%1).</translation>
    </message>
    <message id="file.error.nameTooLong">
        <source>The name is too long for that place.</source>
        <translation>The name is too long for that place.</translation>
    </message>
    <message id="file.error.io">
        <source>The disk reported a fault while writing.</source>
        <translation>The disk reported a fault while writing.</translation>
    </message>
    <message id="file.error.readOnlyFile">
        <source>That file is read-only.</source>
        <translation>That file is read-only.</translation>
    </message>
    <message id="note.exportFailed.title">
        <source>Not Exported</source>
        <translation>Not Exported</translation>
    </message>
    <message id="note.exportFailed.message">
        <source>“%1” could not be written.</source>
        <translation>“%1” could not be written.</translation>
    </message>
    <message id="editor.imageSaveFailed.title">
        <source>Image Not Saved</source>
        <translation>Image Not Saved</translation>
    </message>
    <message id="editor.imageSaveFailed.message">
        <source>“%1” could not be written.</source>
        <translation>“%1” could not be written.</translation>
    </message>
    <message id="editor.imageSaveFailed.encoding">
        <source>The picture could not be encoded.</source>
        <translation>The picture could not be encoded.</translation>
    </message>
    <message id="attachment.error.unsupportedFormat">
        <source>Unsupported format: %1</source>
        <translation>Unsupported format: %1</translation>
    </message>
    <message id="attachment.error.unreadableFile">
        <source>The file cannot be read (%1)</source>
        <translation>The file cannot be read (%1)</translation>
    </message>
    <message id="attachment.error.failedToLoad">
        <source>Could not load the file</source>
        <translation>Could not load the file</translation>
    </message>
    <message id="attachment.error.failedToExtract">
        <source>Could not extract the text</source>
        <translation>Could not extract the text</translation>
    </message>
    <message id="attachment.error.conversionFailed">
        <source>Could not convert the file</source>
        <translation>Could not convert the file</translation>
    </message>
    <message id="attachment.error.damaged">
        <source>The file is damaged</source>
        <translation>The file is damaged</translation>
    </message>
    <message id="attachment.error.notPdf">
        <source>The file is not a PDF</source>
        <translation>The file is not a PDF</translation>
    </message>
    <message id="attachment.error.notWordDocument">
        <source>The file is not a Word document</source>
        <translation>The file is not a Word document</translation>
    </message>
    <message id="attachment.error.notPicture">
        <source>The file is not a picture</source>
        <translation>The file is not a picture</translation>
    </message>
    <message id="attachment.error.passwordProtected">
        <source>The file is protected by a password</source>
        <translation>The file is protected by a password</translation>
    </message>
    <message id="noteImage.error.invalidImageData">
        <source>The image data is not valid</source>
        <translation>The image data is not valid</translation>
    </message>
    <message id="noteImage.error.unsupportedFormat">
        <source>Unsupported image format</source>
        <translation>Unsupported image format</translation>
    </message>
    <message id="noteImage.error.saveFailed">
        <source>Could not save the image</source>
        <translation>Could not save the image</translation>
    </message>
    <message id="backup.error.newerVersion">
        <source>The backup file is from a newer version (v%1). Update Quillet to import it.</source>
        <translation>The backup file is from a newer version (v%1). Update Quillet to import it.</translation>
    </message>
    <message id="backup.summary.folders" numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n folder</numerusform>
            <numerusform>%n folders</numerusform>
        </translation>
    </message>
    <message id="backup.summary.notes" numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n note</numerusform>
            <numerusform>%n notes</numerusform>
        </translation>
    </message>
    <message id="backup.summary.skipped" numerus="yes">
        <source>(%n skipped)</source>
        <translation>
            <numerusform>(%n skipped)</numerusform>
            <numerusform>(%n skipped)</numerusform>
        </translation>
    </message>
    <message id="transcription.error.permissionDenied">
        <source>Audio permissions denied</source>
        <translation>Audio permissions denied</translation>
    </message>
    <message id="transcription.error.recognizerNotAvailable">
        <source>Speech recognizer not available</source>
        <translation>Speech recognizer not available</translation>
    </message>
    <message id="transcription.error.audioEngine">
        <source>Could not start the audio engine</source>
        <translation>Could not start the audio engine</translation>
    </message>
    <message id="transcription.error.requestCreationFailed">
        <source>Could not create the recognition request</source>
        <translation>Could not create the recognition request</translation>
    </message>
    <message id="transcription.error.systemAudioNotSupported">
        <source>Recording the computer's sound is not supported</source>
        <translation>Recording the computer's sound is not supported</translation>
    </message>
    <message id="transcription.error.screenCapturePermissionDenied">
        <source>Screen recording permission denied</source>
        <translation>Screen recording permission denied</translation>
    </message>
    <message id="transcription.error.microphoneRefused">
        <source>The sound server refused Quillet the microphone. Check that recording is allowed in your desktop's sound or privacy settings, or in PulseAudio Volume Control (pavucontrol), then try again.</source>
        <translation>The sound server refused Quillet the microphone. Check that recording is allowed in your desktop's sound or privacy settings, or in PulseAudio Volume Control (pavucontrol), then try again.</translation>
    </message>
    <message id="transcription.error.speechRefused">
        <source>No speech model is installed, so speech cannot be turned into text. Settings ▸ Transcription shows where a model goes.</source>
        <translation>No speech model is installed, so speech cannot be turned into text. Settings ▸ Transcription shows where a model goes.</translation>
    </message>
    <message id="transcription.error.systemAudioRefused">
        <source>The computer's sound could not be opened for recording. Check in your desktop's sound settings or in PulseAudio Volume Control (pavucontrol) that an output device is selected and that recording is allowed, then try again.</source>
        <translation>The computer's sound could not be opened for recording. Check in your desktop's sound settings or in PulseAudio Volume Control (pavucontrol) that an output device is selected and that recording is allowed, then try again.</translation>
    </message>
    <message id="transcription.error.noSoundServer">
        <source>No sound server answers, so nothing can be recorded. Check that PulseAudio or PipeWire is running.</source>
        <translation>No sound server answers, so nothing can be recorded. Check that PulseAudio or PipeWire is running.</translation>
    </message>
    <message id="transcription.error.noMicrophone">
        <source>No microphone was found. Connect one, or choose an input device in the sound settings.</source>
        <translation>No microphone was found. Connect one, or choose an input device in the sound settings.</translation>
    </message>
    <message id="transcription.error.microphoneDoesNotOpen">
        <source>The microphone is there but could not be opened for recording. Check it in the sound settings.</source>
        <translation>The microphone is there but could not be opened for recording. Check it in the sound settings.</translation>
    </message>
    <message id="transcription.error.speechModelDoesNotLoad">
        <source>The speech model for %1 in %2 does not load: its files may be damaged or made for another version of PocketSphinx.</source>
        <translation>The speech model for %1 in %2 does not load: its files may be damaged or made for another version of PocketSphinx.</translation>
    </message>
    <message id="transcription.error.noSpeechModel">
        <source>No speech model is installed for %1. To transcribe in it, put a PocketSphinx model (the hmm folder, language.lm.bin and dictionary.dict) in %2.</source>
        <translation>No speech model is installed for %1. To transcribe in it, put a PocketSphinx model (the hmm folder, language.lm.bin and dictionary.dict) in %2.</translation>
    </message>
    <message id="transcription.notice.microphoneLeftOut.title">
        <source>Only the computer's sound is recorded</source>
        <translation>Only the computer's sound is recorded</translation>
    </message>
    <message id="transcription.notice.microphoneLeftOut">
        <source>No microphone was found, so only the computer's sound is recorded: the other participants of the call are transcribed, your own voice is not. For the next recording, connect a microphone or choose an input device in the sound settings.</source>
        <translation>No microphone was found, so only the computer's sound is recorded: the other participants of the call are transcribed, your own voice is not. For the next recording, connect a microphone or choose an input device in the sound settings.</translation>
    </message>
    <message id="transcription.notice.systemAudioLeftOut.title">
        <source>Only your microphone is recorded</source>
        <translation>Only your microphone is recorded</translation>
    </message>
    <message id="transcription.notice.systemAudioLeftOut">
        <source>The computer's sound could not be opened for recording, so only your microphone is recorded: your own voice is transcribed, the other participants of the call are not. For the next recording, check in the sound settings that an output device is selected.</source>
        <translation>The computer's sound could not be opened for recording, so only your microphone is recorded: your own voice is transcribed, the other participants of the call are not. For the next recording, check in the sound settings that an output device is selected.</translation>
    </message>
    <message id="transcription.languageNotChanged.title">
        <source>The language was not changed</source>
        <translation>The language was not changed</translation>
    </message>
    <message id="transcription.languageNotChanged.goesOn">
        <source>The recording goes on in %1.</source>
        <translation>The recording goes on in %1.</translation>
    </message>
    <message id="transcription.language.withoutModel">
        <source>%1 — no speech model</source>
        <translation>%1 — no speech model</translation>
    </message>
    <message id="transcription.waitingForAudio">
        <source>Waiting for audio...</source>
        <translation>Waiting for audio...</translation>
    </message>
    <message id="granola.import.error.invalidUrl">
        <source>Invalid URL</source>
        <translation>Invalid URL</translation>
    </message>
    <message id="granola.import.error.network">
        <source>Network error: %1</source>
        <translation>Network error: %1</translation>
    </message>
    <message id="granola.import.error.unauthorized">
        <source>Invalid API Key. Please check your Granola API key.</source>
        <translation>Invalid API Key. Please check your Granola API key.</translation>
    </message>
    <message id="granola.import.error.rateLimited">
        <source>Rate limited. Please wait a moment and try again.</source>
        <translation>Rate limited. Please wait a moment and try again.</translation>
    </message>
    <message id="network.error.refused">
        <source>The server refused the connection.</source>
        <translation>The server refused the connection.</translation>
    </message>
    <message id="network.error.closed">
        <source>The server closed the connection.</source>
        <translation>The server closed the connection.</translation>
    </message>
    <message id="network.error.hostNotFound">
        <source>The server could not be found.</source>
        <translation>The server could not be found.</translation>
    </message>
    <message id="network.error.timedOut">
        <source>The server did not answer in time.</source>
        <translation>The server did not answer in time.</translation>
    </message>
    <message id="network.error.insecure">
        <source>A secure connection to the server could not be made.</source>
        <translation>A secure connection to the server could not be made.</translation>
    </message>
    <message id="network.error.noConnection">
        <source>Could not connect to the server.</source>
        <translation>Could not connect to the server.</translation>
    </message>
    <message id="granola.import.error.notUtf8">
        <source>The data couldn't be read because it isn't valid UTF-8.</source>
        <translation>The data couldn't be read because it isn't valid UTF-8.</translation>
    </message>
    <message id="granola.import.error.notJson">
        <source>The data couldn't be read because it isn't valid JSON (at byte %1).</source>
        <translation>The data couldn't be read because it isn't valid JSON (at byte %1).</translation>
    </message>
    <message id="granola.import.error.unreadable">
        <source>The data couldn't be read: %1</source>
        <translation>The data couldn't be read: %1</translation>
    </message>
    <message id="granola.import.error.notAnObject">
        <source>Expected an object at %1.</source>
        <translation>Expected an object at %1.</translation>
    </message>
    <message id="granola.import.error.missingKey">
        <source>The key &quot;%1&quot; is missing at %2.</source>
        <translation>The key &quot;%1&quot; is missing at %2.</translation>
    </message>
    <message id="granola.import.error.wrongType">
        <source>The key &quot;%1&quot; has the wrong type at %2.</source>
        <translation>The key &quot;%1&quot; has the wrong type at %2.</translation>
    </message>
    <message id="granola.import.error.tooLarge">
        <source>The data couldn't be read because it is larger than %1 MB.</source>
        <translation>The data couldn't be read because it is larger than %1 MB.</translation>
    </message>
    <message id="attachments.failed.title">
        <source>Files not attached</source>
        <translation>Files not attached</translation>
    </message>
    <message id="attachments.failed.message">
        <source>These files could not be attached, so the note does not hold them:</source>
        <translation>These files could not be attached, so the note does not hold them:</translation>
    </message>
    <message id="attachments.failed.file">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="attachments.unread.title">
        <source>Attached without text</source>
        <translation>Attached without text</translation>
    </message>
    <message id="attachments.unread.message">
        <source>These files were attached, but their text could not be read, so the assistant cannot see it:</source>
        <translation>These files were attached, but their text could not be read, so the assistant cannot see it:</translation>
    </message>
    <message id="attachments.unread.file">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="pictures.unread.title">
        <source>Pictures not inserted</source>
        <translation>Pictures not inserted</translation>
    </message>
    <message id="pictures.unread.message">
        <source>These pictures could not be read, so they are not in the note:</source>
        <translation>These pictures could not be read, so they are not in the note:</translation>
    </message>
    <message id="editor.picture.missing">
        <source>The file is no longer there</source>
        <translation>The file is no longer there</translation>
    </message>
    <message id="editor.picture.tooLarge">
        <source>Too large to read</source>
        <translation>Too large to read</translation>
    </message>
    <message id="editor.picture.cannotOpen">
        <source>The file could not be opened</source>
        <translation>The file could not be opened</translation>
    </message>
    <message id="editor.picture.damaged">
        <source>The picture is damaged</source>
        <translation>The picture is damaged</translation>
    </message>
    <message id="editor.picture.notPicture">
        <source>The file is not a picture</source>
        <translation>The file is not a picture</translation>
    </message>
    <message id="attachments.unread.tooLarge">
        <source>Too large to read</source>
        <translation>Too large to read</translation>
    </message>
    <message id="settings.export.created">
        <source>Created: %1</source>
        <translation>Created: %1</translation>
    </message>
    <message id="settings.export.modified">
        <source>Last modified: %1</source>
        <translation>Last modified: %1</translation>
    </message>
    <message id="google.signin.error.notConfigured">
        <source>Google OAuth not configured</source>
        <translation>Google OAuth not configured</translation>
    </message>
    <message id="google.signin.error.tokenExchange">
        <source>Token exchange failed: %1</source>
        <translation>Token exchange failed: %1</translation>
    </message>
    <message id="google.signin.error.badReply">
        <source>The reply from Google could not be read</source>
        <translation>The reply from Google could not be read</translation>
    </message>
    <message id="google.signin.error.noRandom">
        <source>No secure random numbers are available</source>
        <translation>No secure random numbers are available</translation>
    </message>
    <message id="google.signin.error.noBrowser">
        <source>No web browser could be opened for the sign-in</source>
        <translation>No web browser could be opened for the sign-in</translation>
    </message>
    <message id="transcription.error.tap">
        <source>Failed to create process tap: %1</source>
        <translation>Failed to create process tap: %1</translation>
    </message>
    <message id="transcription.error.tapFormat">
        <source>Failed to get tap format</source>
        <translation>Failed to get tap format</translation>
    </message>
    <message id="transcription.error.audioFormat">
        <source>Failed to create AVAudioFormat from tap</source>
        <translation>Failed to create AVAudioFormat from tap</translation>
    </message>
    <message id="transcription.error.aggregateDevice">
        <source>Failed to create aggregate device</source>
        <translation>Failed to create aggregate device</translation>
    </message>
    <message id="transcription.error.ioProc">
        <source>Failed to create IO proc</source>
        <translation>Failed to create IO proc</translation>
    </message>
    <message id="transcription.error.startIo">
        <source>Failed to start IO</source>
        <translation>Failed to start IO</translation>
    </message>
    <message id="store.reason.busy">
        <source>another program is using the store</source>
        <translation>another program is using the store</translation>
    </message>
    <message id="store.reason.diskFull">
        <source>there is no room left on the disk</source>
        <translation>there is no room left on the disk</translation>
    </message>
    <message id="store.reason.readOnly">
        <source>the store can only be read, not written</source>
        <translation>the store can only be read, not written</translation>
    </message>
    <message id="store.reason.noPermission">
        <source>there is no permission to change the store</source>
        <translation>there is no permission to change the store</translation>
    </message>
    <message id="store.reason.io">
        <source>the disk reported a fault</source>
        <translation>the disk reported a fault</translation>
    </message>
    <message id="store.reason.malformed">
        <source>its contents are malformed</source>
        <translation>its contents are malformed</translation>
    </message>
    <message id="store.reason.noMemory">
        <source>there is not enough memory</source>
        <translation>there is not enough memory</translation>
    </message>
    <message id="store.reason.cannotOpen">
        <source>the file cannot be opened</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message id="store.error.saveFailed">
        <source>The changes could not be saved: %1</source>
        <translation>The changes could not be saved: %1</translation>
    </message>
    <message id="store.error.readOnly">
        <source>This store is open read-only; changes cannot be saved.</source>
        <translation>This store is open read-only; changes cannot be saved.</translation>
    </message>
    <message id="instance.libraryInUse">
        <source>The library “%1” is open in another Quillet.</source>
        <translation>The library “%1” is open in another Quillet.</translation>
    </message>
    <message id="instance.libraryInUse.detail">
        <source>Only one Quillet at a time can work on a library, and this one cannot reach the other (it may be running in another session or on another display). Quit the other Quillet, then start this one again. Nothing was changed.</source>
        <translation>Only one Quillet at a time can work on a library, and this one cannot reach the other (it may be running in another session or on another display). Quit the other Quillet, then start this one again. Nothing was changed.</translation>
    </message>
    <message id="instance.libraryInUse.notAnswering">
        <source>That Quillet does not answer: it may still be starting, or it is stopped. Wait a moment and start Quillet again, or quit the other Quillet first. Nothing was changed.</source>
        <translation>That Quillet does not answer: it may still be starting, or it is stopped. Wait a moment and start Quillet again, or quit the other Quillet first. Nothing was changed.</translation>
    </message>
    <message id="store.rebuild.title">
        <source>Updating your library</source>
        <translation>Updating your library</translation>
    </message>
    <message id="store.rebuild.text">
        <source>Quillet rebuilds the library's file once for this version, so that deleted notes give their room back to the disk. This takes a few seconds; your notes are safe.</source>
        <translation>Quillet rebuilds the library's file once for this version, so that deleted notes give their room back to the disk. This takes a few seconds; your notes are safe.</translation>
    </message>
    <message id="store.rebuild.putOff.title">
        <source>Not enough free disk space to update the library</source>
        <translation>Not enough free disk space to update the library</translation>
    </message>
    <message id="store.rebuild.putOff.text">
        <source>Quillet rebuilds the library's file once for this version, which needs %1 free in “%2” (%3 free now). It will try again at the next start. Nothing is lost: your notes are as they were.</source>
        <translation>Quillet rebuilds the library's file once for this version, which needs %1 free in “%2” (%3 free now). It will try again at the next start. Nothing is lost: your notes are as they were.</translation>
    </message>
    <message id="store.error.folder">
        <source>The folder “%1” could not be created.</source>
        <translation>The folder “%1” could not be created.</translation>
    </message>
    <message id="store.error.create">
        <source>The store “%1” could not be created: %2</source>
        <translation>The store “%1” could not be created: %2</translation>
    </message>
    <message id="store.error.open">
        <source>The store “%1” could not be opened: %2</source>
        <translation>The store “%1” could not be opened: %2</translation>
    </message>
    <message id="store.error.notAStore">
        <source>The file “%1” is not a Quillet store.</source>
        <translation>The file “%1” is not a Quillet store.</translation>
    </message>
    <message id="store.error.notADatabase">
        <source>The file “%1” is not a Quillet store (it is not a database).</source>
        <translation>The file “%1” is not a Quillet store (it is not a database).</translation>
    </message>
    <message id="store.error.newerVersion">
        <source>The store “%1” was written by a newer version of Quillet (schema %2); this version reads schema %3. The file was left untouched.</source>
        <translation>The store “%1” was written by a newer version of Quillet (schema %2); this version reads schema %3. The file was left untouched.</translation>
    </message>
    <message id="store.error.damaged">
        <source>The store “%1” is damaged: %2</source>
        <translation>The store “%1” is damaged: %2</translation>
    </message>
    <message id="store.damage.shortLog" numerus="yes">
        <source>its write-ahead log “%1-wal” holds %Ln bytes of the %2 its index records; saved changes are missing.</source>
        <translation>
            <numerusform>its write-ahead log “%1-wal” holds %Ln byte of the %2 its index records; saved changes are missing.</numerusform>
            <numerusform>its write-ahead log “%1-wal” holds %Ln bytes of the %2 its index records; saved changes are missing.</numerusform>
        </translation>
    </message>
    <message id="store.damage.table">
        <source>the table “%1” is missing.</source>
        <translation>the table “%1” is missing.</translation>
    </message>
    <message id="store.damage.index">
        <source>the index “%1” is missing.</source>
        <translation>the index “%1” is missing.</translation>
    </message>
    <message id="store.damage.noAnswer">
        <source>its check gave no answer.</source>
        <translation>its check gave no answer.</translation>
    </message>
    <message id="store.damage.readFailed">
        <source>reading %1 failed: %2</source>
        <translation>reading %1 failed: %2</translation>
    </message>
    <message id="backup.error.refusedByStore">
        <source>The backup was not imported: your notes could not be saved (%1). Nothing was changed.</source>
        <translation>The backup was not imported: your notes could not be saved (%1). Nothing was changed.</translation>
    </message>
    <message id="backup.error.typingNotSaved">
        <source>The backup was not imported, so that nothing you typed is lost: your latest changes could not be saved first (%1). Nothing was changed; your changes are kept and Quillet will try again.</source>
        <translation>The backup was not imported, so that nothing you typed is lost: your latest changes could not be saved first (%1). Nothing was changed; your changes are kept and Quillet will try again.</translation>
    </message>
    <message id="attachments.copy.folderTooLarge">
        <source>the folder holds more than can be attached</source>
        <translation>the folder holds more than can be attached</translation>
    </message>
    <message id="attachments.copy.cancelled">
        <source>cancelled</source>
        <translation>cancelled</translation>
    </message>
    <message id="attachments.copy.unreadableFolder">
        <source>a folder inside cannot be read</source>
        <translation>a folder inside cannot be read</translation>
    </message>
    <message id="attachments.copy.noFolder">
        <source>could not create the attachment folder</source>
        <translation>could not create the attachment folder</translation>
    </message>
    <message id="attachments.copy.notAFile">
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message id="attachments.copy.cannotOpen">
        <source>the file cannot be opened</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message id="attachments.copy.readFailed">
        <source>the file could not be read to the end</source>
        <translation>the file could not be read to the end</translation>
    </message>
    <message id="attachments.zip.empty">
        <source>the folder holds no files</source>
        <translation>the folder holds no files</translation>
    </message>
    <message id="attachments.zip.create">
        <source>could not create the archive</source>
        <translation>could not create the archive</translation>
    </message>
    <message id="attachments.zip.add">
        <source>could not add a file of the folder</source>
        <translation>could not add a file of the folder</translation>
    </message>
    <message id="attachments.zip.write">
        <source>could not write the archive (%1)</source>
        <translation>could not write the archive (%1)</translation>
    </message>
    <message id="loginItem.error.remove">
        <source>Could not remove the login entry %1</source>
        <translation>Could not remove the login entry %1</translation>
    </message>
    <message id="loginItem.error.folder">
        <source>Could not create the folder of the login entry %1</source>
        <translation>Could not create the folder of the login entry %1</translation>
    </message>
    <message id="update.error.status">
        <source>The update feed answered with status %1.</source>
        <translation>The update feed answered with status %1.</translation>
    </message>
    <message id="update.error.tooLarge">
        <source>The update feed is too large.</source>
        <translation>The update feed is too large.</translation>
    </message>
    <message id="update.error.unreadable">
        <source>The update feed could not be read.</source>
        <translation>The update feed could not be read.</translation>
    </message>
    <message id="backup.summary.linksRefused" numerus="yes">
        <source>%n files left out: a link stood in their place</source>
        <translation>
            <numerusform>%n file left out: a link stood in its place</numerusform>
            <numerusform>%n files left out: a link stood in their place</numerusform>
        </translation>
    </message>
    <message id="transcription.error.operationFailed">
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>The operation couldn’t be completed. (%1 error %2.)</translation>
    </message>
    <message id="instance.lockBlocked.folder">
        <source>The library’s lock file “%1” is a folder, not a file.</source>
        <translation>The library’s lock file “%1” is a folder, not a file.</translation>
    </message>
    <message id="instance.lockBlocked.link">
        <source>The library’s lock file “%1” is a link, not a file.</source>
        <translation>The library’s lock file “%1” is a link, not a file.</translation>
    </message>
    <message id="instance.lockBlocked.unreadable">
        <source>The library’s lock file “%1” cannot be read or written: permission denied.</source>
        <translation>The library’s lock file “%1” cannot be read or written: permission denied.</translation>
    </message>
    <message id="instance.lockBlocked.notAFile">
        <source>The library’s lock file “%1” is not an ordinary file.</source>
        <translation>The library’s lock file “%1” is not an ordinary file.</translation>
    </message>
    <message id="instance.lockBlocked.detail">
        <source>While it runs, Quillet keeps this file so that only one Quillet at a time works on the library, and it cannot replace what stands there now. Remove “%1”, then start Quillet again. Nothing was changed.</source>
        <translation>While it runs, Quillet keeps this file so that only one Quillet at a time works on the library, and it cannot replace what stands there now. Remove “%1”, then start Quillet again. Nothing was changed.</translation>
    </message>
    <message id="instance.guardBlocked.folder">
        <source>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is a folder, not a file.</source>
        <translation>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is a folder, not a file.</translation>
    </message>
    <message id="instance.guardBlocked.link">
        <source>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is a link, not a file.</source>
        <translation>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is a link, not a file.</translation>
    </message>
    <message id="instance.guardBlocked.unreadable">
        <source>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, cannot be read or written: permission denied.</source>
        <translation>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, cannot be read or written: permission denied.</translation>
    </message>
    <message id="instance.guardBlocked.notAFile">
        <source>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is not an ordinary file.</source>
        <translation>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is not an ordinary file.</translation>
    </message>
    <message id="instance.guardBlocked.detail">
        <source>A Quillet that ended without closing left its lock on the library, and to take it over Quillet locks this file for a moment; it cannot replace what stands there now. Remove “%1”, then start Quillet again. Nothing was changed.</source>
        <translation>A Quillet that ended without closing left its lock on the library, and to take it over Quillet locks this file for a moment; it cannot replace what stands there now. Remove “%1”, then start Quillet again. Nothing was changed.</translation>
    </message>
    <message id="transcription.error.speechModelFault">
        <source>The speech model for %1 in %2 does not load: %3.</source>
        <translation>The speech model for %1 in %2 does not load: %3.</translation>
    </message>
    <message id="transcription.speechModel.missingFile">
        <source>%1 is missing</source>
        <translation>%1 is missing</translation>
    </message>
    <message id="transcription.speechModel.emptyFile">
        <source>%1 is empty</source>
        <translation>%1 is empty</translation>
    </message>
    <message id="transcription.speechModel.noWords">
        <source>%1 holds no words</source>
        <translation>%1 holds no words</translation>
    </message>
    <message id="transcription.speechModel.notAFile">
        <source>%1 is not an ordinary file (a folder, a pipe or a device stands there)</source>
        <translation>%1 is not an ordinary file (a folder, a pipe or a device stands there)</translation>
    </message>
    <message id="transcription.speechModel.tooLarge">
        <source>%1 is larger (%2) than a speech model’s file can be</source>
        <translation>%1 is larger (%2) than a speech model’s file can be</translation>
    </message>
    <message id="transcription.speechModel.cannotRead">
        <source>%1 cannot be read</source>
        <translation>%1 cannot be read</translation>
    </message>
    <message id="transcription.speechModel.noHeader">
        <source>%1 has no header the speech library can read</source>
        <translation>%1 has no header the speech library can read</translation>
    </message>
    <message id="transcription.speechModel.impossibleCounts">
        <source>the counts in the header of %1 cannot be right</source>
        <translation>the counts in the header of %1 cannot be right</translation>
    </message>
    <message id="transcription.speechModel.endsEarly">
        <source>%1 is cut short: it ends before the end of what its header describes</source>
        <translation>%1 is cut short: it ends before the end of what its header describes</translation>
    </message>
    <message id="transcription.speechModel.cutShort">
        <source>%1 is cut short: its header calls for %2 bytes and it holds %3</source>
        <translation>%1 is cut short: its header calls for %2 bytes and it holds %3</translation>
    </message>
    <message id="transcription.speechModel.longerThanDeclared">
        <source>%1 holds %3 bytes where its header calls for %2</source>
        <translation>%1 holds %3 bytes where its header calls for %2</translation>
    </message>
    <message id="transcription.speechModel.doesNotGoWith">
        <source>%1 does not go with %2: it is made for %3 %4 and %2 for %5</source>
        <translation>%1 does not go with %2: it is made for %3 %4 and %2 for %5</translation>
    </message>
    <message id="transcription.speechModel.unit.senones">
        <source>senones</source>
        <translation>senones</translation>
    </message>
    <message id="transcription.speechModel.unit.densities">
        <source>densities</source>
        <translation>densities</translation>
    </message>
    <message id="transcription.speechModel.unit.codebooks">
        <source>codebooks</source>
        <translation>codebooks</translation>
    </message>
    <message id="transcription.speechModel.unit.streams">
        <source>feature streams</source>
        <translation>feature streams</translation>
    </message>
    <message id="transcription.speechModel.unit.streamValues">
        <source>values per feature vector</source>
        <translation>values per feature vector</translation>
    </message>
    <message id="transcription.speechModel.unit.matrices">
        <source>transition matrices</source>
        <translation>transition matrices</translation>
    </message>
    <message id="transcription.speechModel.unit.states">
        <source>states per phone</source>
        <translation>states per phone</translation>
    </message>
    <message id="transcription.speechModel.unreadable">
        <source>the speech library cannot read it</source>
        <translation>the speech library cannot read it</translation>
    </message>
    <message id="transcription.speechModel.readerStopped">
        <source>the speech library stopped while reading it</source>
        <translation>the speech library stopped while reading it</translation>
    </message>
    <message id="transcription.speechModel.checkDoesNotStart">
        <source>the program that tries speech models (%1) does not start</source>
        <translation>the program that tries speech models (%1) does not start</translation>
    </message>
    <message id="transcription.speechModel.trialTooLong">
        <source>trying it took longer than %1 seconds</source>
        <translation>trying it took longer than %1 seconds</translation>
    </message>
    <message id="transcription.notice.autoLanguage.title">
        <source>Recording in %1</source>
        <translation>Recording in %1</translation>
    </message>
    <message id="transcription.notice.autoLanguage">
        <source>There is no usable speech model for %1, so automatic detection records in %2 and follows the speech among the languages that have one.</source>
        <translation>There is no usable speech model for %1, so automatic detection records in %2 and follows the speech among the languages that have one.</translation>
    </message>
    <message id="backup.summary.nothingNew" numerus="yes">
        <source>nothing new, %n already in the library</source>
        <translation>
            <numerusform>nothing new, %n already in the library</numerusform>
            <numerusform>nothing new, %n already in the library</numerusform>
        </translation>
    </message>
    <message id="note.fileNotOpened.noApplication.title">
        <source>No application opens this file</source>
        <translation>No application opens this file</translation>
    </message>
    <message id="note.fileNotOpened.noApplication.message">
        <source>No application on this computer opens “%1”. Install one for this kind of file, then double-click the card again.</source>
        <translation>No application on this computer opens “%1”. Install one for this kind of file, then double-click the card again.</translation>
    </message>
    <message id="note.fileNotOpened.title">
        <source>The file did not open</source>
        <translation>The file did not open</translation>
    </message>
    <message id="note.fileNotOpened.message">
        <source>The application for “%1” did not start.</source>
        <translation>The application for “%1” did not start.</translation>
    </message>
</context>
</TS>
