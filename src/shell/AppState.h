#pragma once

#include "AttachmentImportProgress.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class Folder;
class ModelContext;
class Note;
class Preferences;
class Transcription;

// The one app-wide state of the user interface: which note, folder and sidebar
// entry are selected, and the switches through which screens coordinate.
// Created once at start-up; main thread only. Every assignment emits the
// field's change signal, also when the value is unchanged. The selected note
// and the sidebar selection are remembered in the preferences.
class AppState : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("model/Folder.h")
    Q_MOC_INCLUDE("model/Note.h")
    Q_MOC_INCLUDE("model/Transcription.h")

public:
    // The selected entry of the sidebar.
    class SidebarItem
    {
    public:
        enum class Kind { Folder, Home, Tasks, Search };

        SidebarItem() = default;
        static SidebarItem folder(const QUuid &folderId) { return SidebarItem(Kind::Folder, folderId); }
        static SidebarItem home() { return SidebarItem(Kind::Home); }
        static SidebarItem tasks() { return SidebarItem(Kind::Tasks); }
        static SidebarItem search() { return SidebarItem(Kind::Search); }

        Kind kind() const { return m_kind; }
        bool isFolder() const { return m_kind == Kind::Folder; }
        // The folder's id for a folder entry; null otherwise.
        QUuid folderId() const { return m_folderId; }

        // Same case and, for folders, the same id.
        bool operator==(const SidebarItem &other) const
        {
            return m_kind == other.m_kind && (m_kind != Kind::Folder || m_folderId == other.m_folderId);
        }
        // A folder hashes its id; the other entries hash their names.
        size_t hash(size_t seed) const;
        friend size_t qHash(const SidebarItem &item, size_t seed = 0) { return item.hash(seed); }

    private:
        explicit SidebarItem(Kind kind, const QUuid &folderId = {}) : m_kind(kind), m_folderId(folderId) {}

        Kind m_kind = Kind::Home;
        QUuid m_folderId;
    };

    Q_PROPERTY(
        std::optional<QUuid> selectedNoteId READ selectedNoteId WRITE setSelectedNoteId NOTIFY selectedNoteIdChanged)
    Q_PROPERTY(Note *selectedNote READ selectedNote WRITE setSelectedNote NOTIFY selectedNoteChanged)
    Q_PROPERTY(Folder *selectedFolder READ selectedFolder WRITE setSelectedFolder NOTIFY selectedFolderChanged)
    Q_PROPERTY(bool isRecordingTranscription READ isRecordingTranscription WRITE setIsRecordingTranscription NOTIFY
                   isRecordingTranscriptionChanged)
    Q_PROPERTY(bool pendingAutoTranscription READ pendingAutoTranscription WRITE setPendingAutoTranscription NOTIFY
                   pendingAutoTranscriptionChanged)
    Q_PROPERTY(Transcription *activeTranscription READ activeTranscription WRITE setActiveTranscription NOTIFY
                   activeTranscriptionChanged)
    Q_PROPERTY(bool showSummarizeButton READ showSummarizeButton WRITE setShowSummarizeButton NOTIFY
                   showSummarizeButtonChanged)
    Q_PROPERTY(bool isGeneratingSummary READ isGeneratingSummary WRITE setIsGeneratingSummary NOTIFY
                   isGeneratingSummaryChanged)
    Q_PROPERTY(bool showingChat READ showingChat WRITE setShowingChat NOTIFY showingChatChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isNoteMaximized READ isNoteMaximized WRITE setIsNoteMaximized NOTIFY isNoteMaximizedChanged)
    Q_PROPERTY(QSet<QUuid> recentlyDeletedNoteIds READ recentlyDeletedNoteIds WRITE setRecentlyDeletedNoteIds NOTIFY
                   recentlyDeletedNoteIdsChanged)
    Q_PROPERTY(std::optional<AttachmentImportProgress> attachmentImportProgress READ attachmentImportProgress WRITE
                   setAttachmentImportProgress NOTIFY attachmentImportProgressChanged)
    Q_PROPERTY(bool cancelAttachmentImportRequested READ cancelAttachmentImportRequested WRITE
                   setCancelAttachmentImportRequested NOTIFY cancelAttachmentImportRequestedChanged)
    Q_PROPERTY(AppState::SidebarItem sidebarSelection READ sidebarSelection WRITE setSidebarSelection NOTIFY
                   sidebarSelectionChanged)

