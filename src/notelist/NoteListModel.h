#pragma once

#include "NoteTextCache.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"
#include "search/SearchNeedle.h"
#include "shell/AppState.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

class Attachment;
class Folder;
class ModelContext;
class Note;

// The notes that the note list shows: those of the sidebar selection whose
// title or content contains the search text, pinned first, then the most
// recently changed first. Follows the store (every note and every folder,
// through live queries) and the app state's sidebar selection; a change in
// the store is applied at the end of the event-loop turn, a new search text
// or selection at once. Each row answers the roles a note row draws.
// A longer search text that contains the previous one only looks through the
// notes listed for the previous one; the selection's notes are gathered and
// ordered once per change of the store or the selection. Main thread only.
class NoteListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        NoteRole = Qt::UserRole + 1, // Note *
        NoteIdRole,                  // QUuid
        TitleRole,
        PreviewTextRole, // empty for a locked note
        IsPinnedRole,
        IsLockedRole,
        IsSelectedRole, // the app state's selected note
        HasTranscriptionsRole,
        HasAttachmentsRole,
        RelativeDateRole,   // updatedAt relative to now ("3 hours ago")
        TaskSummaryRole,    // "1/3", or invalid without checklist lines
        ThumbnailUrlRole,   // the picture beside the preview, or an empty QUrl
        HasPreviewLineRole, // a thumbnail attachment or preview text
    };

    NoteListModel(ModelContext *context, AppState *appState, QObject *parent = nullptr);
    ~NoteListModel() override;

    ModelContext *modelContext() const { return m_context; }
    AppState *appState() const { return m_appState; }

    QString searchText() const { return m_needle.text(); }
    void setSearchText(const QString &text);

    // The listed notes, brought up to date first.
    const QList<Note *> &filteredNotes();
    // The rows as the views last heard of them.
    const QList<Note *> &rows() const { return m_rows; }
    Note *noteAt(int row) const { return m_rows.value(row); }
    int rowOf(const Note *note) const;

    // While the order is held (the pointer rests on the list), a change in the
    // store moves no row: a note that no longer belongs goes, every other row
    // keeps its place, and a note that newly belongs waits. A new search text
    // or selection lists anew at once. Releasing the hold, or applying the
    // held order, brings the rows to the order they should have.
    void setOrderHeld(bool held);
    bool isOrderHeld() const { return m_orderHeld; }
    // The held rows differ from the order they should have.
    bool hasHeldOrder() const { return m_heldOrder; }
    void applyHeldOrder();

    // The first note of all notes (listed or not) with this id.
    Note *noteWithId(const QUuid &id) const;
    const QList<Record *> &allNotes() const { return m_allNotes->records(); }
    const QList<Record *> &allFolders() const { return m_allFolders->records(); }
    // Folders without a parent, in sortOrder order.
    QList<Folder *> rootFolders() const;

    // "Work", "All Notes", ...; "Work (12)" with the count of the selection,
    // which ignores the search text.
    QString headerTitle() const;
    int headerCount();
    QString headerText();

    NoteTextCache &textCache() { return m_cache; }

    // Starts reading every note's search text off the main thread. Until it
    // has all come, a search lists the matches among the notes read so far,
    // and the rows follow as more arrive; nothing waits for it.
    void startWarmUp();
    bool isWarmingUp() const { return !m_cache.isComplete(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    QStringList mimeTypes() const override;
    // A dragged note is the text of its id, upper-case with hyphens.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

public Q_SLOTS:
    // Brings the rows up to date now.
    void refresh();

Q_SIGNALS:
    // The sequence of listed notes changed (added, removed, reordered).
    void notesChanged();
    // The header's title or count may read differently.
    void headerChanged();
    // A change in the store was held back from the rows' order.
    void orderHeldBack();

private:
    // What the selection's notes were gathered for.
    struct ScopeKey
    {
        bool valid = false;
        AppState::SidebarItem selection;
        quint64 generation = 0;
    };

    AppState::SidebarItem selection() const;
    bool isScopeCurrent() const;
    void updateScope();
    void onNoteEvent(Record *record);
    void scheduleRefresh();
    QList<Note *> computeRows();
    void publish(const QList<Note *> &next);
    // The rows as they stand, less those not in next.
    void publishHeld(const QList<Note *> &next);
    void announceChangedRows();
    // Lists the selection's notes for search for a moment of this turn.
    void prepareSome();
    // More notes' search text came: a search that missed some looks again.
    void onSearchTextArrived();
    // How long ago the note last changed, as the rows show it: worked out once
    // per note and second, formatting it being a good part of a row's painting.
    QString relativeDate(const Note *note) const;
    // The image attachment named on the body's first line (none when locked).
    Attachment *thumbnailAttachment(const Note *note) const;

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    LiveQuery<Note> *m_allNotes;
    LiveQuery<Folder> *m_allFolders;
    mutable NoteTextCache m_cache;
    RelativeDateTimeFormatter m_relativeDates;
    struct DateText
    {
        Date updatedAt;
        QString text;
    };
    mutable QHash<const Note *, DateText> m_dateTexts;
    mutable qint64 m_dateTextsSecond = -1;
    SearchNeedle m_needle;
    QList<Note *> m_rows;
    // The selection's notes in note order (places in the cache once searched).
    NoteTextCache::Listing m_scope;
    ScopeKey m_scopeKey;
    // The rows with their places, and the search they were found by.
    NoteTextCache::Listing m_listed;
    QByteArray m_listedNeedle;
    bool m_listedValid = false;
    quint64 m_generation = 0;
    bool m_refreshScheduled = false;
    bool m_orderHeld = false;
    bool m_heldOrder = false;
    QSet<Note *> m_changedNotes;
    // Gathers arrivals of search text into one refresh.
    QTimer m_arrivals;
    // While the text arrives, lists the selection's notes for search a part
    // per event-loop turn, so the first letter typed finds them listed.
    QTimer m_preparing;
};
