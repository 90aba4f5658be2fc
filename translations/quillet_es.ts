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
    <message id="note.untitled">
        <source>Untitled</source>
        <translation>Sin título</translation>
    </message>
    <message id="note.generatingTitle">
        <source>Generating title…</source>
        <translation>Generando título…</translation>
    </message>
    <message id="note.new">
        <source>New Note</source>
        <translation>Nueva nota</translation>
    </message>
    <message id="format.byteCount.zero">
        <source>Zero KB</source>
        <translation>Cero KB</translation>
    </message>
    <message id="menu.file">
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message id="menu.edit">
        <source>Edit</source>
        <translation>Edición</translation>
    </message>
    <message id="menu.help">
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message id="menubar.newTranscription">
        <source>New Transcription</source>
        <translation>Nueva transcripción</translation>
    </message>
    <message id="menu.importNotes">
        <source>Import Notes…</source>
        <translation>Importar notas…</translation>
    </message>
    <message id="menu.importGranola">
        <source>Import from Granola…</source>
        <translation>Importar desde Granola…</translation>
    </message>
    <message id="menu.settings">
        <source>Settings…</source>
        <translation>Ajustes…</translation>
    </message>
    <message id="menu.quit">
        <source>Quit Quillet</source>
        <translation>Salir de Quillet</translation>
    </message>
    <message id="menu.undo">
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message id="menu.redo">
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message id="menu.cut">
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message id="menu.copy">
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message id="menu.paste">
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message id="menu.selectAll">
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message id="findReplace.menu">
        <source>Find and Replace…</source>
        <translation>Buscar y reemplazar…</translation>
    </message>
    <message id="about.menu.title">
        <source>About Quillet</source>
        <translation>Acerca de Quillet</translation>
    </message>
    <message id="about.version">
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message id="about.credits.prefix">
        <source>Made with care by </source>
        <translation>Hecho con cariño por </translation>
    </message>
    <message id="about.credits.suffix">
        <source>.</source>
        <translation>.</translation>
    </message>
    <message id="update.menu.check">
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message id="update.available.title">
        <source>A new version of Quillet is available</source>
        <translation>Hay una nueva versión de Quillet</translation>
    </message>
    <message id="update.available.message">
        <source>Quillet %1 can be downloaded from its web page.</source>
        <translation>Quillet %1 se puede descargar desde su página web.</translation>
    </message>
    <message id="update.download">
        <source>Open Download Page</source>
        <translation>Abrir la página de descarga</translation>
    </message>
    <message id="update.later">
        <source>Later</source>
        <translation>Más tarde</translation>
    </message>
    <message id="update.upToDate.title">
        <source>Quillet is up to date</source>
        <translation>Quillet está actualizado</translation>
    </message>
    <message id="update.upToDate.message">
        <source>Version %1 is the newest version.</source>
        <translation>La versión %1 es la más reciente.</translation>
    </message>
    <message id="update.failed.title">
        <source>Could not check for updates</source>
        <translation>No se pudo buscar actualizaciones</translation>
    </message>
    <message id="support.menu.title">
        <source>Quillet Support</source>
        <translation>Soporte de Quillet</translation>
    </message>
    <message id="search.notes">
        <source>Search notes</source>
        <translation>Buscar notas</translation>
    </message>
    <message id="note.selectOrCreate">
        <source>Select a note or create a new one</source>
        <translation>Selecciona una nota o crea una nueva</translation>
    </message>
    <message id="import.panel.title">
        <source>Import Notes</source>
        <translation>Importar notas</translation>
    </message>
    <message id="import.panel.message">
        <source>Choose a folder: its Markdown (.md) and text (.txt) files become notes, and its subfolders become folders.</source>
        <translation>Elige una carpeta: sus archivos Markdown (.md) y de texto (.txt) se convierten en notas y sus subcarpetas en carpetas.</translation>
    </message>
    <message id="import.success.title">
        <source>Import complete</source>
        <translation>Importación completada</translation>
    </message>
    <message id="import.success.message %lld" numerus="yes">
        <source>%n notes were imported.</source>
        <translation>
            <numerusform>Se importó %n nota.</numerusform>
            <numerusform>Se importaron %n notas.</numerusform>
        </translation>
    </message>
    <message id="import.success.skipped %lld" numerus="yes">
        <source>%n files were skipped.</source>
        <translation>
            <numerusform>Se omitió %n archivo.</numerusform>
            <numerusform>Se omitieron %n archivos.</numerusform>
        </translation>
    </message>
    <message id="import.failed.title">
        <source>The notes were not imported</source>
        <translation>No se importaron las notas</translation>
    </message>
    <message id="import.failed.message">
        <source>The folder was not imported: its notes could not be saved (%1). Nothing was changed.</source>
        <translation>No se importó la carpeta: sus notas no se pudieron guardar (%1). No se cambió nada.</translation>
    </message>
    <message id="settings.title">
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message id="settings.general">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="settings.transcription">
        <source>Transcription</source>
        <translation>Transcripción</translation>
    </message>
    <message id="settings.ai">
        <source>AI</source>
        <translation>IA</translation>
    </message>
    <message id="settings.integrations">
        <source>Integrations</source>
        <translation>Integraciones</translation>
    </message>
    <message id="settings.advanced">
        <source>Advanced</source>
        <translation>Avanzado</translation>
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
    <message id="note.title.placeholder">
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message id="lock.locked.title">
        <source>This note is locked</source>
        <translation>Esta nota está bloqueada</translation>
    </message>
    <message id="notification.takeNotes">
        <source>Take Notes</source>
        <translation>Tomar notas</translation>
    </message>
    <message id="notification.openNote">
        <source>Open Note</source>
        <translation>Abrir nota</translation>
    </message>
    <message id="notification.download">
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message id="store.saveFailed.title">
        <source>Your changes are not saved yet</source>
        <translation>Tus cambios aún no están guardados</translation>
    </message>
    <message id="store.saveFailed.message">
        <source>Quillet could not save your changes. They are kept and Quillet will try again. Reason: %1</source>
        <translation>Quillet no pudo guardar tus cambios. Se conservan y Quillet volverá a intentarlo. Motivo: %1</translation>
    </message>
    <message id="store.quitUnsaved.title">
        <source>Some changes could not be saved</source>
        <translation>Algunos cambios no se pudieron guardar</translation>
    </message>
    <message id="store.quitUnsaved.message">
        <source>The changes to these notes could not be saved:
%1

Reason: %2

Try again, or quit and lose these changes.</source>
        <translation>Los cambios de estas notas no se pudieron guardar:
%1

Motivo: %2

