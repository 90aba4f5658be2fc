/*
 * Holds the interface's selection and switches, and writes the note and sidebar selections through
 * to the preferences as they are set. Plain fields go through assign(), which stores and then
 * signals. The two remembered selections store, signal and then persist, so a directly connected
 * slot runs before the preference is written. Note and note id are separate fields: setting the
 * note adjusts the id, but setting the id leaves the note alone. Restoring the sidebar goes
 * through the ordinary setter, so it signals and writes back too.
 */
#include "AppState.h"

#include "model/Folder.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/Preferences.h"
#include "platform/UuidText.h"
#include "platform/store/ModelContext.h"

// These texts are the storage format: under a changed key, a selection saved earlier is no longer
// found.
const QString AppState::kLastSelectedNoteIdKey = QStringLiteral("lastSelectedNoteId");
const QString AppState::kLastSidebarSelectionKey = QStringLiteral("lastSidebarSelection");
const QString AppState::kLastSidebarFolderIdKey = QStringLiteral("lastSidebarFolderId");

namespace {

// The first three are stored values as well as names, so restoreSidebarSelection() must compare
// with the same texts. The search text only feeds the hash and is not stored.
const QString kFolderSelection = QStringLiteral("folder");
const QString kHome = QStringLiteral("home");
const QString kTasks = QStringLiteral("tasks");
const QString kSearch = QStringLiteral("search");

} // namespace

// Has to agree with operator==, where the id counts for folders only: equal entries must give
// equal hashes, or lookups in a QSet or QHash miss them.
size_t AppState::SidebarItem::hash(size_t seed) const
{
    switch (m_kind) {
    case Kind::Folder: return qHash(m_folderId, seed);
    case Kind::Home: return qHash(kHome, seed);
    case Kind::Tasks: return qHash(kTasks, seed);
    case Kind::Search: break;
    }
    return qHash(kSearch, seed);
}

AppState::AppState(QObject *parent) : AppState(Preferences::shared(), parent) {}

// The preferences are held by reference and must outlive this object.
AppState::AppState(Preferences &preferences, QObject *parent) : QObject(parent), m_preferences(preferences) {}

AppState::~AppState() = default;

// --- Selection --------------------------------------------------------------

void AppState::setSelectedNoteId(const std::optional<QUuid> &id)
{
    m_selectedNoteId = id;
    Q_EMIT selectedNoteIdChanged();
    // Writes the field, not the argument, so if a slot has just set another id, the newer one is
    // what stays stored.
    persistSelectedNoteId();
}

void AppState::persistSelectedNoteId()
{
    if (m_selectedNoteId)
        m_preferences.setValue(kLastSelectedNoteIdKey, UuidText::format(*m_selectedNoteId));
    else
        m_preferences.remove(kLastSelectedNoteIdKey);
}

Note *AppState::selectedNote() const
{
    // A QPointer: it turns null by itself when the note object is destroyed. No signal announces
    // that, and selectedNoteId keeps its value.
    return m_selectedNote;
}

void AppState::setSelectedNote(Note *note)
{
    m_selectedNote = note;
    // The id is adjusted only after this signal, so a directly connected slot may still read the
    // previous id; selectNote() avoids that by setting the id first.
    Q_EMIT selectedNoteChanged();
    if (note) {
        // An empty id differs from every note's id, so a first selection is passed on too. An
        // equal id is skipped, which saves a second signal and preference write.
        if (m_selectedNoteId != note->id())
            setSelectedNoteId(note->id());
    } else if (m_selectedNoteId) {
        setSelectedNoteId(std::nullopt);
    }
}

void AppState::selectNote(Note *note)
{
    // With the id already in place, setSelectedNote() finds nothing to adjust, and each of the two
    // signals is emitted once. While the id's signal runs, selectedNote() is still the previous
    // note.
    setSelectedNoteId(note ? std::optional<QUuid>(note->id()) : std::nullopt);
    setSelectedNote(note);
}

Folder *AppState::selectedFolder() const
{
    return m_selectedFolder;
}

void AppState::setSelectedFolder(Folder *folder)
{
    assign(m_selectedFolder, folder, &AppState::selectedFolderChanged);
}

void AppState::setSidebarSelection(const SidebarItem &item)
{
    m_sidebarSelection = item;
    Q_EMIT sidebarSelectionChanged();
    persistSidebarSelection();
}

