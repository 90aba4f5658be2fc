/*
 * Answers the assistant's questions about notes, folders, selection and scope by asking the store,
 * the note lock and the application state anew at each call. Two notes matter: the panel's own,
 * which decides folder mode and comes first for the folder scope, and the one selected in the
 * application, which activeNote() prefers. The application state may be null; the selection then
 * counts as empty.
 */
#include "ChatWorkspace.h"

#include "model/AppSettings.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/NoteEditedText.h"
#include "note/NoteLockService.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

ChatWorkspace::ChatWorkspace(ModelContext *context, AppState *appState)
    : m_context(context), m_appState(appState), m_lock(&NoteLockService::shared())
{
}

QList<Note *> ChatWorkspace::notes() const
{
    return m_context->fetch<Note>();
}

QList<Folder *> ChatWorkspace::folders() const
{
    return m_context->fetch<Folder>();
}

AppSettings *ChatWorkspace::settings() const
{
    const QList<AppSettings *> all = m_context->fetch<AppSettings>();
    return all.isEmpty() ? nullptr : all.constFirst();
}

bool ChatWorkspace::isSealed(const Note *note) const
{
    return note && !m_lock->isUnlocked(note);
}

std::optional<QString> ChatWorkspace::noteText(const Note *note) const
{
    return note ? NoteEditedText::read(*note, nullptr, m_lock) : std::nullopt;
}

bool ChatWorkspace::setNoteText(Note *note, const QString &text) const
{
    const auto replaced = [&text](const QString &) { return text; };
    // The rewrite callback ignores the old text, so the new text replaces all of it.
    return note && NoteEditedText::rewrite(*note, nullptr, replaced, m_lock);
}

Note *ChatWorkspace::panelNote() const
{
    return m_panelNote;
}

void ChatWorkspace::setPanelNote(Note *note)
{
    m_panelNote = note;
}

std::optional<QList<ConversationTurn>> ChatWorkspace::liveTranscript() const
{
    // An unset source gives the same answer as no recording.
    return m_liveTranscript ? m_liveTranscript() : std::nullopt;
}

bool ChatWorkspace::isFolderMode() const
{
    // The panel note is a QPointer, so deleting that note switches the panel to folder mode even
    // in note scope.
    return m_scope == Scope::ActiveFolder || !m_panelNote;
}

Note *ChatWorkspace::activeNote() const
{
    if (m_appState && m_appState->selectedNote())
        return m_appState->selectedNote();
    return m_panelNote;
}

std::optional<QUuid> ChatWorkspace::sidebarFolderId() const
{
    if (!m_appState || !m_appState->sidebarSelection().isFolder())
        return std::nullopt;
    return m_appState->sidebarSelection().folderId();
}

bool ChatWorkspace::isTasksView() const
{
    return m_appState && m_appState->sidebarSelection().kind() == AppState::SidebarItem::Kind::Tasks;
}

std::optional<QUuid> ChatWorkspace::scopeFolderId() const
{
    // A panel note outside any folder does not end the search: the sidebar's folder is used
    // instead.
    if (m_panelNote && m_panelNote->folderId())
        return m_panelNote->folderId();
    return sidebarFolderId();
}

void ChatWorkspace::save() const
{
    m_context->save();
}