public:
    // Preference keys of the remembered selection.
    static const QString kLastSelectedNoteIdKey;   // "lastSelectedNoteId"
    static const QString kLastSidebarSelectionKey; // "lastSidebarSelection"
    static const QString kLastSidebarFolderIdKey;  // "lastSidebarFolderId"

    // Remembers the selection in the shared preferences.
    explicit AppState(QObject *parent = nullptr);
    AppState(Preferences &preferences, QObject *parent = nullptr);

    // The preferences the state is remembered in.
    Preferences &preferences() const { return m_preferences; }
    ~AppState() override;

    std::optional<QUuid> selectedNoteId() const { return m_selectedNoteId; }
    // Stores the id (upper-case UUID text) under "lastSelectedNoteId", or
    // removes the key for none; on every assignment.
    void setSelectedNoteId(const std::optional<QUuid> &id);

    Note *selectedNote() const;
    // Keeps selectedNoteId equal to the note's id (assigning it only when it differs).
    void setSelectedNote(Note *note);

    Folder *selectedFolder() const;
    void setSelectedFolder(Folder *folder);

    bool isRecordingTranscription() const { return m_isRecordingTranscription; }
    void setIsRecordingTranscription(bool value);
    bool pendingAutoTranscription() const { return m_pendingAutoTranscription; }
    void setPendingAutoTranscription(bool value);
    Transcription *activeTranscription() const;
    void setActiveTranscription(Transcription *transcription);
    bool showSummarizeButton() const { return m_showSummarizeButton; }
    void setShowSummarizeButton(bool value);
    bool isGeneratingSummary() const { return m_isGeneratingSummary; }
    void setIsGeneratingSummary(bool value);
    bool showingChat() const { return m_showingChat; }
    void setShowingChat(bool value);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &value);
    bool isNoteMaximized() const { return m_isNoteMaximized; }
    void setIsNoteMaximized(bool value);

    QSet<QUuid> recentlyDeletedNoteIds() const { return m_recentlyDeletedNoteIds; }
    void setRecentlyDeletedNoteIds(const QSet<QUuid> &ids);
    // Adds one id in place (one change).
    void insertRecentlyDeletedNoteId(const QUuid &id);

    std::optional<AttachmentImportProgress> attachmentImportProgress() const { return m_attachmentImportProgress; }
    void setAttachmentImportProgress(const std::optional<AttachmentImportProgress> &progress);
    // Changes the running import's progress in place (one change); nothing
    // happens when there is none.
    void updateAttachmentImportProgress(const std::function<void(AttachmentImportProgress &)> &change);

    bool cancelAttachmentImportRequested() const { return m_cancelAttachmentImportRequested; }
    void setCancelAttachmentImportRequested(bool value);

    SidebarItem sidebarSelection() const { return m_sidebarSelection; }
    // Remembers folder, home and tasks in the preferences; search is not remembered.
    void setSidebarSelection(const SidebarItem &item);

    // Selects the note (or nothing): its id first, then the note itself.
    void selectNote(Note *note);
    void toggleNoteMaximized();
    void maximizeNote();

    // The remembered note id; none when missing or not a UUID.
    std::optional<QUuid> lastSelectedNoteId() const;
    // Sets the sidebar selection from the remembered one: "tasks" gives tasks;
    // "folder" gives that folder, or leaves the selection alone when the folder
    // id is missing or not a UUID; anything else, or nothing, gives home.
    void restoreSidebarSelection();
    // As above, then falls back to home when the restored folder is not in
    // the store (it was deleted since), so that nothing lands in a folder
    // that is gone.
    void restoreSidebarSelection(ModelContext &context);

Q_SIGNALS:
    void selectedNoteIdChanged();
    void selectedNoteChanged();
    void selectedFolderChanged();
    void isRecordingTranscriptionChanged();
    void pendingAutoTranscriptionChanged();
    void activeTranscriptionChanged();
    void showSummarizeButtonChanged();
    void isGeneratingSummaryChanged();
    void showingChatChanged();
    void searchQueryChanged();
    void isNoteMaximizedChanged();
    void recentlyDeletedNoteIdsChanged();
    void attachmentImportProgressChanged();
    void cancelAttachmentImportRequestedChanged();
    void sidebarSelectionChanged();

private:
    // Stores the value and announces it: every assignment is a change.
    template<class T, class V> void assign(T &field, const V &value, void (AppState::*changed)())
    {
        field = value;
        Q_EMIT(this->*changed)();
    }
    void persistSelectedNoteId();
    void persistSidebarSelection();

    Preferences &m_preferences;
    std::optional<QUuid> m_selectedNoteId;
    QPointer<Note> m_selectedNote;
    QPointer<Folder> m_selectedFolder;
    bool m_isRecordingTranscription = false;
    bool m_pendingAutoTranscription = false;
    QPointer<Transcription> m_activeTranscription;
    bool m_showSummarizeButton = false;
    bool m_isGeneratingSummary = false;
    bool m_showingChat = false;
    QString m_searchQuery;
    bool m_isNoteMaximized = false;
    QSet<QUuid> m_recentlyDeletedNoteIds;
    std::optional<AttachmentImportProgress> m_attachmentImportProgress;
    bool m_cancelAttachmentImportRequested = false;
    SidebarItem m_sidebarSelection = SidebarItem::home();
};

Q_DECLARE_METATYPE(AppState::SidebarItem)