void AppState::persistSidebarSelection()
{
    switch (m_sidebarSelection.kind()) {
    case SidebarItem::Kind::Folder:
        m_preferences.setValue(kLastSidebarSelectionKey, kFolderSelection);
        m_preferences.setValue(kLastSidebarFolderIdKey, UuidText::format(m_sidebarSelection.folderId()));
        break;
    case SidebarItem::Kind::Home:
        m_preferences.setValue(kLastSidebarSelectionKey, kHome);
        // The folder id key stands only beside the stored value "folder", so an id left from an
        // earlier folder is dropped.
        m_preferences.remove(kLastSidebarFolderIdKey);
        break;
    case SidebarItem::Kind::Tasks:
        m_preferences.setValue(kLastSidebarSelectionKey, kTasks);
        m_preferences.remove(kLastSidebarFolderIdKey);
        break;
    case SidebarItem::Kind::Search: break; // the remembered selection stays
    }
}

std::optional<QUuid> AppState::lastSelectedNoteId() const
{
    return UuidText::parse(m_preferences.stringValue(kLastSelectedNoteIdKey));
}

void AppState::restoreSidebarSelection()
{
    const QString stored = m_preferences.stringValue(kLastSidebarSelectionKey, kHome);
    if (stored == kTasks) {
        setSidebarSelection(SidebarItem::tasks());
    } else if (stored == kFolderSelection) {
        const std::optional<QUuid> folderId = UuidText::parse(m_preferences.stringValue(kLastSidebarFolderIdKey));
        // Without a usable id the setter is not called, so there is no signal and the stored
        // values stay as they are.
        if (folderId)
            setSidebarSelection(SidebarItem::folder(*folderId));
    } else {
        setSidebarSelection(SidebarItem::home());
    }
}

void AppState::restoreSidebarSelection(ModelContext &context)
{
    // A folder that is gone is announced first and replaced by home below, so listeners can get
    // two signals.
    restoreSidebarSelection();
    if (!m_sidebarSelection.isFolder())
        return;
    const QUuid folderId = m_sidebarSelection.folderId();
    FetchDescriptor<Folder> sameId;
    sameId.predicate = [folderId](const Folder *folder) { return folder->id() == folderId; };
    // Going home through the setter also removes the stored folder id, so the missing folder is
    // not tried again next time.
    if (context.fetchCount(sameId) == 0)
        setSidebarSelection(SidebarItem::home());
}

// --- Switches ---------------------------------------------------------------

void AppState::setIsRecordingTranscription(bool value)
{
    assign(m_isRecordingTranscription, value, &AppState::isRecordingTranscriptionChanged);
}

void AppState::setPendingAutoTranscription(bool value)
{
    assign(m_pendingAutoTranscription, value, &AppState::pendingAutoTranscriptionChanged);
}

Transcription *AppState::activeTranscription() const
{
    return m_activeTranscription;
}

void AppState::setActiveTranscription(Transcription *transcription)
{
    assign(m_activeTranscription, transcription, &AppState::activeTranscriptionChanged);
}

void AppState::setShowSummarizeButton(bool value)
{
    assign(m_showSummarizeButton, value, &AppState::showSummarizeButtonChanged);
}

void AppState::setIsGeneratingSummary(bool value)
{
    assign(m_isGeneratingSummary, value, &AppState::isGeneratingSummaryChanged);
}

void AppState::setShowingChat(bool value)
{
    assign(m_showingChat, value, &AppState::showingChatChanged);
}

void AppState::setSearchQuery(const QString &value)
{
    assign(m_searchQuery, value, &AppState::searchQueryChanged);
}

void AppState::setIsNoteMaximized(bool value)
{
    assign(m_isNoteMaximized, value, &AppState::isNoteMaximizedChanged);
}

void AppState::toggleNoteMaximized()
{
    setIsNoteMaximized(!m_isNoteMaximized);
}

void AppState::maximizeNote()
{
    setIsNoteMaximized(true);
}

void AppState::setRecentlyDeletedNoteIds(const QSet<QUuid> &ids)
{
    assign(m_recentlyDeletedNoteIds, ids, &AppState::recentlyDeletedNoteIdsChanged);
}

void AppState::insertRecentlyDeletedNoteId(const QUuid &id)
{
    // An id already in the set leaves it unchanged, yet the signal still follows.
    m_recentlyDeletedNoteIds.insert(id);
    Q_EMIT recentlyDeletedNoteIdsChanged();
}

void AppState::setAttachmentImportProgress(const std::optional<AttachmentImportProgress> &progress)
{
    assign(m_attachmentImportProgress, progress, &AppState::attachmentImportProgressChanged);
}

void AppState::updateAttachmentImportProgress(const std::function<void(AttachmentImportProgress &)> &change)
{
    if (!m_attachmentImportProgress)
        return;
    // The callback gets a reference into the stored value, so it must not clear or replace the
    // progress itself. However many fields it changes, one signal follows.
    change(*m_attachmentImportProgress);
    Q_EMIT attachmentImportProgressChanged();
}

void AppState::setCancelAttachmentImportRequested(bool value)
{
    // Only records the request: it stays set until someone assigns false.
    assign(m_cancelAttachmentImportRequested, value, &AppState::cancelAttachmentImportRequestedChanged);
}