Vuelve a intentarlo o sal y pierde estos cambios.</translation>
    </message>
    <message id="store.quitUnsaved.retry">
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message id="store.quitUnsaved.quit">
        <source>Quit and Lose Changes</source>
        <translation>Salir y perder los cambios</translation>
    </message>
    <message id="store.quitUnsaved.untitled">
        <source>Untitled note</source>
        <translation>Nota sin título</translation>
    </message>
    <message id="store.quitUnsaved.otherChanges">
        <source>Other changes (folders or settings)</source>
        <translation>Otros cambios (carpetas o ajustes)</translation>
    </message>
    <message id="lock.deviceAuth">
        <source>Device Password</source>
        <translation>Contraseña del dispositivo</translation>
    </message>
    <message id="lock.biometric.lockPrompt">
        <source>Confirm it's you to lock this note</source>
        <translation>Confirma que eres tú para bloquear esta nota</translation>
    </message>
    <message id="lock.biometricPrompt">
        <source>Confirm it's you to unlock this note</source>
        <translation>Confirma que eres tú para desbloquear esta nota</translation>
    </message>
    <message id="lock.setup.title">
        <source>Lock Note</source>
        <translation>Bloquear nota</translation>
    </message>
    <message id="lock.setup.subtitle">
        <source>Choose how to protect this note.</source>
        <translation>Elige cómo proteger esta nota.</translation>
    </message>
    <message id="lock.method.pin">
        <source>PIN</source>
        <translation>PIN</translation>
    </message>
    <message id="lock.method.pin.desc">
        <source>Unlock with a 6-digit code</source>
        <translation>Desbloquea con un código de 6 dígitos</translation>
    </message>
    <message id="lock.method.biometric.desc">
        <source>Unlock by confirming it's you</source>
        <translation>Desbloquea confirmando que eres tú</translation>
    </message>
    <message id="lock.pin.setPrompt">
        <source>Choose a 6-digit PIN</source>
        <translation>Elige un PIN de 6 dígitos</translation>
    </message>
    <message id="lock.pin.enter">
        <source>Enter PIN</source>
        <translation>Introduce el PIN</translation>
    </message>
    <message id="lock.pin.confirm">
        <source>Confirm PIN</source>
        <translation>Confirma el PIN</translation>
    </message>
    <message id="lock.protect">
        <source>Protect</source>
        <translation>Proteger</translation>
    </message>
    <message id="lock.pin.sixDigits">
        <source>The PIN must have 6 digits.</source>
        <translation>El PIN debe tener 6 dígitos.</translation>
    </message>
    <message id="lock.pin.mismatch">
        <source>The PINs don't match.</source>
        <translation>Los PIN no coinciden.</translation>
    </message>
    <message id="lock.error.generic">
        <source>The note could not be locked.</source>
        <translation>No se ha podido bloquear la nota.</translation>
    </message>
    <message id="lock.biometric.failed">
        <source>Authentication failed.</source>
        <translation>La autenticación ha fallado.</translation>
    </message>
    <message id="lock.setup.notice">
        <source>Only the body is encrypted (title, transcripts and files stay readable), and a 6-digit PIN can be guessed offline by anyone with a copy of your notes.</source>
        <translation>Solo se cifra el cuerpo (el título, las transcripciones y los archivos siguen legibles), y quien tenga una copia de tus notas puede adivinar un PIN de 6 dígitos sin conexión.</translation>
    </message>
    <message id="lock.locked.subtitle">
        <source>Unlock it to see and edit its content.</source>
        <translation>Desbloquéala para ver y editar su contenido.</translation>
    </message>
    <message id="lock.unlock">
        <source>Unlock</source>
        <translation>Desbloquear</translation>
    </message>
    <message id="lock.pin.wrong">
        <source>Wrong PIN. Try again.</source>
        <translation>PIN incorrecto. Inténtalo de nuevo.</translation>
    </message>
    <message id="lock.options.title">
        <source>Note Lock</source>
        <translation>Bloqueo de la nota</translation>
    </message>
    <message id="lock.relockNow">
        <source>Lock Now</source>
        <translation>Bloquear ahora</translation>
    </message>
    <message id="lock.removeProtection">
        <source>Remove Protection</source>
        <translation>Quitar la protección</translation>
    </message>
    <message id="action.done">
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message id="granola.import.title">
        <source>Import from Granola</source>
        <translation>Importar desde Granola</translation>
    </message>
    <message id="granola.import.subtitle">
        <source>Bring your Granola notes into Quillet</source>
        <translation>Trae tus notas de Granola a Quillet</translation>
    </message>
    <message id="API Key">
        <source>API Key</source>
        <translation>Clave de API</translation>
    </message>
    <message id="granola.import.apiKey.description">
        <source>Paste your Granola API key. Quillet fetches your folders, notes and transcripts with it; the key is used only for this import and is never stored.</source>
        <translation>Pega tu clave de API de Granola. Quillet la usa para traer tus carpetas, notas y transcripciones; solo sirve para esta importación y nunca se guarda.</translation>
    </message>
    <message id="granola.import.apiKey.placeholder">
        <source>Paste your API key</source>
        <translation>Pega tu clave de API</translation>
    </message>
    <message id="granola.import.apiKey.whatImports">
        <source>What gets imported</source>
        <translation>Qué se importa</translation>
    </message>
    <message id="granola.import.apiKey.folders">
        <source>Folders, with their nesting</source>
        <translation>Carpetas, con su anidación</translation>
    </message>
    <message id="granola.import.apiKey.notes">
        <source>Notes and their summaries</source>
        <translation>Notas y sus resúmenes</translation>
    </message>
    <message id="granola.import.apiKey.transcripts">
        <source>Meeting transcripts</source>
        <translation>Transcripciones de reuniones</translation>
    </message>
    <message id="granola.import.csv.description">
        <source>Choose a CSV file exported from Granola. Each row becomes a note; its transcript is kept with the note.</source>
        <translation>Elige un archivo CSV exportado desde Granola. Cada fila se convierte en una nota; su transcripción se guarda con la nota.</translation>
    </message>
    <message id="granola.import.csv.panelTitle">
        <source>Choose a Granola CSV export</source>
        <translation>Elige una exportación CSV de Granola</translation>
    </message>
    <message id="granola.import.csv.selectFile">
        <source>Choose a CSV file</source>
        <translation>Elegir un archivo CSV</translation>
    </message>
    <message id="(.csv)">
        <source>(.csv)</source>
        <translation>(.csv)</translation>
    </message>
    <message id="granola.import.csv.format">
        <source>Expected format</source>
        <translation>Formato esperado</translation>
    </message>
    <message id="granola.import.csv.formatDescription">
        <source>A header row with columns such as Title, Summary, Transcript and Date, then one row per note.</source>
        <translation>Una fila de encabezado con columnas como Title, Summary, Transcript y Date, y luego una fila por nota.</translation>
    </message>
    <message id="granola.import.csv.notUtf8">
        <source>The file is not UTF-8 text.</source>
        <translation>El archivo no es texto UTF-8.</translation>
    </message>
    <message id="granola.import.csv.tooLarge">
        <source>The file is larger than 256 MB and was not read.</source>
        <translation>El archivo supera los 256 MB y no se ha leído.</translation>
    </message>
    <message id="granola.import.csv.unreadable">
        <source>The file could not be read: %1</source>
        <translation>No se pudo leer el archivo: %1</translation>
    </message>
    <message id="granola.import.error.notConfigured">
        <source>The Granola API address is not configured.</source>
        <translation>La dirección de la API de Granola no está configurada.</translation>
    </message>
    <message id="granola.import.phase.folders">
        <source>Fetching folders…</source>
        <translation>Obteniendo carpetas…</translation>
    </message>
    <message id="granola.import.phase.fetchingNotes">
        <source>Fetching the list of notes…</source>
        <translation>Obteniendo la lista de notas…</translation>
    </message>
    <message id="granola.import.phase.importingNotes">
        <source>Importing notes…</source>
        <translation>Importando notas…</translation>
    </message>
    <message id="granola.import.button">
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message id="%lld/%lld">
        <source>%1/%2</source>
        <translation>%1/%2</translation>
    </message>
    <message id="granola.import.success %lld" numerus="yes">
        <source>%n notes imported.</source>
        <translation>
            <numerusform>Se importó %n nota.</numerusform>
            <numerusform>Se importaron %n notas.</numerusform>
        </translation>
    </message>
    <message id="granola.import.csv.notesFound %lld" numerus="yes">
        <source>%n notes found</source>
        <translation>
            <numerusform>%n nota encontrada</numerusform>
            <numerusform>%n notas encontradas</numerusform>
        </translation>
    </message>
    <message id="findReplace.title">
        <source>Find and Replace</source>
        <translation>Buscar y reemplazar</translation>
    </message>
    <message id="findReplace.findPlaceholder">
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message id="findReplace.replacePlaceholder">
        <source>Replace with</source>
        <translation>Reemplazar por</translation>
    </message>
    <message id="findReplace.previous">
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message id="findReplace.next">
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message id="findReplace.matchCase">
        <source>Match Case</source>
        <translation>Coincidir mayúsculas</translation>
    </message>
    <message id="findReplace.replace">
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message id="findReplace.replaceAll">
        <source>Replace All</source>
        <translation>Reemplazar todo</translation>
    </message>
    <message id="findReplace.done">
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message id="findReplace.noMatches">
        <source>No matches</source>
        <translation>Sin coincidencias</translation>
    </message>
    <message id="editor.style">
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message id="editor.style.title">
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message id="editor.style.subtitle">
        <source>Subtitle</source>
        <translation>Subtítulo</translation>
    </message>
    <message id="editor.style.heading">
        <source>Heading</source>
        <translation>Encabezado</translation>
    </message>
    <message id="editor.style.body">
        <source>Body</source>
        <translation>Cuerpo</translation>
    </message>
    <message id="editor.tooltip.bold">
        <source>Bold</source>
        <translation>Negrita</translation>
    </message>
    <message id="editor.tooltip.italic">
        <source>Italic</source>
        <translation>Cursiva</translation>
    </message>
    <message id="editor.tooltip.underline">
        <source>Underline</source>
        <translation>Subrayado</translation>
    </message>
    <message id="editor.tooltip.strikethrough">
        <source>Strikethrough</source>
        <translation>Tachado</translation>
    </message>
    <message id="editor.tooltip.checklist">
        <source>Checklist</source>
        <translation>Lista de tareas</translation>
    </message>
    <message id="editor.tooltip.bulletList">
        <source>Bulleted List</source>
        <translation>Lista con viñetas</translation>
    </message>
    <message id="editor.tooltip.numberedList">
        <source>Numbered List</source>
        <translation>Lista numerada</translation>
    </message>
    <message id="editor.tooltip.link">
        <source>Insert Link</source>
        <translation>Insertar enlace</translation>
    </message>
    <message id="editor.tooltip.image">
        <source>Insert Image</source>
        <translation>Insertar imagen</translation>
    </message>
    <message id="editor.tooltip.attach">
        <source>Attach File</source>
        <translation>Adjuntar archivo</translation>
    </message>
    <message id="editor.insertLink">
        <source>Insert Link</source>
        <translation>Insertar enlace</translation>
    </message>
    <message id="editor.linkText">
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message id="editor.linkTextPlaceholder">
        <source>Link text</source>
        <translation>Texto del enlace</translation>
    </message>
    <message id="editor.urlLabel">
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message id="editor.urlPlaceholder">
        <source>https://example.com</source>
        <translation>https://ejemplo.com</translation>
    </message>
    <message id="editor.insert">
        <source>Insert</source>
        <translation>Insertar</translation>
    </message>
    <message id="findReplace.matchCount" numerus="yes">
        <source>%n matches</source>
        <translation>
            <numerusform>%n coincidencia</numerusform>
            <numerusform>%n coincidencias</numerusform>
        </translation>
    </message>
    <message id="findReplace.replacedCount" numerus="yes">
        <source>Replaced %n matches</source>
        <translation>
            <numerusform>%n coincidencia reemplazada</numerusform>
            <numerusform>%n coincidencias reemplazadas</numerusform>
        </translation>
    </message>
    <message id="voice.error.micPermission">
        <source>Quillet cannot use the microphone. Check that a microphone is connected and not in use.</source>
        <translation>Quillet no puede usar el micrófono. Comprueba que hay un micrófono conectado y que no está en uso.</translation>
    </message>
    <message id="voice.error.noSoundServer">
        <source>No sound server answers, so the microphone cannot be used. Check that PulseAudio or PipeWire is running.</source>
        <translation>No responde ningún servidor de sonido, así que no se puede usar el micrófono. Comprueba que PulseAudio o PipeWire esté en marcha.</translation>
    </message>
    <message id="voice.error.connection">
        <source>Could not connect to the voice service. Check your connection and try again.</source>
        <translation>No se pudo conectar con el servicio de voz. Comprueba la conexión y vuelve a intentarlo.</translation>
    </message>
    <message id="voice.error.token">
        <source>The voice service did not authorise this conversation. Try again later.</source>
        <translation>El servicio de voz no autorizó esta conversación. Vuelve a intentarlo más tarde.</translation>
    </message>
    <message id="voice.error.microphone">
        <source>The microphone stopped working, so the voice conversation ended.</source>
        <translation>El micrófono dejó de funcionar, así que la conversación de voz terminó.</translation>
    </message>
    <message id="attachments.pick.title">
        <source>Attach Files</source>
        <translation>Adjuntar archivos</translation>
    </message>
    <message id="attachment.unsupported.title">
        <source>Files not supported</source>
        <translation>Archivos no compatibles</translation>
    </message>
    <message id="attachment.unsupported.message %@">
        <source>“%1” cannot be attached: folders, programs, disk images and archives are not accepted.</source>
        <translation>No se puede adjuntar «%1»: no se aceptan carpetas, programas, imágenes de disco ni archivos comprimidos.</translation>
    </message>
    <message id="attachment.unsupported.messageMultiple %lld" numerus="yes">
        <source>%n files cannot be attached: folders, programs, disk images and archives are not accepted.</source>
        <translation>
            <numerusform>No se puede adjuntar %n archivo: no se aceptan carpetas, programas, imágenes de disco ni archivos comprimidos.</numerusform>
            <numerusform>No se pueden adjuntar %n archivos: no se aceptan carpetas, programas, imágenes de disco ni archivos comprimidos.</numerusform>
        </translation>
    </message>
    <message id="attachment.unreadable.message %@">
        <source>“%1” cannot be attached: it cannot be read, or its kind of file is not known.</source>
        <translation>No se puede adjuntar «%1»: no se puede leer o no se sabe qué tipo de archivo es.</translation>
    </message>
    <message id="attachment.unreadable.messageMultiple %lld" numerus="yes">
        <source>%n files cannot be attached: they cannot be read, or their kind of file is not known.</source>
        <translation>
            <numerusform>No se puede adjuntar %n archivo: no se puede leer o no se sabe qué tipo de archivo es.</numerusform>
            <numerusform>No se pueden adjuntar %n archivos: no se pueden leer o no se sabe qué tipo de archivos son.</numerusform>
        </translation>
    </message>
    <message id="attachment.folderTooLarge.message %@">
        <source>“%1” cannot be attached: it holds more than 1 GB or more than 10,000 items.</source>
        <translation>No se puede adjuntar «%1»: contiene más de 1 GB o más de 10.000 elementos.</translation>
    </message>
    <message id="attachment.folderTooLarge.messageMultiple %lld" numerus="yes">
        <source>%n folders cannot be attached: each holds more than 1 GB or more than 10,000 items.</source>
        <translation>
            <numerusform>No se puede adjuntar %n carpeta: contiene más de 1 GB o más de 10.000 elementos.</numerusform>
            <numerusform>No se pueden adjuntar %n carpetas: cada una contiene más de 1 GB o más de 10.000 elementos.</numerusform>
        </translation>
    </message>
    <message id="attachments.noteLocked.title">
        <source>Files not attached</source>
        <translation>Archivos no adjuntados</translation>
    </message>
    <message id="attachments.noteLocked.message">
        <source>These files were not attached, because their note was locked before their import ended. Unlock the note and attach them again:</source>
        <translation>Estos archivos no se adjuntaron, porque su nota se bloqueó antes de que terminara su importación. Desbloquea la nota y vuelve a adjuntarlos:</translation>
    </message>
    <message id="note.edited %@">
        <source>Edited %1</source>
        <translation>Editada %1</translation>
    </message>
    <message id="note.maximize">
        <source>Maximize</source>
        <translation>Maximizar</translation>
    </message>
    <message id="note.restore">
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message id="note.delete">
        <source>Delete Note</source>
        <translation>Eliminar nota</translation>
    </message>
    <message id="lock.unlockToDelete">
        <source>Unlock the note to delete it</source>
        <translation>Desbloquea la nota para eliminarla</translation>
    </message>
    <message id="note.share">
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message id="lock.unlockToShare">
        <source>Unlock the note to share it</source>
        <translation>Desbloquea la nota para compartirla</translation>
    </message>
    <message id="note.copyMarkdown">
        <source>Copy as Markdown</source>
        <translation>Copiar como Markdown</translation>
    </message>
    <message id="note.copyRichText">
        <source>Copy as Rich Text</source>
        <translation>Copiar como texto enriquecido</translation>
    </message>
    <message id="note.exportMarkdownTxt">
        <source>Export as .txt</source>
        <translation>Exportar como .txt</translation>
    </message>
    <message id="note.createEmailDraft">
        <source>Create Email Draft</source>
        <translation>Crear borrador de correo</translation>
    </message>
    <message id="note.emailDraftFailed.title">
        <source>No E-mail Draft</source>
        <translation>Sin borrador de correo</translation>
    </message>
    <message id="note.emailDraftFailed.message">
        <source>No e-mail application took the draft. Set up a default mail application for e-mail links and try again.</source>
        <translation>Ninguna aplicación de correo abrió el borrador. Configura una aplicación de correo predeterminada para los enlaces de correo e inténtalo de nuevo.</translation>
    </message>
    <message id="note.emailDraftUnconfirmed.title">
        <source>E-mail Draft Not Confirmed</source>
        <translation>Borrador de correo sin confirmar</translation>
    </message>
    <message id="note.emailDraftUnconfirmed.message">
        <source>The desktop's mail service did not say whether your mail application shows the draft. If it does not, try again.</source>
        <translation>El servicio de correo del escritorio no indicó si tu aplicación de correo muestra el borrador. Si no lo muestra, inténtalo de nuevo.</translation>
    </message>
    <message id="note.emailDraftPartial.title">
        <source>E-mail Draft Holds Part of the Note</source>
        <translation>El borrador de correo lleva solo parte de la nota</translation>
    </message>
    <message id="note.emailDraftPartial.bodyCut" numerus="yes">
        <source>The mail application got the first %Ln characters of the note: an e-mail link holds no more. Copy the note to paste the rest.</source>
        <translation>
            <numerusform>La aplicación de correo recibió %Ln carácter de la nota: un enlace de correo no admite más. Copia la nota para pegar el resto.</numerusform>
            <numerusform>La aplicación de correo recibió los primeros %Ln caracteres de la nota: un enlace de correo no admite más. Copia la nota para pegar el resto.</numerusform>
        </translation>
    </message>
    <message id="note.emailDraftPartial.withoutFiles">
        <source>The note's files are not attached: the draft went as an e-mail link, which cannot carry files.</source>
        <translation>Los archivos de la nota no van adjuntos: el borrador se abrió como enlace de correo, que no puede llevar archivos.</translation>
    </message>
    <message id="note.copiedToClipboard">
        <source>Copied to clipboard</source>
        <translation>Copiado al portapapeles</translation>
    </message>
    <message id="note.moveToFolder">
        <source>Move to folder</source>
        <translation>Mover a carpeta</translation>
    </message>
    <message id="note.noFolder">
        <source>No folder</source>
        <translation>Sin carpeta</translation>
    </message>
    <message id="note.export.filter">
        <source>Text files (*.txt)</source>
        <translation>Archivos de texto (*.txt)</translation>
    </message>
    <message id="summary.error.title">
        <source>Could not create the minutes</source>
        <translation>No se pudo crear la minuta</translation>
    </message>
    <message id="summary.error.message">
        <source>The meeting minutes could not be generated.</source>
        <translation>No se pudo generar la minuta de la reunión.</translation>
    </message>
    <message id="summary.error.noteLocked">
        <source>The note was locked before the minutes arrived, so they were not added. Unlock the note and ask for them again.</source>
        <translation>La nota se bloqueó antes de que llegara la minuta, así que no se añadió. Desbloquea la nota y vuelve a pedirla.</translation>
    </message>
    <message id="chat.generating">
        <source>Generating…</source>
        <translation>Generando…</translation>
    </message>
    <message id="chat.summarizeConversation">
        <source>Summarize conversation</source>
        <translation>Resumir conversación</translation>
    </message>
    <message id="action.ok">
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message id="menubar.productName">
        <source>Quillet</source>
        <translation>Quillet</translation>
    </message>
    <message id="menubar.today">
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message id="menubar.pendingTasks">
        <source>Pending Tasks</source>
        <translation>Tareas pendientes</translation>
    </message>
    <message id="menubar.recentNotes">
        <source>Recent Notes</source>
        <translation>Notas recientes</translation>
    </message>
    <message id="menubar.stopRecording">
        <source>Stop Recording</source>
        <translation>Detener grabación</translation>
    </message>
    <message id="menubar.suggestNotes">
        <source>Suggest meeting notes</source>
        <translation>Sugerir notas de reunión</translation>
    </message>
    <message id="menubar.openApp">
        <source>Open Quillet</source>
        <translation>Abrir Quillet</translation>
    </message>
    <message id="menubar.preferences">
        <source>Settings…</source>
        <translation>Ajustes…</translation>
    </message>
    <message id="menubar.quit">
        <source>Quit Quillet</source>
        <translation>Salir de Quillet</translation>
    </message>
    <message id="menubar.recording">
        <source>Recording</source>
        <translation>Grabando</translation>
    </message>
    <message id="menubar.stop">
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message id="menubar.startTranscription">
        <source>Start transcription</source>
        <translation>Iniciar transcripción</translation>
    </message>
    <message id="editor.selectImages">
        <source>Select images to insert</source>
        <translation>Selecciona las imágenes que quieres insertar</translation>
    </message>
    <message id="editor.insertImage">
        <source>Insert</source>
        <translation>Insertar</translation>
    </message>
    <message id="editor.imagePreview">
        <source>Image Preview</source>
        <translation>Vista previa de la imagen</translation>
    </message>
    <message id="editor.downloadImage">
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message id="editor.saveImageAs">
        <source>Save image as</source>
        <translation>Guardar imagen como</translation>
    </message>
    <message id="editor.longLinesNotice">
        <source>Lines too long to format are shown as plain text, broken only on screen.</source>
        <translation>Las líneas demasiado largas para darles formato se muestran como texto sin formato, partidas solo en pantalla.</translation>
    </message>
    <message id="editor.transcriptions %lld">
        <source>Transcripts (%1)</source>
        <translation>Transcripciones (%1)</translation>
    </message>
    <message id="editor.deleteTranscription">
        <source>Delete transcript</source>
        <translation>Eliminar transcripción</translation>
    </message>
    <message id="editor.deleteTranscriptionConfirm">
        <source>Are you sure you want to delete this transcript?</source>
        <translation>¿Seguro que quieres eliminar esta transcripción?</translation>
    </message>
    <message id="widget.quickStats">
        <source>Quick Stats</source>
        <translation>Estadísticas rápidas</translation>
    </message>
    <message id="widget.calendar">
        <source>Calendar</source>
        <translation>Calendario</translation>
    </message>
    <message id="widget.recentNotes">
        <source>Recent Notes</source>
        <translation>Notas recientes</translation>
    </message>
    <message id="widget.pendingTasks">
        <source>Pending Tasks</source>
        <translation>Tareas pendientes</translation>
    </message>
    <message id="widget.quickActions">
        <source>Quick Actions</source>
        <translation>Acciones rápidas</translation>
    </message>
    <message id="widget.activity">
        <source>Activity</source>
        <translation>Actividad</translation>
    </message>
    <message id="widget.aiSummary">
        <source>AI Summary</source>
        <translation>Resumen IA</translation>
    </message>
    <message id="dashboard.addWidget">
        <source>Add widget</source>
        <translation>Añadir widget</translation>
    </message>
    <message id="dashboard.addWidget.title">
        <source>Add Widget</source>
        <translation>Añadir widget</translation>
    </message>
    <message id="dashboard.addWidget.empty">
        <source>All widgets are showing</source>
        <translation>Se muestran todos los widgets</translation>
    </message>
    <message id="dashboard.addWidget.emptyDescription">
        <source>Hide a widget from its close button to add it back here later.</source>
        <translation>Oculta un widget con su botón de cerrar para volver a añadirlo aquí más tarde.</translation>
    </message>
    <message id="dashboard.greeting.morning">
        <source>Good morning</source>
        <translation>Buenos días</translation>
    </message>
    <message id="dashboard.greeting.afternoon">
        <source>Good afternoon</source>
        <translation>Buenas tardes</translation>
    </message>
    <message id="dashboard.greeting.evening">
        <source>Good evening</source>
        <translation>Buenas noches</translation>
    </message>
    <message id="dashboard.refresh">
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message id="dashboard.stats.title">
        <source>Overview</source>
        <translation>Resumen</translation>
    </message>
    <message id="dashboard.stats.totalNotes">
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message id="dashboard.stats.totalTasks">
        <source>Tasks</source>
        <translation>Tareas</translation>
    </message>
    <message id="dashboard.stats.completed">
        <source>Completed</source>
        <translation>Completadas</translation>
    </message>
    <message id="dashboard.stats.thisWeek">
        <source>This week</source>
        <translation>Esta semana</translation>
    </message>
    <message id="dashboard.calendar.title">
        <source>Calendar</source>
        <translation>Calendario</translation>
    </message>
    <message id="dashboard.calendar.noMoreToday">
        <source>No more events today</source>
        <translation>No hay más eventos hoy</translation>
    </message>
    <message id="dashboard.calendar.noEvents">
        <source>No events</source>
        <translation>Sin eventos</translation>
    </message>
    <message id="dashboard.calendar.enableTitle">
        <source>Calendar sync is off</source>
        <translation>La sincronización del calendario está desactivada</translation>
    </message>
    <message id="dashboard.calendar.enableDescription">
        <source>Turn it on in Settings ▸ Integrations to see your events here.</source>
        <translation>Actívala en Ajustes ▸ Integraciones para ver aquí tus eventos.</translation>
    </message>
    <message id="dashboard.calendar.connectTitle">
        <source>Connect your calendar</source>
        <translation>Conecta tu calendario</translation>
    </message>
    <message id="dashboard.calendar.connectDescription">
        <source>See today's and tomorrow's meetings and open their notes in one click.</source>
        <translation>Consulta las reuniones de hoy y de mañana y abre sus notas con un clic.</translation>
    </message>
    <message id="dashboard.google.connectButton">
        <source>Connect Google</source>
        <translation>Conectar Google</translation>
    </message>
    <message id="dashboard.recentNotes.title">
        <source>Recent Notes</source>
        <translation>Notas recientes</translation>
    </message>
    <message id="dashboard.recentNotes.empty">
        <source>No notes yet</source>
        <translation>Aún no hay notas</translation>
    </message>
    <message id="dashboard.actions.title">
        <source>Quick Actions</source>
        <translation>Acciones rápidas</translation>
    </message>
    <message id="dashboard.actions.newNote">
        <source>New Note</source>
        <translation>Nueva nota</translation>
    </message>
    <message id="dashboard.actions.transcribe">
        <source>Transcribe</source>
        <translation>Transcribir</translation>
    </message>
    <message id="dashboard.activity.title">
        <source>Activity</source>
        <translation>Actividad</translation>
    </message>
    <message id="dashboard.tasks.title">
        <source>Pending Tasks</source>
        <translation>Tareas pendientes</translation>
    </message>
    <message id="dashboard.tasks.allDone">
        <source>All caught up!</source>
        <translation>¡Todo al día!</translation>
    </message>
    <message id="dashboard.tasks.viewAll">
        <source>View all tasks</source>
        <translation>Ver todas las tareas</translation>
    </message>
    <message id="dashboard.tasks.markDone">
        <source>Mark as done</source>
        <translation>Marcar como hecha</translation>
    </message>
    <message id="sidebar.allNotes">
        <source>All Notes</source>
        <translation>Todas las notas</translation>
    </message>
    <message id="chat.title">
        <source>Assistant</source>
        <translation>Asistente</translation>
    </message>
    <message id="chat.newConversation">
        <source>New conversation</source>
        <translation>Nueva conversación</translation>
    </message>
    <message id="chat.placeholder">
        <source>Ask about your notes and tasks…</source>
        <translation>Pregunta sobre tus notas y tareas…</translation>
    </message>
    <message id="chat.send">
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message id="chat.stop">
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message id="chat.thinking">
        <source>Thinking</source>
        <translation>Pensando</translation>
    </message>
    <message id="chat.copyResponse">
        <source>Copy response</source>
        <translation>Copiar respuesta</translation>
    </message>
    <message id="chat.copied">
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message id="chat.generationStopped">
        <source>Response stopped.</source>
        <translation>Respuesta detenida.</translation>
    </message>
    <message id="chat.deleteNote.title">
        <source>Delete note?</source>
        <translation>¿Eliminar nota?</translation>
    </message>
    <message id="chat.deleteNote.message">
        <source>The assistant asked to delete %1. This cannot be undone.</source>
        <translation>El asistente pidió eliminar %1. No se puede deshacer.</translation>
    </message>
    <message id="menu.assistant">
        <source>Assistant</source>
        <translation>Asistente</translation>
    </message>
    <message id="menu.assistant.show">
        <source>Show Assistant</source>
        <translation>Mostrar asistente</translation>
    </message>
    <message id="chat.tool.done">
        <source>Done:</source>
        <translation>Hecho:</translation>
    </message>
    <message id="chat.tool.taskCompleted">
        <source>Task completed: %1.</source>
        <translation>Tarea completada: %1.</translation>
    </message>
    <message id="chat.tool.taskUncompleted">
        <source>Task marked as pending: %1.</source>
        <translation>Tarea marcada como pendiente: %1.</translation>
    </message>
    <message id="chat.tool.taskPriorityChanged">
        <source>Priority changed: %1.</source>
        <translation>Prioridad cambiada: %1.</translation>
    </message>
    <message id="chat.tool.taskDueChanged">
        <source>Due date changed: %1.</source>
        <translation>Fecha de vencimiento cambiada: %1.</translation>
    </message>
    <message id="chat.tool.dueDateRefused">
        <source>Due date of %1 not changed: &quot;%2&quot; is not a valid date.</source>
        <translation>No se cambió la fecha de vencimiento de %1: &quot;%2&quot; no es una fecha válida.</translation>
    </message>
    <message id="chat.tool.attachmentsKept" numerus="yes">
        <source>The note keeps its attached files: %n file markers the new text left out were added at its end.</source>
        <translation>
            <numerusform>La nota conserva sus archivos adjuntos: se añadió al final %n marcador de archivo que el nuevo texto omitía.</numerusform>
            <numerusform>La nota conserva sus archivos adjuntos: se añadieron al final %n marcadores de archivo que el nuevo texto omitía.</numerusform>
        </translation>
    </message>
    <message id="chat.tool.taskCreated">
        <source>Task created: %1.</source>
        <translation>Tarea creada: %1.</translation>
    </message>
    <message id="chat.tool.taskDeleted">
        <source>Task deleted: %1.</source>
        <translation>Tarea eliminada: %1.</translation>
    </message>
    <message id="chat.tool.taskNotFound">
        <source>No task matched “%1”; nothing changed.</source>
        <translation>Ninguna tarea coincide con «%1»; no se cambió nada.</translation>
    </message>
    <message id="chat.tool.noteLocked">
        <source>The note “%1” is locked; nothing was changed. Its text can be changed once the user opens it.</source>
        <translation>La nota «%1» está bloqueada; no se cambió nada. Su texto se podrá cambiar cuando el usuario la abra.</translation>
    </message>
    <message id="chat.tool.notDone">
        <source>Not done:</source>
        <translation>No se hizo:</translation>
    </message>
    <message id="chat.tool.lockedNoteChanged">
        <source>The locked note “%1” was changed as asked; what changed is not repeated here, since conversations are not locked.</source>
        <translation>La nota bloqueada «%1» se cambió como se pidió; lo cambiado no se repite aquí, porque las conversaciones no se bloquean.</translation>
    </message>
    <message id="chat.tool.lockedTaskNotFound">
        <source>No task of the locked note “%1” matched; nothing changed.</source>
        <translation>Ninguna tarea de la nota bloqueada «%1» coincide; no se cambió nada.</translation>
    </message>
    <message id="chat.tool.lockedTextNotFound">
        <source>The text was not found in the locked note “%1”; nothing changed.</source>
        <translation>No se encontró el texto en la nota bloqueada «%1»; no se cambió nada.</translation>
    </message>
    <message id="chat.tool.lockedDueDateRefused">
        <source>A due date of the locked note “%1” was not changed: the value given is not a valid date.</source>
        <translation>No se cambió una fecha de vencimiento de la nota bloqueada «%1»: el valor dado no es una fecha válida.</translation>
    </message>
    <message id="chat.tool.quotedTitle">
        <source>“%1”</source>
        <translation>«%1»</translation>
    </message>
    <message id="chat.tool.tasksLocked" numerus="yes">
        <source>No task matched in the notes that can be read. The locked notes %1 cannot be searched, so nothing was changed; their tasks can be changed once the user opens them.</source>
        <translation>
            <numerusform>Ninguna tarea coincide en las notas que se pueden leer. En la nota bloqueada %1 no se puede buscar, así que no se cambió nada; sus tareas se podrán cambiar cuando el usuario la abra.</numerusform>
            <numerusform>Ninguna tarea coincide en las notas que se pueden leer. En las notas bloqueadas %1 no se puede buscar, así que no se cambió nada; sus tareas se podrán cambiar cuando el usuario las abra.</numerusform>
        </translation>
    </message>
    <message id="chat.tool.contentAppended">
        <source>Content added to the note.</source>
        <translation>Contenido añadido a la nota.</translation>
    </message>
    <message id="chat.tool.titleChanged">
        <source>Title changed to %1.</source>
        <translation>Título cambiado a %1.</translation>
    </message>
    <message id="chat.tool.noteUpdated">
        <source>Note updated.</source>
        <translation>Nota actualizada.</translation>
    </message>
    <message id="chat.tool.findReplace">
        <source>Replaced “%1” with “%2”.</source>
        <translation>Se reemplazó «%1» por «%2».</translation>
    </message>
    <message id="chat.tool.findReplaceNoMatch">
        <source>“%1” was not found; nothing changed.</source>
        <translation>No se encontró «%1»; no se cambió nada.</translation>
    </message>
    <message id="chat.tool.noteCreated">
        <source>Note created: %1.</source>
        <translation>Nota creada: %1.</translation>
    </message>
    <message id="chat.tool.folderCreated">
        <source>Folder created: %1.</source>
        <translation>Carpeta creada: %1.</translation>
    </message>
    <message id="chat.tool.noteMoved">
        <source>Note moved to %1.</source>
        <translation>Nota movida a %1.</translation>
    </message>
    <message id="chat.tool.folderNotFound">
        <source>Folder not found: %1.</source>
        <translation>Carpeta no encontrada: %1.</translation>
    </message>
    <message id="chat.tool.folderRenamed">
        <source>Folder renamed to %1.</source>
        <translation>Carpeta renombrada a %1.</translation>
    </message>
    <message id="chat.tool.noteOpened">
        <source>Note opened: %1.</source>
        <translation>Nota abierta: %1.</translation>
    </message>
    <message id="chat.tool.noteNotFound">
        <source>Note not found: %1.</source>
        <translation>Nota no encontrada: %1.</translation>
    </message>
    <message id="chat.tool.folderOpened">
        <source>Folder opened: %1.</source>
        <translation>Carpeta abierta: %1.</translation>
    </message>
    <message id="chat.tool.deleteBulkRefused">
        <source>Only one note can be deleted at a time; confirm or cancel the pending deletion first.</source>
        <translation>Solo se puede eliminar una nota a la vez; confirma o cancela primero la eliminación pendiente.</translation>
    </message>
    <message id="chat.tool.deleteAlreadyPending">
        <source>The deletion of %1 is already waiting for your confirmation.</source>
        <translation>La eliminación de %1 ya espera tu confirmación.</translation>
    </message>
    <message id="chat.tool.deleteConfirmRequested">
        <source>Confirm in the dialog to delete %1.</source>
        <translation>Confirma en el diálogo para eliminar %1.</translation>
    </message>
    <message id="chat.tool.emailDraftCreated">
        <source>E-mail draft opened.</source>
        <translation>Borrador de correo abierto.</translation>
    </message>
    <message id="chat.tool.emailDraftFailed">
        <source>The e-mail draft could not be opened.</source>
        <translation>No se pudo abrir el borrador de correo.</translation>
    </message>
    <message id="chat.tool.emailDraftHandedOver">
        <source>E-mail draft handed to the desktop's mail service, which opens it in the user's mail application.</source>
        <translation>Borrador de correo entregado al servicio de correo del escritorio, que lo abre en la aplicación de correo del usuario.</translation>
    </message>
    <message id="chat.tool.emailDraftDismissed">
        <source>The user dismissed the e-mail draft.</source>
        <translation>El usuario descartó el borrador de correo.</translation>
    </message>
    <message id="chat.tool.emailDraftUnconfirmed">
        <source>The desktop's mail service stopped before it said whether the e-mail draft opened.</source>
        <translation>El servicio de correo del escritorio se detuvo antes de indicar si se abrió el borrador de correo.</translation>
    </message>
    <message id="chat.tool.emailDraftWithoutFiles">
        <source>The note's files are not attached: the draft went as an e-mail link, which cannot carry files.</source>
        <translation>Los archivos de la nota no van adjuntos: el borrador se abrió como enlace de correo, que no puede llevar archivos.</translation>
    </message>
    <message id="chat.tool.emailBodyCut" numerus="yes">
        <source>The body was cut to its first %Ln characters to fit in the e-mail link.</source>
        <translation>
            <numerusform>El cuerpo se recortó a %Ln carácter para caber en el enlace de correo.</numerusform>
            <numerusform>El cuerpo se recortó a sus primeros %Ln caracteres para caber en el enlace de correo.</numerusform>
        </translation>
    </message>
    <message id="chat.tool.untitledTask">
        <source>Untitled task</source>
        <translation>Tarea sin título</translation>
    </message>
    <message id="chat.tool.google.notAuthenticated">
        <source>Google Calendar is not connected. Connect it in Settings to read events.</source>
        <translation>Google Calendar no está conectado. Conéctalo en Ajustes para leer eventos.</translation>
    </message>
    <message id="chat.tool.google.noEvents">
        <source>No calendar events found</source>
        <translation>No hay eventos en el calendario</translation>
    </message>
    <message id="chat.folder.noNotes">
        <source>There are no notes with content to combine in this folder.</source>
        <translation>No hay notas con contenido para combinar en esta carpeta.</translation>
    </message>
    <message id="chat.folder.combinedNoteCreated" numerus="yes">
        <source>Created the note “%1” from %n notes.</source>
        <translation>
            <numerusform>Se creó la nota «%1» a partir de %n nota.</numerusform>
            <numerusform>Se creó la nota «%1» a partir de %n notas.</numerusform>
        </translation>
    </message>
    <message id="chat.quick.meetingMinutes">
        <source>Meeting minutes</source>
        <translation>Minuta de reunión</translation>
    </message>
    <message id="chat.quick.whatTasks">
        <source>What tasks?</source>
        <translation>¿Qué tareas?</translation>
    </message>
    <message id="chat.quick.meetingMinutes.prompt">
        <source>Write meeting minutes based on the transcript</source>
        <translation>Genera una minuta de reunión basada en la transcripción</translation>
    </message>
    <message id="chat.quick.whatTasks.prompt">
        <source>What tasks need to be done from what was discussed? Create the tasks in the note</source>
        <translation>¿Qué tareas hay que hacer según lo discutido? Crea las tareas en la nota</translation>
    </message>
    <message id="notification.meetingStartingSoon">
        <source>Meeting starting soon</source>
        <translation>La reunión empieza pronto</translation>
    </message>
    <message id="notification.startsAt">
        <source>Starts at %1</source>
        <translation>Empieza a las %1</translation>
    </message>
    <message id="notification.dismiss">
        <source>Dismiss</source>
        <translation>Descartar</translation>
    </message>
    <message id="settings.connectGoogle">
        <source>Connect Google</source>
        <translation>Conectar Google</translation>
    </message>
    <message id="settings.google.authenticating">
        <source>Waiting for the browser…</source>
        <translation>Esperando al navegador…</translation>
    </message>
    <message id="settings.google.cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="settings.disconnect">
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message id="google.signin.page.title">
        <source>Back to Quillet</source>
        <translation>Vuelve a Quillet</translation>
    </message>
    <message id="google.signin.page.message">
        <source>You can close this tab and return to Quillet.</source>
        <translation>Puedes cerrar esta pestaña y volver a Quillet.</translation>
    </message>
    <message id="google.signin.strayPage.title">
        <source>Sign-in Still Waiting</source>
        <translation>El inicio de sesión sigue esperando</translation>
    </message>
    <message id="google.signin.strayPage.message">
        <source>This address does not belong to the sign-in under way. Finish signing in to Google in the browser tab that Quillet opened.</source>
        <translation>Esta dirección no pertenece al inicio de sesión en curso. Termina de iniciar sesión en Google en la pestaña del navegador que abrió Quillet.</translation>
    </message>
    <message id="google.signin.strayPage.messageByHand">
        <source>This address does not belong to the sign-in under way. Finish signing in to Google at the address shown in Quillet's settings.</source>
        <translation>Esta dirección no pertenece al inicio de sesión en curso. Termina de iniciar sesión en Google en la dirección que muestran los ajustes de Quillet.</translation>
    </message>
    <message id="speaker.you">
        <source>You</source>
        <translation>Tú</translation>
    </message>
    <message id="speaker.other">
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message id="chat.startTranscription">
        <source>Start transcription</source>
        <translation>Iniciar transcripción</translation>
    </message>
    <message id="recording.stop">
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message id="recording.source.microphone">
        <source>Microphone</source>
        <translation>Micrófono</translation>
    </message>
    <message id="recording.source.systemAudio">
        <source>Computer sound</source>
        <translation>Sonido del equipo</translation>
    </message>
    <message id="recording.source.both">
        <source>Microphone and computer sound</source>
        <translation>Micrófono y sonido del equipo</translation>
    </message>
    <message id="recording.language.auto">
        <source>Automatic</source>
        <translation>Automático</translation>
    </message>
    <message id="permission.systemAudio.title">
        <source>Quillet cannot record the computer's sound</source>
        <translation>Quillet no puede grabar el sonido del equipo</translation>
    </message>
    <message id="permission.systemAudio.message">
        <source>Check in the sound settings that an output device is selected and that recording is allowed, then try again.</source>
        <translation>Comprueba en los ajustes de sonido que hay un dispositivo de salida seleccionado y que se permite grabar, y vuelve a intentarlo.</translation>
    </message>
    <message id="permission.systemAudio.noOutput">
        <source>This computer has no sound output (speakers or headphones), so there is no sound of it to record. Connect one, then try again.</source>
        <translation>Este equipo no tiene ninguna salida de sonido (altavoces o auriculares), así que no hay sonido suyo que grabar. Conecta una y vuelve a intentarlo.</translation>
    </message>
    <message id="transcription.error.noSoundOutput">
        <source>The computer's sound cannot be recorded: it has no sound output (speakers or headphones). Connect one, then try again.</source>
        <translation>No se puede grabar el sonido del equipo: no tiene ninguna salida de sonido (altavoces o auriculares). Conecta una y vuelve a intentarlo.</translation>
    </message>
    <message id="transcription.notice.noSoundOutputLeftOut">
        <source>The computer has no sound output (speakers or headphones), so only your microphone is recorded: your own voice is transcribed, the other participants of the call are not.</source>
        <translation>El equipo no tiene ninguna salida de sonido (altavoces o auriculares), así que solo se graba tu micrófono: se transcribe tu voz, pero no a los demás participantes de la llamada.</translation>
    </message>
    <message id="permission.openSettings">
        <source>Open Sound Settings</source>
        <translation>Abrir ajustes de sonido</translation>
    </message>
    <message id="permission.cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="permission.soundSettingsMissing.title">
        <source>Sound settings could not be opened</source>
        <translation>No se pudo abrir la configuración de sonido</translation>
    </message>
    <message id="permission.soundSettingsMissing.message">
        <source>Neither GNOME Settings nor PulseAudio Volume Control is installed. Install pavucontrol (PulseAudio Volume Control), or open your desktop's sound settings yourself.</source>
        <translation>No están instalados ni Configuración de GNOME ni el Control de volumen de PulseAudio. Instala pavucontrol (Control de volumen de PulseAudio) o abre tú mismo la configuración de sonido de tu escritorio.</translation>
    </message>
    <message id="chat.deleteNote.titleMultiple %lld" numerus="yes">
        <source>Delete %n notes?</source>
        <translation>
            <numerusform>¿Eliminar %n nota?</numerusform>
            <numerusform>¿Eliminar %n notas?</numerusform>
        </translation>
    </message>
    <message id="chat.deleteNote.confirm">
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message id="chat.newChat">
        <source>New chat</source>
        <translation>Nuevo chat</translation>
    </message>
    <message id="chat.history">
        <source>Conversations</source>
        <translation>Conversaciones</translation>
    </message>
    <message id="chat.noHistory">
        <source>No earlier conversations</source>
        <translation>No hay conversaciones anteriores</translation>
    </message>
    <message id="chat.scope.activeNote">
        <source>This note</source>
        <translation>Esta nota</translation>
    </message>
    <message id="chat.scope.activeFolder">
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message id="chat.askAnything">
        <source>Ask anything…</source>
        <translation>Pregunta lo que quieras…</translation>
    </message>
    <message id="chat.stopGeneration">
        <source>Stop the reply</source>
        <translation>Detener la respuesta</translation>
    </message>
    <message id="chat.startVoice">
        <source>Talk to the assistant</source>
        <translation>Hablar con el asistente</translation>
    </message>
    <message id="chat.stopVoice">
        <source>End the voice conversation</source>
        <translation>Terminar la conversación de voz</translation>
    </message>
    <message id="chat.voice.mute">
        <source>Silence spoken replies</source>
        <translation>Silenciar las respuestas habladas</translation>
    </message>
    <message id="chat.voice.unmute">
        <source>Speak the replies</source>
        <translation>Oír las respuestas habladas</translation>
    </message>
    <message id="chat.waitingForAudio">
        <source>Waiting for audio…</source>
        <translation>Esperando audio…</translation>
    </message>
    <message id="chat.consentNotice">
        <source>Let everyone know this conversation is being transcribed.</source>
        <translation>Avisa a todos de que esta conversación se está transcribiendo.</translation>
    </message>
    <message id="transcription.settings">
        <source>Transcription settings</source>
        <translation>Ajustes de transcripción</translation>
    </message>
    <message id="transcription.copy">
        <source>Copy transcript</source>
        <translation>Copiar transcripción</translation>
    </message>
    <message id="transcription.error.title">
        <source>The recording could not start</source>
        <translation>No se pudo iniciar la grabación</translation>
    </message>
    <message id="transcription.finishing">
        <source>Finishing the transcript…</source>
        <translation>Terminando la transcripción…</translation>
    </message>
    <message id="transcription.nothingHeard.title">
        <source>Nothing was heard</source>
        <translation>No se oyó nada</translation>
    </message>
    <message id="transcription.nothingHeard.message">
        <source>The recording recognised no words, so no transcript was saved.</source>
        <translation>La grabación no reconoció ninguna palabra, así que no se guardó ninguna transcripción.</translation>
    </message>
    <message id="voice.error.title">
        <source>Voice conversation</source>
        <translation>Conversación de voz</translation>
    </message>
    <message id="voice.error.generic">
        <source>The voice conversation ended unexpectedly.</source>
        <translation>La conversación de voz terminó de forma inesperada.</translation>
    </message>
    <message id="voice.error.recordingActive">
        <source>Stop the recording before starting a voice conversation.</source>
        <translation>Detén la grabación antes de empezar una conversación de voz.</translation>
    </message>
    <message id="onboarding.permissions.title">
        <source>Recording needs a few things</source>
        <translation>La grabación necesita algunas cosas</translation>
    </message>
    <message id="onboarding.permissions.message">
        <source>To record and transcribe meetings, Quillet needs a microphone, a speech model and access to the computer's sound. Not available yet: %1. Quillet can check them again now.</source>
        <translation>Para grabar y transcribir reuniones, Quillet necesita un micrófono, un modelo de voz y acceso al sonido del equipo. Aún falta lo siguiente: %1. Quillet puede volver a comprobarlos ahora.</translation>
    </message>
    <message id="onboarding.permissions.missing.microphone">
        <source>a microphone</source>
        <translation>un micrófono</translation>
    </message>
    <message id="onboarding.permissions.missing.speech">
        <source>a speech model for %1</source>
        <translation>un modelo de voz para %1</translation>
    </message>
    <message id="onboarding.permissions.missing.systemAudio">
        <source>access to the computer's sound</source>
        <translation>acceso al sonido del equipo</translation>
    </message>
    <message id="onboarding.permissions.stillMissing.title">
        <source>Recording still lacks something</source>
        <translation>A la grabación aún le falta algo</translation>
    </message>
    <message id="onboarding.permissions.stillMissing.message">
        <source>Still missing after checking again: %1. Settings › Transcription says what was found.</source>
        <translation>Sigue faltando tras volver a comprobar: %1. Ajustes › Transcripción indica lo que se encontró.</translation>
    </message>
    <message id="onboarding.permissions.grant">
        <source>Check Again</source>
        <translation>Volver a comprobar</translation>
    </message>
    <message id="onboarding.permissions.later">
        <source>Later</source>
        <translation>Más tarde</translation>
    </message>
    <message id="notification.conversationDetected">
        <source>Conversation detected</source>
        <translation>Conversación detectada</translation>
    </message>
    <message id="notification.wantToTakeNotes">
        <source>Someone is talking. Do you want to take notes?</source>
        <translation>Alguien está hablando. ¿Quieres tomar notas?</translation>
    </message>
    <message id="notification.ignore">
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message id="recording.language.detecting">
        <source>Detecting language…</source>
        <translation>Detectando idioma…</translation>
    </message>
    <message id="settings.backup">
        <source>Backup</source>
        <translation>Copia de seguridad</translation>
    </message>
    <message id="settings.backup.export">
        <source>Export backup</source>
        <translation>Exportar copia de seguridad</translation>
    </message>
    <message id="settings.backup.exportDescription">
        <source>Save folders, notes, files and settings in one file</source>
        <translation>Guarda carpetas, notas, archivos y ajustes en un archivo</translation>
    </message>
    <message id="settings.backup.exportButton">
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message id="settings.backup.import">
        <source>Import backup</source>
        <translation>Importar copia de seguridad</translation>
    </message>
    <message id="settings.backup.importDescription">
        <source>Restore folders, notes, files and settings from a backup file</source>
        <translation>Restaura carpetas, notas, archivos y ajustes desde una copia</translation>
    </message>
    <message id="settings.backup.importButton">
        <source>Import…</source>
        <translation>Importar…</translation>
    </message>
    <message id="settings.backup.working">
        <source>Working…</source>
        <translation>Trabajando…</translation>
    </message>
    <message id="settings.backup.saveMessage">
        <source>Choose where to save the backup</source>
        <translation>Elige dónde guardar la copia de seguridad</translation>
    </message>
    <message id="settings.backup.importSuccess">
        <source>Import complete:</source>
        <translation>Importación completada:</translation>
    </message>
    <message id="settings.backup.notice.exported">
        <source>Backup saved</source>
        <translation>Copia de seguridad guardada</translation>
    </message>
    <message id="settings.backup.notice.exportFailed">
        <source>The backup could not be saved</source>
        <translation>No se pudo guardar la copia de seguridad</translation>
    </message>
    <message id="settings.backup.notice.imported">
        <source>Backup imported</source>
        <translation>Copia de seguridad importada</translation>
    </message>
    <message id="settings.backup.notice.importFailed">
        <source>The backup could not be imported</source>
        <translation>No se pudo importar la copia de seguridad</translation>
    </message>
    <message id="settings.backup.importMode.title">
        <source>How do you want to import?</source>
        <translation>¿Cómo quieres importar?</translation>
    </message>
    <message id="settings.backup.importMode.description">
        <source>Choose whether to add the backup to your notes or to replace them</source>
        <translation>Elige si añadir la copia a tus notas o reemplazarlas</translation>
    </message>
    <message id="settings.backup.importMode.merge">
        <source>Merge</source>
        <translation>Combinar</translation>
    </message>
    <message id="settings.backup.importMode.mergeDescription">
        <source>Add what is new and keep everything you have</source>
        <translation>Añade lo nuevo y conserva todo lo que tienes</translation>
    </message>
    <message id="settings.backup.importMode.replace">
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message id="settings.backup.importMode.replaceDescription">
        <source>Delete all current notes and folders, then import the backup</source>
        <translation>Borra todas las notas y carpetas actuales e importa la copia</translation>
    </message>
    <message id="settings.data">
        <source>Data</source>
        <translation>Datos</translation>
    </message>
    <message id="settings.deleteAll">
        <source>Delete all notes</source>
        <translation>Borrar todas las notas</translation>
    </message>
    <message id="settings.export">
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message id="settings.exportAll">
        <source>Export all notes as Markdown</source>
        <translation>Exportar todas las notas como Markdown</translation>
    </message>
    <message id="settings.exportDescription">
        <source>Writes one .md file per note into a folder you choose</source>
        <translation>Escribe un archivo .md por nota en la carpeta que elijas</translation>
    </message>
    <message id="settings.exportFolderMessage">
        <source>Choose a folder for the Markdown files</source>
        <translation>Elige una carpeta para los archivos Markdown</translation>
    </message>
    <message id="settings.exportFailed">
        <source>These files could not be written:</source>
        <translation>No se pudieron escribir estos archivos:</translation>
    </message>
    <message id="settings.export.notice.finished">
        <source>Notes exported as Markdown</source>
        <translation>Notas exportadas como Markdown</translation>
    </message>
    <message id="settings.export.notice.failed">
        <source>Some notes could not be exported</source>
        <translation>Algunas notas no se pudieron exportar</translation>
    </message>
    <message id="settings.startup">
        <source>Startup</source>
        <translation>Inicio</translation>
    </message>
    <message id="settings.launchAtLogin">
        <source>Open Quillet at login</source>
        <translation>Abrir Quillet al iniciar sesión</translation>
    </message>
    <message id="settings.notifications">
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message id="settings.newsNotifications">
        <source>News and announcements</source>
        <translation>Novedades y anuncios</translation>
    </message>
    <message id="settings.newsNotifications.hint">
        <source>Occasional notifications about new features and updates</source>
        <translation>Notificaciones ocasionales sobre nuevas funciones y actualizaciones</translation>
    </message>
    <message id="settings.appearance">
        <source>Appearance</source>
        <translation>Apariencia</translation>
    </message>
    <message id="settings.sidebarWidth">
        <source>Sidebar width</source>
        <translation>Ancho de la barra lateral</translation>
    </message>
    <message id="settings.fontSize">
        <source>Editor font size</source>
        <translation>Tamaño de letra del editor</translation>
    </message>
    <message id="settings.showTaskProgress">
        <source>Show task progress</source>
        <translation>Mostrar el progreso de las tareas</translation>
    </message>
    <message id="settings.defaultView">
        <source>Default view</source>
        <translation>Vista predeterminada</translation>
    </message>
    <message id="settings.onOpenNote">
        <source>When opening a note</source>
        <translation>Al abrir una nota</translation>
    </message>
    <message id="settings.view.editor">
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message id="settings.view.editorChat">
        <source>Editor and chat</source>
        <translation>Editor y chat</translation>
    </message>
    <message id="settings.view.chat">
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message id="settings.dataLocation">
        <source>Data location</source>
        <translation>Ubicación de los datos</translation>
    </message>
    <message id="settings.reveal">
        <source>Show in Files</source>
        <translation>Mostrar en Archivos</translation>
    </message>
    <message id="settings.ai.aboutYou">
        <source>About you</source>
        <translation>Sobre ti</translation>
    </message>
    <message id="settings.ai.aboutYouDescription">
        <source>Tell the assistant about yourself, your work and how you like answers</source>
        <translation>Cuéntale al asistente sobre ti, tu trabajo y cómo prefieres las respuestas</translation>
    </message>
    <message id="settings.ai.aboutYouPlaceholder">
        <source>For example: I am a product manager; keep answers short</source>
        <translation>Por ejemplo: soy gestora de producto; respuestas breves</translation>
    </message>
    <message id="settings.ai.voice">
        <source>Voice</source>
        <translation>Voz</translation>
    </message>
    <message id="settings.ai.voiceLabel">
        <source>Voice</source>
        <translation>Voz</translation>
    </message>
    <message id="settings.ai.voiceDescription">
        <source>The voice of voice conversations with the assistant</source>
        <translation>La voz de las conversaciones de voz con el asistente</translation>
    </message>
    <message id="settings.ai.voiceSilent">
        <source>Silent voice replies</source>
        <translation>Respuestas de voz en silencio</translation>
    </message>
    <message id="settings.ai.voiceSilentDescription">
        <source>The assistant answers in text only during voice conversations</source>
        <translation>El asistente responde solo con texto en las conversaciones de voz</translation>
    </message>
    <message id="settings.ai.status">
        <source>Connection</source>
        <translation>Conexión</translation>
    </message>
    <message id="settings.ai.cloudPowered">
        <source>Cloud AI</source>
        <translation>IA en la nube</translation>
    </message>
    <message id="settings.ai.cloudDescription">
        <source>Quillet's assistant runs on the maker's AI service</source>
        <translation>El asistente de Quillet funciona con el servicio de IA del fabricante</translation>
    </message>
    <message id="settings.testConnection">
        <source>Test Connection</source>
        <translation>Probar conexión</translation>
    </message>
    <message id="settings.ai.testing">
        <source>Testing…</source>
        <translation>Probando…</translation>
    </message>
    <message id="settings.connected">
        <source>Connected</source>
        <translation>Conectado</translation>
    </message>
    <message id="settings.connectionError">
        <source>Could not connect</source>
        <translation>No se pudo conectar</translation>
    </message>
    <message id="settings.usage">
        <source>What the AI is used for</source>
        <translation>Para qué se usa la IA</translation>
    </message>
    <message id="settings.usageDescription">
        <source>Your text is sent to the AI service for:</source>
        <translation>Tu texto se envía al servicio de IA para:</translation>
    </message>
    <message id="settings.usage.chat">
        <source>Chat with your notes</source>
        <translation>Chatear con tus notas</translation>
    </message>
    <message id="settings.usage.imageAnalysis">
        <source>Describing images</source>
        <translation>Describir imágenes</translation>
    </message>
    <message id="settings.usage.taskExtraction">
        <source>Finding tasks</source>
        <translation>Encontrar tareas</translation>
    </message>
    <message id="settings.usage.summaries">
        <source>Summaries and titles</source>
        <translation>Resúmenes y títulos</translation>
    </message>
    <message id="settings.usage.webSearch">
        <source>Web search</source>
        <translation>Búsqueda web</translation>
    </message>
    <message id="settings.googleAccount">
        <source>Google account</source>
        <translation>Cuenta de Google</translation>
    </message>
    <message id="settings.googleCalendar">
        <source>Google Calendar</source>
        <translation>Google Calendar</translation>
    </message>
    <message id="settings.syncCalendar">
        <source>Sync calendar events</source>
        <translation>Sincronizar eventos del calendario</translation>
    </message>
    <message id="settings.calendarDescription">
        <source>Shows today's and tomorrow's meetings and reminds you before they start</source>
        <translation>Muestra las reuniones de hoy y mañana y te avisa antes de que empiecen</translation>
    </message>
    <message id="settings.cloudSync">
        <source>Cloud sync</source>
        <translation>Sincronización en la nube</translation>
    </message>
    <message id="settings.icloud.title">
        <source>Sync across devices</source>
        <translation>Sincronizar entre dispositivos</translation>
    </message>
    <message id="settings.comingSoon">
        <source>Coming soon</source>
        <translation>Próximamente</translation>
    </message>
    <message id="settings.icloud.comingSoonDescription">
        <source>Your notes on every computer you use</source>
        <translation>Tus notas en todos tus ordenadores</translation>
    </message>
    <message id="settings.language">
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message id="settings.defaultLanguage">
        <source>Default language</source>
        <translation>Idioma predeterminado</translation>
    </message>
    <message id="settings.language.auto">
        <source>Detect automatically</source>
        <translation>Detectar automáticamente</translation>
    </message>
    <message id="settings.quality">
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
    <message id="settings.transcriptionQuality">
        <source>Transcription quality</source>
        <translation>Calidad de la transcripción</translation>
    </message>
    <message id="settings.quality.high">
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message id="settings.quality.medium">
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message id="settings.quality.low">
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message id="settings.detectSpeakers">
        <source>Detect speaker changes</source>
        <translation>Detectar cambios de hablante</translation>
    </message>
    <message id="settings.audioSources">
        <source>Audio sources</source>
        <translation>Fuentes de audio</translation>
    </message>
    <message id="settings.listenMicrophone">
        <source>Microphone</source>
        <translation>Micrófono</translation>
    </message>
    <message id="settings.listenSystem">
        <source>Computer sound</source>
        <translation>Sonido del ordenador</translation>
    </message>
    <message id="settings.systemAudioRequiresPermission">
        <source>The computer's sound cannot be recorded now (see Permissions below)</source>
        <translation>Ahora no se puede grabar el sonido del ordenador (ver Permisos abajo)</translation>
    </message>
    <message id="settings.sensitivity">
        <source>Detection sensitivity</source>
        <translation>Sensibilidad de detección</translation>
    </message>
    <message id="settings.low">
        <source>Low</source>
        <translation>Baja</translation>
    </message>
    <message id="settings.high">
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message id="settings.automation">
        <source>Automation</source>
        <translation>Automatización</translation>
    </message>
    <message id="settings.suggestOnMeeting">
        <source>Listen for conversations and offer to take notes</source>
        <translation>Escuchar conversaciones y ofrecer tomar notas</translation>
    </message>
    <message id="settings.showNotifications">
        <source>Transcription notifications</source>
        <translation>Notificaciones de transcripción</translation>
    </message>
    <message id="settings.permissions">
        <source>Permissions</source>
        <translation>Permisos</translation>
    </message>
    <message id="transcription.microphone">
        <source>Microphone</source>
        <translation>Micrófono</translation>
    </message>
    <message id="transcription.speechRecognition">
        <source>Speech recognition</source>
        <translation>Reconocimiento de voz</translation>
    </message>
    <message id="settings.permissions.micDescription">
        <source>Records your voice in meetings</source>
        <translation>Graba tu voz en las reuniones</translation>
    </message>
    <message id="settings.permissions.speechDescription">
        <source>Turns speech into text; needs a speech model for the language</source>
        <translation>Convierte la voz en texto; necesita un modelo de voz para el idioma</translation>
    </message>
    <message id="settings.permissions.speechModels">
        <source>Speech models on this computer: %1. For another language, put a PocketSphinx model (the hmm folder, language.lm.bin and dictionary.dict) in %2, where &lt;locale&gt; is the language's code, such as es-ES.</source>
        <translation>Modelos de voz en este equipo: %1. Para otro idioma, coloca un modelo de PocketSphinx (la carpeta hmm, language.lm.bin y dictionary.dict) en %2, donde &lt;locale&gt; es el código del idioma, como es-ES.</translation>
    </message>
    <message id="settings.permissions.speechModels.none">
        <source>none</source>
        <translation>ninguno</translation>
    </message>
    <message id="settings.permissions.systemAudio">
        <source>Computer sound</source>
        <translation>Sonido del ordenador</translation>
    </message>
    <message id="settings.permissions.systemAudioDescription">
        <source>Records the other participants of a call</source>
        <translation>Graba a los demás participantes de una llamada</translation>
    </message>
    <message id="settings.permissions.request">
        <source>Request</source>
        <translation>Solicitar</translation>
    </message>
    <message id="settings.permissions.requestAll">
        <source>Check All Permissions</source>
        <translation>Comprobar todos los permisos</translation>
    </message>
    <message id="settings.openSystemPrefs">
        <source>Open settings</source>
        <translation>Abrir ajustes</translation>
    </message>
    <message id="settings.granted">
        <source>Granted</source>
        <translation>Concedido</translation>
    </message>
    <message id="settings.notGranted">
        <source>Not granted</source>
        <translation>No concedido</translation>
    </message>
    <message id="settings.permissions.noSoundServer">
        <source>No sound server</source>
        <translation>Sin servidor de sonido</translation>
    </message>
    <message id="settings.permissions.noMicrophone">
        <source>No microphone</source>
        <translation>Sin micrófono</translation>
    </message>
    <message id="settings.permissions.microphoneDoesNotOpen">
        <source>Does not open</source>
        <translation>No se abre</translation>
    </message>
    <message id="settings.permissions.microphoneOpens">
        <source>The microphone opens for recording.</source>
        <translation>El micrófono se abre para grabar.</translation>
    </message>
    <message id="settings.permissions.systemAudioDoesNotOpen">
        <source>Does not open</source>
        <translation>No se abre</translation>
    </message>
    <message id="settings.permissions.systemAudioOpens">
        <source>The computer's sound opens for recording.</source>
        <translation>El sonido del ordenador se abre para grabar.</translation>
    </message>
    <message id="settings.permissions.checkAgain">
        <source>Check Again</source>
        <translation>Volver a comprobar</translation>
    </message>
    <message id="settings.permissions.openSpeechModels">
        <source>Open the speech models folder</source>
        <translation>Abrir la carpeta de modelos de voz</translation>
    </message>
    <message id="settings.permissions.noSpeechModel">
        <source>No speech model</source>
        <translation>Sin modelo de voz</translation>
    </message>
    <message id="settings.permissions.speechModelInstalled">
        <source>A speech model for %1 is installed.</source>
        <translation>Hay un modelo de voz instalado para %1.</translation>
    </message>
    <message id="settings.storageUsed">
        <source>Storage used</source>
        <translation>Espacio usado</translation>
    </message>
    <message id="settings.localData">
        <source>Local data</source>
        <translation>Datos locales</translation>
    </message>
    <message id="settings.storedNotes">
        <source>Stored notes</source>
        <translation>Notas guardadas</translation>
    </message>
    <message id="settings.folders">
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message id="settings.reset">
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message id="settings.deleteAll.refused">
        <source>Your notes were not deleted: the change could not be saved (%1). Nothing was changed.</source>
        <translation>Tus notas no se borraron: el cambio no se pudo guardar (%1). No se cambió nada.</translation>
    </message>
    <message id="settings.deleteAll.typingNotSaved">
        <source>Your notes were not deleted, so that nothing you typed is lost: your latest changes could not be saved first (%1). Nothing was changed; your changes are kept and Quillet will try again.</source>
        <translation>Tus notas no se borraron, para no perder nada de lo que escribiste: tus últimos cambios no se pudieron guardar antes (%1). No se cambió nada; tus cambios se conservan y Quillet volverá a intentarlo.</translation>
    </message>
    <message id="settings.deleteWarning">
        <source>Deletes every note and your settings. Folders stay. This cannot be undone.</source>
        <translation>Borra todas las notas y tus ajustes. Las carpetas se conservan. No se puede deshacer.</translation>
    </message>
    <message id="settings.deleteConfirmTitle">
        <source>Delete all notes?</source>
        <translation>¿Borrar todas las notas?</translation>
    </message>
    <message id="settings.deleteConfirmMessage">
        <source>Every note with its images and attachments, and your settings, will be deleted. Folders stay. This cannot be undone.</source>
        <translation>Se borrarán todas las notas con sus imágenes y adjuntos, y tus ajustes. Las carpetas se conservan. No se puede deshacer.</translation>
    </message>
    <message id="settings.info">
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message id="settings.version">
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message id="settings.build">
        <source>Build</source>
        <translation>Compilación</translation>
    </message>
    <message id="backup.error.tooLarge">
        <source>The backup file is too large (over 2 GiB).</source>
        <translation>El archivo de backup es demasiado grande (más de 2 GiB).</translation>
    </message>
    <message id="backup.error.unreadable">
        <source>The backup file could not be read: %1</source>
        <translation>No se pudo leer el archivo de backup: %1</translation>
    </message>
    <message id="backup.error.badJson">
        <source>The backup file is not valid JSON (byte %1): %2</source>
        <translation>El archivo de backup no es JSON válido (byte %1): %2</translation>
    </message>
    <message id="backup.error.staging">
        <source>The backup's files could not be prepared: %1</source>
        <translation>No se pudieron preparar los archivos del backup: %1</translation>
    </message>
    <message id="backup.error.invalidValue">
        <source>The backup file is not valid: %1, key &quot;%2&quot;: %3.</source>
        <translation>El archivo de backup no es válido: %1, clave &quot;%2&quot;: %3.</translation>
    </message>
    <message id="backup.error.notAnObject">
        <source>The backup file is not valid: %1 is not a JSON object.</source>
        <translation>El archivo de backup no es válido: %1 no es un objeto JSON.</translation>
    </message>
    <message id="backup.error.notWritten">
        <source>The backup could not be written.</source>
        <translation>No se pudo escribir la copia de seguridad.</translation>
    </message>
    <message id="backup.place.document">
        <source>document</source>
        <translation>documento</translation>
    </message>
    <message id="backup.place.folder">
        <source>folder %1</source>
        <translation>carpeta %1</translation>
    </message>
    <message id="backup.place.note">
        <source>note %1</source>
        <translation>nota %1</translation>
    </message>
    <message id="backup.place.child">
        <source>%1, &quot;%2&quot; %3</source>
        <translation>%1, &quot;%2&quot; %3</translation>
    </message>
    <message id="backup.place.settings">
        <source>settings</source>
        <translation>ajustes</translation>
    </message>
    <message id="backup.why.missing">
        <source>missing</source>
        <translation>falta</translation>
    </message>
    <message id="backup.why.wrongType">
        <source>wrong type</source>
        <translation>tipo incorrecto</translation>
    </message>
    <message id="backup.why.notAnInteger">
        <source>not a whole number</source>
        <translation>no es un número entero</translation>
    </message>
    <message id="backup.why.badDate">
        <source>not a valid date (expected yyyy-mm-ddThh:mm:ssZ)</source>
        <translation>fecha no válida (se espera aaaa-mm-ddThh:mm:ssZ)</translation>
    </message>
    <message id="backup.why.badIdentifier">
        <source>not a valid identifier</source>
        <translation>identificador no válido</translation>
    </message>
    <message id="backup.why.badBase64">
        <source>not valid Base64</source>
        <translation>Base64 no válido</translation>
    </message>
    <message id="backup.why.unsafePath">
        <source>a path outside the documents folder</source>
        <translation>ruta fuera de la carpeta de documentos</translation>
    </message>
    <message id="backup.why.unsafeFolder">
        <source>the folder &quot;%1&quot; is a link or not a folder</source>
        <translation>la carpeta &quot;%1&quot; es un enlace o no es una carpeta</translation>
    </message>
    <message id="settings.google.description">
        <source>Connect your Google account to see your calendar meetings and take notes for them.</source>
        <translation>Conecta tu cuenta de Google para ver las reuniones de tu calendario y tomar notas de ellas.</translation>
    </message>
    <message id="settings.google.notConfigured">
        <source>Google sign-in is not set up in this copy of Quillet.</source>
        <translation>El inicio de sesión con Google no está configurado en esta copia de Quillet.</translation>
    </message>
    <message id="settings.google.error">
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message id="settings.google.openByHand">
        <source>Open this address in a web browser to sign in, or install a browser and connect again:</source>
        <translation>Abre esta dirección en un navegador web para iniciar sesión, o instala un navegador y vuelve a conectar:</translation>
    </message>
    <message id="file.error.diskFull">
        <source>There is no room left on the disk.</source>
        <translation>No queda espacio en el disco.</translation>
    </message>
    <message id="file.error.noPermission">
        <source>You have no permission to write in that folder.</source>
        <translation>No tienes permiso para escribir en esa carpeta.</translation>
    </message>
    <message id="file.error.readOnly">
        <source>That place can only be read, not written.</source>
        <translation>Ese lugar es de solo lectura.</translation>
    </message>
    <message id="file.error.noFolder">
        <source>That folder does not exist.</source>
        <translation>Esa carpeta no existe.</translation>
    </message>
    <message id="file.error.isFolder">
        <source>A folder already has that name.</source>
        <translation>Ya hay una carpeta con ese nombre.</translation>
    </message>
    <message id="file.error.tooLarge">
        <source>The file is too large for that place.</source>
        <translation>El archivo es demasiado grande para ese lugar.</translation>
    </message>
    <message id="file.error.other">
        <source>The system refused the write (%1).</source>
        <translation>El sistema rechazó la escritura (%1).</translation>
    </message>
    <message id="file.error.nameTooLong">
        <source>The name is too long for that place.</source>
        <translation>El nombre es demasiado largo para ese lugar.</translation>
    </message>
    <message id="file.error.io">
        <source>The disk reported a fault while writing.</source>
        <translation>El disco informó de un fallo al escribir.</translation>
    </message>
    <message id="file.error.readOnlyFile">
        <source>That file is read-only.</source>
        <translation>Ese archivo es de solo lectura.</translation>
    </message>
    <message id="note.exportFailed.title">
        <source>Not Exported</source>
        <translation>No exportado</translation>
    </message>
    <message id="note.exportFailed.message">
        <source>“%1” could not be written.</source>
        <translation>No se pudo escribir «%1».</translation>
    </message>
    <message id="editor.imageSaveFailed.title">
        <source>Image Not Saved</source>
        <translation>Imagen no guardada</translation>
    </message>
    <message id="editor.imageSaveFailed.message">
        <source>“%1” could not be written.</source>
        <translation>No se pudo escribir «%1».</translation>
    </message>
    <message id="editor.imageSaveFailed.encoding">
        <source>The picture could not be encoded.</source>
        <translation>No se pudo codificar la imagen.</translation>
    </message>
    <message id="attachment.error.unsupportedFormat">
        <source>Unsupported format: %1</source>
        <translation>Formato no soportado: %1</translation>
    </message>
    <message id="attachment.error.unreadableFile">
        <source>The file cannot be read (%1)</source>
        <translation>El archivo no se puede leer (%1)</translation>
    </message>
    <message id="attachment.error.failedToLoad">
        <source>Could not load the file</source>
        <translation>No se pudo cargar el archivo</translation>
    </message>
    <message id="attachment.error.failedToExtract">
        <source>Could not extract the text</source>
        <translation>No se pudo extraer el texto</translation>
    </message>
    <message id="attachment.error.conversionFailed">
        <source>Could not convert the file</source>
        <translation>Error en la conversión del archivo</translation>
    </message>
    <message id="attachment.error.damaged">
        <source>The file is damaged</source>
        <translation>El archivo está dañado</translation>
    </message>
    <message id="attachment.error.notPdf">
        <source>The file is not a PDF</source>
        <translation>El archivo no es un PDF</translation>
    </message>
    <message id="attachment.error.notWordDocument">
        <source>The file is not a Word document</source>
        <translation>El archivo no es un documento de Word</translation>
    </message>
    <message id="attachment.error.notPicture">
        <source>The file is not a picture</source>
        <translation>El archivo no es una imagen</translation>
    </message>
    <message id="attachment.error.passwordProtected">
        <source>The file is protected by a password</source>
        <translation>El archivo está protegido con contraseña</translation>
    </message>
    <message id="noteImage.error.invalidImageData">
        <source>The image data is not valid</source>
        <translation>Los datos de imagen no son válidos</translation>
    </message>
    <message id="noteImage.error.unsupportedFormat">
        <source>Unsupported image format</source>
        <translation>Formato de imagen no soportado</translation>
    </message>
    <message id="noteImage.error.saveFailed">
        <source>Could not save the image</source>
        <translation>Error al guardar la imagen</translation>
    </message>
    <message id="backup.error.newerVersion">
        <source>The backup file is from a newer version (v%1). Update Quillet to import it.</source>
        <translation>El archivo de backup es de una versión más nueva (v%1). Actualiza Quillet para importarlo.</translation>
    </message>
    <message id="backup.summary.folders" numerus="yes">
        <source>%n folders</source>
        <translation>
            <numerusform>%n carpeta</numerusform>
            <numerusform>%n carpetas</numerusform>
        </translation>
    </message>
    <message id="backup.summary.notes" numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n nota</numerusform>
            <numerusform>%n notas</numerusform>
        </translation>
    </message>
    <message id="backup.summary.skipped" numerus="yes">
        <source>(%n skipped)</source>
        <translation>
            <numerusform>(%n omitido)</numerusform>
            <numerusform>(%n omitidos)</numerusform>
        </translation>
    </message>
    <message id="transcription.error.permissionDenied">
        <source>Audio permissions denied</source>
        <translation>Permisos de audio denegados</translation>
    </message>
    <message id="transcription.error.recognizerNotAvailable">
        <source>Speech recognizer not available</source>
        <translation>Reconocedor de voz no disponible</translation>
    </message>
    <message id="transcription.error.audioEngine">
        <source>Could not start the audio engine</source>
        <translation>Error al inicializar el motor de audio</translation>
    </message>
    <message id="transcription.error.requestCreationFailed">
        <source>Could not create the recognition request</source>
        <translation>Error al crear la solicitud de reconocimiento</translation>
    </message>
    <message id="transcription.error.systemAudioNotSupported">
        <source>Recording the computer's sound is not supported</source>
        <translation>Captura de audio del sistema no soportada</translation>
    </message>
    <message id="transcription.error.screenCapturePermissionDenied">
        <source>Screen recording permission denied</source>
        <translation>Permiso de grabación de pantalla denegado</translation>
    </message>
    <message id="transcription.error.microphoneRefused">
        <source>The sound server refused Quillet the microphone. Check that recording is allowed in your desktop's sound or privacy settings, or in PulseAudio Volume Control (pavucontrol), then try again.</source>
        <translation>El servidor de sonido le ha denegado el micrófono a Quillet. Comprueba que se permite grabar en la configuración de sonido o de privacidad de tu escritorio, o en el Control de volumen de PulseAudio (pavucontrol), y vuelve a intentarlo.</translation>
    </message>
    <message id="transcription.error.speechRefused">
        <source>No speech model is installed, so speech cannot be turned into text. Settings ▸ Transcription shows where a model goes.</source>
        <translation>No hay ningún modelo de voz instalado, así que la voz no se puede convertir en texto. Ajustes ▸ Transcripción muestra dónde va un modelo.</translation>
    </message>
    <message id="transcription.error.systemAudioRefused">
        <source>The computer's sound could not be opened for recording. Check in your desktop's sound settings or in PulseAudio Volume Control (pavucontrol) that an output device is selected and that recording is allowed, then try again.</source>
        <translation>No se ha podido abrir el sonido del equipo para grabarlo. Comprueba en la configuración de sonido de tu escritorio o en el Control de volumen de PulseAudio (pavucontrol) que hay un dispositivo de salida seleccionado y que se permite grabar, y vuelve a intentarlo.</translation>
    </message>
    <message id="transcription.error.noSoundServer">
        <source>No sound server answers, so nothing can be recorded. Check that PulseAudio or PipeWire is running.</source>
        <translation>No responde ningún servidor de sonido, así que no se puede grabar. Comprueba que PulseAudio o PipeWire esté en marcha.</translation>
    </message>
    <message id="transcription.error.noMicrophone">
        <source>No microphone was found. Connect one, or choose an input device in the sound settings.</source>
        <translation>No se ha encontrado ningún micrófono. Conecta uno o elige un dispositivo de entrada en los ajustes de sonido.</translation>
    </message>
    <message id="transcription.error.microphoneDoesNotOpen">
        <source>The microphone is there but could not be opened for recording. Check it in the sound settings.</source>
        <translation>El micrófono está conectado, pero no se ha podido abrir para grabar. Revísalo en los ajustes de sonido.</translation>
    </message>
    <message id="transcription.error.speechModelDoesNotLoad">
        <source>The speech model for %1 in %2 does not load: its files may be damaged or made for another version of PocketSphinx.</source>
        <translation>El modelo de voz para %1 de %2 no se carga: puede que sus archivos estén dañados o sean de otra versión de PocketSphinx.</translation>
    </message>
    <message id="transcription.error.noSpeechModel">
        <source>No speech model is installed for %1. To transcribe in it, put a PocketSphinx model (the hmm folder, language.lm.bin and dictionary.dict) in %2.</source>
        <translation>No hay ningún modelo de voz instalado para %1. Para transcribir en ese idioma, coloca un modelo de PocketSphinx (la carpeta hmm, language.lm.bin y dictionary.dict) en %2.</translation>
    </message>
    <message id="transcription.notice.microphoneLeftOut.title">
        <source>Only the computer's sound is recorded</source>
        <translation>Solo se graba el sonido del ordenador</translation>
    </message>
    <message id="transcription.notice.microphoneLeftOut">
        <source>No microphone was found, so only the computer's sound is recorded: the other participants of the call are transcribed, your own voice is not. For the next recording, connect a microphone or choose an input device in the sound settings.</source>
        <translation>No se ha encontrado ningún micrófono, así que solo se graba el sonido del ordenador: se transcribe a los demás participantes de la llamada, pero no tu voz. Para la próxima grabación, conecta un micrófono o elige un dispositivo de entrada en los ajustes de sonido.</translation>
    </message>
    <message id="transcription.notice.systemAudioLeftOut.title">
        <source>Only your microphone is recorded</source>
        <translation>Solo se graba tu micrófono</translation>
    </message>
    <message id="transcription.notice.systemAudioLeftOut">
        <source>The computer's sound could not be opened for recording, so only your microphone is recorded: your own voice is transcribed, the other participants of the call are not. For the next recording, check in the sound settings that an output device is selected.</source>
        <translation>No se ha podido abrir el sonido del ordenador para grabarlo, así que solo se graba tu micrófono: se transcribe tu voz, pero no a los demás participantes de la llamada. Para la próxima grabación, comprueba en los ajustes de sonido que hay un dispositivo de salida seleccionado.</translation>
    </message>
    <message id="transcription.languageNotChanged.title">
        <source>The language was not changed</source>
        <translation>No se ha cambiado el idioma</translation>
    </message>
    <message id="transcription.languageNotChanged.goesOn">
        <source>The recording goes on in %1.</source>
        <translation>La grabación continúa en %1.</translation>
    </message>
    <message id="transcription.language.withoutModel">
        <source>%1 — no speech model</source>
        <translation>%1 — sin modelo de voz</translation>
    </message>
    <message id="transcription.waitingForAudio">
        <source>Waiting for audio...</source>
        <translation>Esperando audio...</translation>
    </message>
    <message id="granola.import.error.invalidUrl">
        <source>Invalid URL</source>
        <translation>URL no válida</translation>
    </message>
    <message id="granola.import.error.network">
        <source>Network error: %1</source>
        <translation>Error de red: %1</translation>
    </message>
    <message id="granola.import.error.unauthorized">
        <source>Invalid API Key. Please check your Granola API key.</source>
        <translation>Clave de API no válida. Revisa tu clave de API de Granola.</translation>
    </message>
    <message id="granola.import.error.rateLimited">
        <source>Rate limited. Please wait a moment and try again.</source>
        <translation>Demasiadas solicitudes. Espera un momento y vuelve a intentarlo.</translation>
    </message>
    <message id="network.error.refused">
        <source>The server refused the connection.</source>
        <translation>El servidor rechazó la conexión.</translation>
    </message>
    <message id="network.error.closed">
        <source>The server closed the connection.</source>
        <translation>El servidor cerró la conexión.</translation>
    </message>
    <message id="network.error.hostNotFound">
        <source>The server could not be found.</source>
        <translation>No se encontró el servidor.</translation>
    </message>
    <message id="network.error.timedOut">
        <source>The server did not answer in time.</source>
        <translation>El servidor no respondió a tiempo.</translation>
    </message>
    <message id="network.error.insecure">
        <source>A secure connection to the server could not be made.</source>
        <translation>No se pudo establecer una conexión segura con el servidor.</translation>
    </message>
    <message id="network.error.noConnection">
        <source>Could not connect to the server.</source>
        <translation>No se pudo conectar con el servidor.</translation>
    </message>
    <message id="granola.import.error.notUtf8">
        <source>The data couldn't be read because it isn't valid UTF-8.</source>
        <translation>No se pudieron leer los datos porque no son UTF-8 válido.</translation>
    </message>
    <message id="granola.import.error.notJson">
        <source>The data couldn't be read because it isn't valid JSON (at byte %1).</source>
        <translation>No se pudieron leer los datos porque no son JSON válido (en el byte %1).</translation>
    </message>
    <message id="granola.import.error.unreadable">
        <source>The data couldn't be read: %1</source>
        <translation>No se pudieron leer los datos: %1</translation>
    </message>
    <message id="granola.import.error.notAnObject">
        <source>Expected an object at %1.</source>
        <translation>Se esperaba un objeto en %1.</translation>
    </message>
    <message id="granola.import.error.missingKey">
        <source>The key &quot;%1&quot; is missing at %2.</source>
        <translation>Falta la clave &quot;%1&quot; en %2.</translation>
    </message>
    <message id="granola.import.error.wrongType">
        <source>The key &quot;%1&quot; has the wrong type at %2.</source>
        <translation>La clave &quot;%1&quot; tiene un tipo incorrecto en %2.</translation>
    </message>
    <message id="granola.import.error.tooLarge">
        <source>The data couldn't be read because it is larger than %1 MB.</source>
        <translation>No se pudieron leer los datos porque ocupan más de %1 MB.</translation>
    </message>
    <message id="attachments.failed.title">
        <source>Files not attached</source>
        <translation>Archivos no adjuntados</translation>
    </message>
    <message id="attachments.failed.message">
        <source>These files could not be attached, so the note does not hold them:</source>
        <translation>Estos archivos no se pudieron adjuntar, así que la nota no los tiene:</translation>
    </message>
    <message id="attachments.failed.file">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="attachments.unread.title">
        <source>Attached without text</source>
        <translation>Adjuntado sin texto</translation>
    </message>
    <message id="attachments.unread.message">
        <source>These files were attached, but their text could not be read, so the assistant cannot see it:</source>
        <translation>Estos archivos se adjuntaron, pero no se pudo leer su texto, así que el asistente no puede verlo:</translation>
    </message>
    <message id="attachments.unread.file">
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message id="pictures.unread.title">
        <source>Pictures not inserted</source>
        <translation>Imágenes no insertadas</translation>
    </message>
    <message id="pictures.unread.message">
        <source>These pictures could not be read, so they are not in the note:</source>
        <translation>Estas imágenes no se pudieron leer, así que no están en la nota:</translation>
    </message>
    <message id="editor.picture.missing">
        <source>The file is no longer there</source>
        <translation>El archivo ya no está</translation>
    </message>
    <message id="editor.picture.tooLarge">
        <source>Too large to read</source>
        <translation>Demasiado grande para leerlo</translation>
    </message>
    <message id="editor.picture.cannotOpen">
        <source>The file could not be opened</source>
        <translation>No se pudo abrir el archivo</translation>
    </message>
    <message id="editor.picture.damaged">
        <source>The picture is damaged</source>
        <translation>La imagen está dañada</translation>
    </message>
    <message id="editor.picture.notPicture">
        <source>The file is not a picture</source>
        <translation>El archivo no es una imagen</translation>
    </message>
    <message id="attachments.unread.tooLarge">
        <source>Too large to read</source>
        <translation>Demasiado grande para leerlo</translation>
    </message>
    <message id="settings.export.created">
        <source>Created: %1</source>
        <translation>Creado: %1</translation>
    </message>
    <message id="settings.export.modified">
        <source>Last modified: %1</source>
        <translation>Última modificación: %1</translation>
    </message>
    <message id="google.signin.error.notConfigured">
        <source>Google OAuth not configured</source>
        <translation>Google OAuth no está configurado</translation>
    </message>
    <message id="google.signin.error.tokenExchange">
        <source>Token exchange failed: %1</source>
        <translation>Falló el intercambio de tokens: %1</translation>
    </message>
    <message id="google.signin.error.badReply">
        <source>The reply from Google could not be read</source>
        <translation>No se pudo leer la respuesta de Google</translation>
    </message>
    <message id="google.signin.error.noRandom">
        <source>No secure random numbers are available</source>
        <translation>No hay números aleatorios seguros disponibles</translation>
    </message>
    <message id="google.signin.error.noBrowser">
        <source>No web browser could be opened for the sign-in</source>
        <translation>No se pudo abrir ningún navegador web para iniciar sesión</translation>
    </message>
    <message id="transcription.error.tap">
        <source>Failed to create process tap: %1</source>
        <translation>No se pudo crear la toma de audio del proceso: %1</translation>
    </message>
    <message id="transcription.error.tapFormat">
        <source>Failed to get tap format</source>
        <translation>No se pudo obtener el formato de la toma</translation>
    </message>
    <message id="transcription.error.audioFormat">
        <source>Failed to create AVAudioFormat from tap</source>
        <translation>No se pudo crear el AVAudioFormat de la toma</translation>
    </message>
    <message id="transcription.error.aggregateDevice">
        <source>Failed to create aggregate device</source>
        <translation>No se pudo crear el dispositivo agregado</translation>
    </message>
    <message id="transcription.error.ioProc">
        <source>Failed to create IO proc</source>
        <translation>No se pudo crear el procedimiento de E/S</translation>
    </message>
    <message id="transcription.error.startIo">
        <source>Failed to start IO</source>
        <translation>No se pudo iniciar la E/S</translation>
    </message>
    <message id="store.reason.busy">
        <source>another program is using the store</source>
        <translation>otro programa está usando el almacén</translation>
    </message>
    <message id="store.reason.diskFull">
        <source>there is no room left on the disk</source>
        <translation>no queda espacio en el disco</translation>
    </message>
    <message id="store.reason.readOnly">
        <source>the store can only be read, not written</source>
        <translation>el almacén es de solo lectura</translation>
    </message>
    <message id="store.reason.noPermission">
        <source>there is no permission to change the store</source>
        <translation>no hay permiso para modificar el almacén</translation>
    </message>
    <message id="store.reason.io">
        <source>the disk reported a fault</source>
        <translation>el disco informó de un fallo</translation>
    </message>
    <message id="store.reason.malformed">
        <source>its contents are malformed</source>
        <translation>su contenido no es válido</translation>
    </message>
    <message id="store.reason.noMemory">
        <source>there is not enough memory</source>
        <translation>no hay memoria suficiente</translation>
    </message>
    <message id="store.reason.cannotOpen">
        <source>the file cannot be opened</source>
        <translation>el archivo no se puede abrir</translation>
    </message>
    <message id="store.error.saveFailed">
        <source>The changes could not be saved: %1</source>
        <translation>Los cambios no se pudieron guardar: %1</translation>
    </message>
    <message id="store.error.readOnly">
        <source>This store is open read-only; changes cannot be saved.</source>
        <translation>Este almacén está abierto solo para lectura; los cambios no se pueden guardar.</translation>
    </message>
    <message id="instance.libraryInUse">
        <source>The library “%1” is open in another Quillet.</source>
        <translation>La biblioteca «%1» está abierta en otro Quillet.</translation>
    </message>
    <message id="instance.libraryInUse.detail">
        <source>Only one Quillet at a time can work on a library, and this one cannot reach the other (it may be running in another session or on another display). Quit the other Quillet, then start this one again. Nothing was changed.</source>
        <translation>Solo un Quillet a la vez puede trabajar con una biblioteca, y este no puede comunicarse con el otro (puede que esté abierto en otra sesión o en otra pantalla). Cierra el otro Quillet y vuelve a abrir este. No se ha cambiado nada.</translation>
    </message>
    <message id="instance.libraryInUse.notAnswering">
        <source>That Quillet does not answer: it may still be starting, or it is stopped. Wait a moment and start Quillet again, or quit the other Quillet first. Nothing was changed.</source>
        <translation>Ese Quillet no responde: puede que aún se esté abriendo o que esté detenido. Espera un momento y vuelve a abrir Quillet, o cierra antes el otro Quillet. No se ha cambiado nada.</translation>
    </message>
    <message id="store.rebuild.title">
        <source>Updating your library</source>
        <translation>Actualizando tu biblioteca</translation>
    </message>
    <message id="store.rebuild.text">
        <source>Quillet rebuilds the library's file once for this version, so that deleted notes give their room back to the disk. This takes a few seconds; your notes are safe.</source>
        <translation>Quillet reconstruye una sola vez el archivo de la biblioteca para esta versión, para que las notas borradas devuelvan su espacio al disco. Tarda unos segundos; tus notas están a salvo.</translation>
    </message>
    <message id="store.rebuild.putOff.title">
        <source>Not enough free disk space to update the library</source>
        <translation>No hay espacio libre suficiente en el disco para actualizar la biblioteca</translation>
    </message>
    <message id="store.rebuild.putOff.text">
        <source>Quillet rebuilds the library's file once for this version, which needs %1 free in “%2” (%3 free now). It will try again at the next start. Nothing is lost: your notes are as they were.</source>
        <translation>Quillet reconstruye una sola vez el archivo de la biblioteca para esta versión, lo que necesita %1 libres en «%2» (ahora hay %3 libres). Lo volverá a intentar la próxima vez que se abra. No se ha perdido nada: tus notas están como estaban.</translation>
    </message>
    <message id="store.error.folder">
        <source>The folder “%1” could not be created.</source>
        <translation>No se pudo crear la carpeta «%1».</translation>
    </message>
    <message id="store.error.create">
        <source>The store “%1” could not be created: %2</source>
        <translation>No se pudo crear el almacén «%1»: %2</translation>
    </message>
    <message id="store.error.open">
        <source>The store “%1” could not be opened: %2</source>
        <translation>No se pudo abrir el almacén «%1»: %2</translation>
    </message>
    <message id="store.error.notAStore">
        <source>The file “%1” is not a Quillet store.</source>
        <translation>El archivo «%1» no es un almacén de Quillet.</translation>
    </message>
    <message id="store.error.notADatabase">
        <source>The file “%1” is not a Quillet store (it is not a database).</source>
        <translation>El archivo «%1» no es un almacén de Quillet (no es una base de datos).</translation>
    </message>
    <message id="store.error.newerVersion">
        <source>The store “%1” was written by a newer version of Quillet (schema %2); this version reads schema %3. The file was left untouched.</source>
        <translation>El almacén «%1» lo escribió una versión más nueva de Quillet (esquema %2); esta versión lee el esquema %3. El archivo no se ha tocado.</translation>
    </message>
    <message id="store.error.damaged">
        <source>The store “%1” is damaged: %2</source>
        <translation>El almacén «%1» está dañado: %2</translation>
    </message>
    <message id="store.damage.shortLog" numerus="yes">
        <source>its write-ahead log “%1-wal” holds %Ln bytes of the %2 its index records; saved changes are missing.</source>
        <translation>
            <numerusform>su registro de escritura «%1-wal» tiene %Ln byte de los %2 que anota su índice; faltan cambios guardados.</numerusform>
            <numerusform>su registro de escritura «%1-wal» tiene %Ln bytes de los %2 que anota su índice; faltan cambios guardados.</numerusform>
        </translation>
    </message>
    <message id="store.damage.table">
        <source>the table “%1” is missing.</source>
        <translation>falta la tabla «%1».</translation>
    </message>
    <message id="store.damage.index">
        <source>the index “%1” is missing.</source>
        <translation>falta el índice «%1».</translation>
    </message>
    <message id="store.damage.noAnswer">
        <source>its check gave no answer.</source>
        <translation>su comprobación no dio respuesta.</translation>
    </message>
    <message id="store.damage.readFailed">
        <source>reading %1 failed: %2</source>
        <translation>no se pudo leer %1: %2</translation>
    </message>
    <message id="backup.error.refusedByStore">
        <source>The backup was not imported: your notes could not be saved (%1). Nothing was changed.</source>
        <translation>No se importó la copia de seguridad: tus notas no se pudieron guardar (%1). No se cambió nada.</translation>
    </message>
    <message id="backup.error.typingNotSaved">
        <source>The backup was not imported, so that nothing you typed is lost: your latest changes could not be saved first (%1). Nothing was changed; your changes are kept and Quillet will try again.</source>
        <translation>No se importó la copia de seguridad, para no perder nada de lo que escribiste: tus últimos cambios no se pudieron guardar antes (%1). No se cambió nada; tus cambios se conservan y Quillet volverá a intentarlo.</translation>
    </message>
    <message id="attachments.copy.folderTooLarge">
        <source>the folder holds more than can be attached</source>
        <translation>la carpeta contiene más de lo que se puede adjuntar</translation>
    </message>
    <message id="attachments.copy.cancelled">
        <source>cancelled</source>
        <translation>cancelado</translation>
    </message>
    <message id="attachments.copy.unreadableFolder">
        <source>a folder inside cannot be read</source>
        <translation>no se puede leer una carpeta de dentro</translation>
    </message>
    <message id="attachments.copy.noFolder">
        <source>could not create the attachment folder</source>
        <translation>no se pudo crear la carpeta de adjuntos</translation>
    </message>
    <message id="attachments.copy.notAFile">
        <source>not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message id="attachments.copy.cannotOpen">
        <source>the file cannot be opened</source>
        <translation>el archivo no se puede abrir</translation>
    </message>
    <message id="attachments.copy.readFailed">
        <source>the file could not be read to the end</source>
        <translation>el archivo no se pudo leer hasta el final</translation>
    </message>
    <message id="attachments.zip.empty">
        <source>the folder holds no files</source>
        <translation>la carpeta no contiene archivos</translation>
    </message>
    <message id="attachments.zip.create">
        <source>could not create the archive</source>
        <translation>no se pudo crear el archivo comprimido</translation>
    </message>
    <message id="attachments.zip.add">
        <source>could not add a file of the folder</source>
        <translation>no se pudo añadir un archivo de la carpeta</translation>
    </message>
    <message id="attachments.zip.write">
        <source>could not write the archive (%1)</source>
        <translation>no se pudo escribir el archivo comprimido (%1)</translation>
    </message>
    <message id="loginItem.error.remove">
        <source>Could not remove the login entry %1</source>
        <translation>No se pudo quitar la entrada de inicio de sesión %1</translation>
    </message>
    <message id="loginItem.error.folder">
        <source>Could not create the folder of the login entry %1</source>
        <translation>No se pudo crear la carpeta de la entrada de inicio de sesión %1</translation>
    </message>
    <message id="update.error.status">
        <source>The update feed answered with status %1.</source>
        <translation>El canal de actualizaciones respondió con el estado %1.</translation>
    </message>
    <message id="update.error.tooLarge">
        <source>The update feed is too large.</source>
        <translation>El canal de actualizaciones es demasiado grande.</translation>
    </message>
    <message id="update.error.unreadable">
        <source>The update feed could not be read.</source>
        <translation>No se pudo leer el canal de actualizaciones.</translation>
    </message>
    <message id="backup.summary.linksRefused" numerus="yes">
        <source>%n files left out: a link stood in their place</source>
        <translation>
            <numerusform>%n archivo omitido: había un enlace en su lugar</numerusform>
            <numerusform>%n archivos omitidos: había enlaces en su lugar</numerusform>
        </translation>
    </message>
    <message id="transcription.error.operationFailed">
        <source>The operation couldn’t be completed. (%1 error %2.)</source>
        <translation>No se ha podido completar la operación. (Error %1 %2.)</translation>
    </message>
    <message id="instance.lockBlocked.folder">
        <source>The library’s lock file “%1” is a folder, not a file.</source>
        <translation>El archivo de bloqueo de la biblioteca «%1» es una carpeta, no un archivo.</translation>
    </message>
    <message id="instance.lockBlocked.link">
        <source>The library’s lock file “%1” is a link, not a file.</source>
        <translation>El archivo de bloqueo de la biblioteca «%1» es un enlace, no un archivo.</translation>
    </message>
    <message id="instance.lockBlocked.unreadable">
        <source>The library’s lock file “%1” cannot be read or written: permission denied.</source>
        <translation>El archivo de bloqueo de la biblioteca «%1» no se puede leer ni escribir: permiso denegado.</translation>
    </message>
    <message id="instance.lockBlocked.notAFile">
        <source>The library’s lock file “%1” is not an ordinary file.</source>
        <translation>El archivo de bloqueo de la biblioteca «%1» no es un archivo normal.</translation>
    </message>
    <message id="instance.lockBlocked.detail">
        <source>While it runs, Quillet keeps this file so that only one Quillet at a time works on the library, and it cannot replace what stands there now. Remove “%1”, then start Quillet again. Nothing was changed.</source>
        <translation>Mientras está abierto, Quillet mantiene este archivo para que solo un Quillet a la vez trabaje con la biblioteca, y no puede reemplazar lo que hay ahí ahora. Elimina «%1» y vuelve a abrir Quillet. No se ha cambiado nada.</translation>
    </message>
    <message id="instance.guardBlocked.folder">
        <source>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is a folder, not a file.</source>
        <translation>«%1», que Quillet bloquea junto al archivo de bloqueo de la biblioteca para recuperar un bloqueo abandonado, es una carpeta, no un archivo.</translation>
    </message>
    <message id="instance.guardBlocked.link">
        <source>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is a link, not a file.</source>
        <translation>«%1», que Quillet bloquea junto al archivo de bloqueo de la biblioteca para recuperar un bloqueo abandonado, es un enlace, no un archivo.</translation>
    </message>
    <message id="instance.guardBlocked.unreadable">
        <source>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, cannot be read or written: permission denied.</source>
        <translation>«%1», que Quillet bloquea junto al archivo de bloqueo de la biblioteca para recuperar un bloqueo abandonado, no se puede leer ni escribir: permiso denegado.</translation>
    </message>
    <message id="instance.guardBlocked.notAFile">
        <source>“%1”, which Quillet locks beside the library’s lock file to take over a lock left behind, is not an ordinary file.</source>
        <translation>«%1», que Quillet bloquea junto al archivo de bloqueo de la biblioteca para recuperar un bloqueo abandonado, no es un archivo normal.</translation>
    </message>
    <message id="instance.guardBlocked.detail">
        <source>A Quillet that ended without closing left its lock on the library, and to take it over Quillet locks this file for a moment; it cannot replace what stands there now. Remove “%1”, then start Quillet again. Nothing was changed.</source>
        <translation>Un Quillet que terminó sin cerrarse dejó su bloqueo en la biblioteca, y para recuperarlo Quillet bloquea este archivo un momento; no puede reemplazar lo que hay ahí ahora. Elimina «%1» y vuelve a abrir Quillet. No se ha cambiado nada.</translation>
    </message>
    <message id="transcription.error.speechModelFault">
        <source>The speech model for %1 in %2 does not load: %3.</source>
        <translation>El modelo de voz para %1 de %2 no se carga: %3.</translation>
    </message>
    <message id="transcription.speechModel.missingFile">
        <source>%1 is missing</source>
        <translation>falta %1</translation>
    </message>
    <message id="transcription.speechModel.emptyFile">
        <source>%1 is empty</source>
        <translation>%1 está vacío</translation>
    </message>
    <message id="transcription.speechModel.noWords">
        <source>%1 holds no words</source>
        <translation>%1 no contiene ninguna palabra</translation>
    </message>
    <message id="transcription.speechModel.notAFile">
        <source>%1 is not an ordinary file (a folder, a pipe or a device stands there)</source>
        <translation>%1 no es un archivo normal (hay una carpeta, una tubería o un dispositivo en su lugar)</translation>
    </message>
    <message id="transcription.speechModel.tooLarge">
        <source>%1 is larger (%2) than a speech model’s file can be</source>
        <translation>%1 es más grande (%2) de lo que puede ser un archivo de un modelo de voz</translation>
    </message>
    <message id="transcription.speechModel.cannotRead">
        <source>%1 cannot be read</source>
        <translation>no se puede leer %1</translation>
    </message>
    <message id="transcription.speechModel.noHeader">
        <source>%1 has no header the speech library can read</source>
        <translation>%1 no tiene una cabecera que la biblioteca de voz pueda leer</translation>
    </message>
    <message id="transcription.speechModel.impossibleCounts">
        <source>the counts in the header of %1 cannot be right</source>
        <translation>los recuentos de la cabecera de %1 no pueden ser correctos</translation>
    </message>
    <message id="transcription.speechModel.endsEarly">
        <source>%1 is cut short: it ends before the end of what its header describes</source>
        <translation>%1 está cortado: termina antes del final de lo que describe su cabecera</translation>
    </message>
    <message id="transcription.speechModel.cutShort">
        <source>%1 is cut short: its header calls for %2 bytes and it holds %3</source>
        <translation>%1 está cortado: su cabecera pide %2 bytes y contiene %3</translation>
    </message>
    <message id="transcription.speechModel.longerThanDeclared">
        <source>%1 holds %3 bytes where its header calls for %2</source>
        <translation>%1 contiene %3 bytes donde su cabecera pide %2</translation>
    </message>
    <message id="transcription.speechModel.doesNotGoWith">
        <source>%1 does not go with %2: it is made for %3 %4 and %2 for %5</source>
        <translation>%1 no concuerda con %2: está hecho para %3 %4 y %2 para %5</translation>
    </message>
    <message id="transcription.speechModel.unit.senones">
        <source>senones</source>
        <translation>senones</translation>
    </message>
    <message id="transcription.speechModel.unit.densities">
        <source>densities</source>
        <translation>densidades</translation>
    </message>
    <message id="transcription.speechModel.unit.codebooks">
        <source>codebooks</source>
        <translation>libros de códigos</translation>
    </message>
    <message id="transcription.speechModel.unit.streams">
        <source>feature streams</source>
        <translation>flujos de características</translation>
    </message>
    <message id="transcription.speechModel.unit.streamValues">
        <source>values per feature vector</source>
        <translation>valores por vector de características</translation>
    </message>
    <message id="transcription.speechModel.unit.matrices">
        <source>transition matrices</source>
        <translation>matrices de transición</translation>
    </message>
    <message id="transcription.speechModel.unit.states">
        <source>states per phone</source>
        <translation>estados por fonema</translation>
    </message>
    <message id="transcription.speechModel.unreadable">
        <source>the speech library cannot read it</source>
        <translation>la biblioteca de voz no puede leerlo</translation>
    </message>
    <message id="transcription.speechModel.readerStopped">
        <source>the speech library stopped while reading it</source>
        <translation>la biblioteca de voz se detuvo al leerlo</translation>
    </message>
    <message id="transcription.speechModel.checkDoesNotStart">
        <source>the program that tries speech models (%1) does not start</source>
        <translation>no se inicia el programa que prueba los modelos de voz (%1)</translation>
    </message>
    <message id="transcription.speechModel.trialTooLong">
        <source>trying it took longer than %1 seconds</source>
        <translation>probarlo tardó más de %1 segundos</translation>
    </message>
    <message id="transcription.notice.autoLanguage.title">
        <source>Recording in %1</source>
        <translation>Grabando en %1</translation>
    </message>
    <message id="transcription.notice.autoLanguage">
        <source>There is no usable speech model for %1, so automatic detection records in %2 and follows the speech among the languages that have one.</source>
        <translation>No hay ningún modelo de voz utilizable para %1, así que la detección automática graba en %2 y sigue el habla entre los idiomas que tienen uno.</translation>
    </message>
    <message id="backup.summary.nothingNew" numerus="yes">
        <source>nothing new, %n already in the library</source>
        <translation>
            <numerusform>nada nuevo, %n ya estaba en la biblioteca</numerusform>
            <numerusform>nada nuevo, %n ya estaban en la biblioteca</numerusform>
        </translation>
    </message>
    <message id="note.fileNotOpened.noApplication.title">
        <source>No application opens this file</source>
        <translation>Ninguna aplicación abre este archivo</translation>
    </message>
    <message id="note.fileNotOpened.noApplication.message">
        <source>No application on this computer opens “%1”. Install one for this kind of file, then double-click the card again.</source>
        <translation>Ninguna aplicación de este equipo abre «%1». Instala una para este tipo de archivo y vuelve a hacer doble clic en la tarjeta.</translation>
    </message>
    <message id="note.fileNotOpened.title">
        <source>The file did not open</source>
        <translation>El archivo no se abrió</translation>
    </message>
    <message id="note.fileNotOpened.message">
        <source>The application for “%1” did not start.</source>
        <translation>La aplicación para «%1» no se inició.</translation>
    </message>
</context>
</TS>
