/*
 * Keeps the list's rows in step with the store, the sidebar selection and the search text. Note
 * events raise a generation number and queue a refresh, which rebuilds the selection's notes if
 * they are stale, searches them and publishes the difference to the views. Two results are kept:
 * the scope, before the search, and the listed notes, after it, so that a longer search text can
 * narrow the last result. While the order is held, store changes take rows away but add or move
 * none. Search text arrives in the background and leads to further refreshes.
 */
#include "NoteListModel.h"

#include "NoteListFilter.h"
#include "NotePreview.h"
#include "model/Attachment.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/UuidText.h"
#include "platform/store/ModelContext.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <algorithm>
#include <cmath>

namespace {

// While notes' search text arrives, the rows follow at most this often.
constexpr int kArrivalRefreshMs = 150;
// While text arrives, the notes are listed for search in parts of this many
// (a quarter of a millisecond), for at most kPreparingNsPerTurn per event-loop turn.
constexpr qsizetype kPreparedPerPart = 512;
constexpr qint64 kPreparingNsPerTurn = 1'500'000;
// Beyond this many changed rows one signal covers every row.
constexpr int kChangedRowsOneByOne = 64;

const QString kPlainText = QStringLiteral("text/plain");

// updateScope() declares its input as newest first and so skips the sort. Changing this order
// without changing that would leave the rows in the wrong order.
FetchDescriptor<Note> allNotesNewestFirst()
{
    return {{}, {SortDescriptor<Note>(&Note::updatedAt, SortOrder::Reverse)}};
}

FetchDescriptor<Folder> allFoldersInOrder()
{
    return {{}, {SortDescriptor<Folder>(&Folder::sortOrder)}};
}

} // namespace

NoteListModel::NoteListModel(ModelContext *context, AppState *appState, QObject *parent)
    : QAbstractListModel(parent), m_context(context), m_appState(appState),
      m_allNotes(new LiveQuery<Note>(context, allNotesNewestFirst(), this)),
      m_allFolders(new LiveQuery<Folder>(context, allFoldersInOrder(), this)), m_cache(context)
{
    m_relativeDates.setDateTimeStyle(RelativeDateTimeFormatter::DateTimeStyle::Named);
    m_relativeDates.setUnitsStyle(RelativeDateTimeFormatter::UnitsStyle::Full);

    // Connected after the live queries, so these run once they are current.
    connect(context, &ModelContext::recordInserted, this, &NoteListModel::onNoteEvent);
    connect(context, &ModelContext::recordRemoved, this, &NoteListModel::onNoteEvent);
    connect(context, &ModelContext::recordChanged, this, [this](Record *record, int) { onNoteEvent(record); });

    // Folder changes can alter the header's title but not the rows, which depend on the folder ids
    // held by the notes, so no refresh is needed.
    connect(m_allFolders, &QAbstractItemModel::modelReset, this, &NoteListModel::headerChanged);
    connect(m_allFolders, &QAbstractItemModel::layoutChanged, this, &NoteListModel::headerChanged);
    connect(m_allFolders, &QAbstractItemModel::rowsInserted, this, &NoteListModel::headerChanged);
    connect(m_allFolders, &QAbstractItemModel::rowsRemoved, this, &NoteListModel::headerChanged);
    connect(m_allFolders, &QAbstractItemModel::rowsMoved, this, &NoteListModel::headerChanged);
    connect(m_allFolders, &QAbstractItemModel::dataChanged, this, &NoteListModel::headerChanged);

    connect(appState, &AppState::sidebarSelectionChanged, this, [this] {
        refresh();
        Q_EMIT headerChanged();
    });
    connect(appState, &AppState::selectedNoteChanged, this, [this] {
        // The signal does not tell which note was selected before, so the whole range is
        // announced, limited to the one role.
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {IsSelectedRole});
    });

    m_arrivals.setSingleShot(true);
    m_arrivals.setInterval(kArrivalRefreshMs);
    connect(&m_arrivals, &QTimer::timeout, this, &NoteListModel::onSearchTextArrived);
    connect(&m_cache, &NoteTextCache::searchTextArrived, this, [this] {
        // A running timer is not restarted. Otherwise a steady stream of arrivals would keep
        // pushing the refresh back and the rows would not follow until it ended.
        if (!m_arrivals.isActive())
            m_arrivals.start();
        // The scope's places are filled when it is listed for search. A count unlike that of the
        // notes means this is still to be done, so the preparation starts.
        if (!m_preparing.isActive() && m_scope.places.size() != size_t(m_scope.notes.size()))
            m_preparing.start();
    });
    m_preparing.setInterval(0);
    connect(&m_preparing, &QTimer::timeout, this, &NoteListModel::prepareSome);
    connect(&m_cache, &NoteTextCache::completed, this, [this] {
        // No more text is to come, so the rows follow now instead of waiting out the interval.
        m_arrivals.stop();
        onSearchTextArrived();
    });

    refresh();
}

NoteListModel::~NoteListModel() = default;

// --- Following the store ------------------------------------------------------

void NoteListModel::onNoteEvent(Record *record)
{
    // Events come for records of other types too. This test is what makes the cast to Note below
    // valid.
    if (&record->entity() != &Note::entityDescription())
        return;
    ++m_generation;
    // This may be a note that was just removed. The set is later used to compare pointers, not to
    // read the notes, so such an entry does no harm.
    m_changedNotes.insert(static_cast<Note *>(record));
    scheduleRefresh();
}

// Gathers the events of one turn: a hundred changed notes lead to one refresh, not a hundred.
void NoteListModel::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct call of refresh() in the meantime has cleared the flag and done the work,
            // so the queued call has nothing left to do.
            if (m_refreshScheduled)
                refresh();
        },
        Qt::QueuedConnection);
}

void NoteListModel::setSearchText(const QString &text)
{
    if (text == m_needle.text())
        return;
    m_needle = SearchNeedle(text);
    refresh();
}

const QList<Note *> &NoteListModel::filteredNotes()
{
    // A store change made earlier in this turn may have queued a refresh that has not run yet. It
    // is done here so that the caller does not get the rows from before the change.
    if (m_refreshScheduled)
        refresh();
    return m_rows;
}

// --- Computing the rows -----------------------------------------------------------

AppState::SidebarItem NoteListModel::selection() const
{
    return m_appState ? m_appState->sidebarSelection() : AppState::SidebarItem::home();
}

bool NoteListModel::isScopeCurrent() const
{
    // A note event raises the generation, which makes the scope stale even when the selection is
    // the same.
    return m_scopeKey.valid && m_scopeKey.generation == m_generation && m_scopeKey.selection == selection();
}

void NoteListModel::updateScope()
{
    const AppState::SidebarItem current = selection();
    // The places stay empty until a search needs them, so changing folders without a search does
    // not pay for the listing.
    m_scope = {NoteListFilter::notesInSelection(m_allNotes->records(), current, m_cache,
                                                NoteListFilter::InputOrder::NewestFirst),
               {}};
    m_scopeKey = {true, current, m_generation};
    // The last result came from the old scope, so narrowing it could keep notes that have left the
    // selection and miss new ones.
    m_listedValid = false;
}

QList<Note *> NoteListModel::computeRows()
{
    if (!isScopeCurrent())
        updateScope();
    if (m_needle.isEmpty()) {
        m_listed = {m_scope.notes, {}};
    } else if (m_listedValid && !m_listedNeedle.isEmpty()
               && QByteArrayView(m_needle.folded()).contains(QByteArrayView(m_listedNeedle))) {
        // Every note that holds the longer text holds the shorter one.
        m_listed = m_cache.search(m_listed, m_needle);
    } else {
        // Listed at the first search in this scope and kept for the following ones.
        if (m_scope.places.size() != size_t(m_scope.notes.size()))
            m_scope = m_cache.listing(m_scope.notes);
        m_listed = m_cache.search(m_scope, m_needle);
    }
    m_listedNeedle = m_needle.folded();
    m_listedValid = true;
    return m_listed.notes;
}

void NoteListModel::refresh()
{
    m_refreshScheduled = false;
    // This and sameQuery are worked out before computeRows(), which brings the scope and the
    // remembered search text up to date and would hide the difference.
    const bool scopeChanged = !isScopeCurrent();
    // Only the store's changes are held: the same selection and search text as the rows show.
    const bool sameQuery =
        m_scopeKey.valid && m_scopeKey.selection == selection() && m_listedValid && m_listedNeedle == m_needle.folded();
    if (scopeChanged || !m_listedValid || m_listedNeedle != m_needle.folded()) {
        const QList<Note *> next = computeRows();
        // A new selection or search text is published in full even while the order is held, since
        // the rows then answer a different question.
        if (m_orderHeld && sameQuery)
            publishHeld(next);
        else
            publish(next);
    }
    // Comes after publishing, so that the row numbers announced are those of the new rows.
    announceChangedRows();
    if (scopeChanged)
        Q_EMIT headerChanged();
}

void NoteListModel::setOrderHeld(bool held)
{
    if (held == m_orderHeld)
        return;
    m_orderHeld = held;
    if (!held)
        applyHeldOrder();
}

void NoteListModel::applyHeldOrder()
{
    if (!m_heldOrder)
        return;
    // Brings in store changes still waiting, so that the order published below is the latest. If
    // that refresh has already published it, publish() finds no difference and does nothing.
    if (m_refreshScheduled)
        refresh();
    publish(m_listed.notes);
}

// Removes the rows that are no longer listed and leaves the others in their old order. With rows
// A, B, C and a new result C, A, row B goes and A, C stay, while the order C, A waits for
// applyHeldOrder().
void NoteListModel::publishHeld(const QList<Note *> &next)
{
    const QSet<Note *> listed(next.cbegin(), next.cend());
    QList<Note *> kept;
    kept.reserve(m_rows.size());
    for (Note *note : std::as_const(m_rows)) {
        if (listed.contains(note))
            kept.append(note);
    }
    // The lengths are compared too, so a new note that is not shown yet also counts as a
    // difference.
    const bool differs = !std::equal(kept.cbegin(), kept.cend(), next.cbegin(), next.cend());
    // Removing rows from the end inward keeps every row above them in place.
    if (kept.size() != m_rows.size()) {
        for (qsizetype row = m_rows.size() - 1; row >= 0; --row) {
            if (listed.contains(m_rows.at(row)))
                continue;
            // Rows to remove need not be adjacent, so each one gets its own begin and end pair,
            // with the list changed between the two as the views expect.
            beginRemoveRows({}, int(row), int(row));
            m_rows.remove(row);
            endRemoveRows();
        }
        Q_EMIT notesChanged();
    }
    m_heldOrder = differs;
    if (differs)
        Q_EMIT orderHeldBack();
}

// Tells the views about the new rows as one removal and one insertion around
// the unchanged start and end, so that rows outside the change keep their place.
void NoteListModel::publish(const QList<Note *> &next)
{
    m_heldOrder = false;
    if (std::equal(next.cbegin(), next.cend(), m_rows.cbegin(), m_rows.cend()))
        return;
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = next.size();
    qsizetype prefix = 0;
    while (prefix < oldCount && prefix < newCount && m_rows.at(prefix) == next.at(prefix))
        ++prefix;
    // The end is matched only within what the start left over, so no row counts for both. From A,
    // B, C, D to A, X, C, D the start is 1 and the end 2, which leaves one row removed and one
    // inserted at row 1. A note moving up, as in C, A, B, D, has an end of 1, so the three rows
    // before it are replaced.
    qsizetype suffix = 0;
    while (suffix < oldCount - prefix && suffix < newCount - prefix
           && m_rows.at(oldCount - 1 - suffix) == next.at(newCount - 1 - suffix))
        ++suffix;
    const qsizetype removed = oldCount - prefix - suffix;
    const qsizetype inserted = newCount - prefix - suffix;
    if (removed > 0) {
        beginRemoveRows({}, int(prefix), int(prefix + removed - 1));
        m_rows.remove(prefix, removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, int(prefix), int(prefix + inserted - 1));
        // Makes room in one step. The null entries are overwritten before endInsertRows(), when
        // the views begin to read the new rows.
        m_rows.insert(prefix, inserted, nullptr);
        std::copy(next.cbegin() + prefix, next.cbegin() + prefix + inserted, m_rows.begin() + prefix);
        endInsertRows();
    }
    Q_EMIT notesChanged();
}

void NoteListModel::announceChangedRows()
{
    if (m_changedNotes.isEmpty() || m_rows.isEmpty()) {
        // With no rows there is nothing to announce, but the set is still emptied so that old
        // entries do not build up.
        m_changedNotes.clear();
        return;
    }
    // Finding a row is a search through the list, repeated for each changed note. With 64 notes
    // they are announced one by one; with 65 a single signal covers the list.
    if (m_changedNotes.size() > kChangedRowsOneByOne) {
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    } else {
        for (Note *note : std::as_const(m_changedNotes)) {
            const int row = rowOf(note);
            // A changed note that is outside the selection or does not match the search has no
            // row.
            if (row >= 0)
                Q_EMIT dataChanged(index(row), index(row));
        }
    }
    m_changedNotes.clear();
}

int NoteListModel::rowOf(const Note *note) const
{
    // The cast only satisfies the list's element type; the note is compared by address and not
    // changed.
    return int(m_rows.indexOf(const_cast<Note *>(note)));
}

// Searches all the store's notes, not just the listed rows, so a note hidden by the search text or
// the selection is found too. Null when no note has the id.
Note *NoteListModel::noteWithId(const QUuid &id) const
{
    for (Record *record : m_allNotes->records()) {
        auto *note = static_cast<Note *>(record);
        if (note->id() == id)
            return note;
    }
    return nullptr;
}

QList<Folder *> NoteListModel::rootFolders() const
{
    QList<Folder *> roots;
    for (Record *record : m_allFolders->records()) {
        auto *folder = static_cast<Folder *>(record);
        if (!folder->parentId())
            roots.append(folder);
    }
    return roots;
}

// --- Header -----------------------------------------------------------------------------

QString NoteListModel::headerTitle() const
{
    const AppState::SidebarItem selection = this->selection();
    switch (selection.kind()) {
    case AppState::SidebarItem::Kind::Home: return qtTrId("noteList.allNotes");
    case AppState::SidebarItem::Kind::Tasks: return qtTrId("noteList.notesWithTasks");
    case AppState::SidebarItem::Kind::Search: return qtTrId("noteList.search");
    case AppState::SidebarItem::Kind::Folder: break;
    }
    for (Record *record : m_allFolders->records()) {
        auto *folder = static_cast<Folder *>(record);
        if (folder->id() == selection.folderId())
            return folder->name();
    }
    // No folder has the selected id, for instance after the folder was deleted.
    return qtTrId("noteList.folder");
}

int NoteListModel::headerCount()
{
    // Called for its effect: a waiting refresh brings the scope up to date. The count is taken
    // from the scope and so ignores the search text.
    filteredNotes();
    return int(m_scope.notes.size());
}

QString NoteListModel::headerText()
{
    return QStringLiteral("%1 (%2)").arg(headerTitle()).arg(headerCount());
}

// --- Warming up -------------------------------------------------------------------------

void NoteListModel::startWarmUp()
{
    m_cache.startReading();
}

// Runs from a timer with no interval, once per turn of the event loop, so that input is handled
// between the slices. The time is checked after each part, so a turn does at least one part and
// may run slightly over its limit. Returning early leaves the timer running; a finished listing or
// a stale scope stops it.
void NoteListModel::prepareSome()
{
    QElapsedTimer turn;
    turn.start();
    while (isScopeCurrent() && !m_cache.prepareListing(m_scope.notes, kPreparedPerPart)) {
        if (turn.nsecsElapsed() >= kPreparingNsPerTurn)
            return;
    }
    m_preparing.stop();
}

void NoteListModel::onSearchTextArrived()
{
    // Without a search the rows do not depend on the text, and a complete result has nothing to
    // gain from it.
    if (m_needle.isEmpty() || m_listed.complete)
        return;
    // Both results were made without the new text. Clearing the places has the scope listed again,
    // and dropping the last result keeps computeRows() from narrowing one that lacks notes whose
    // text has just come.
    m_scope.places.clear();
    m_listedValid = false;
    scheduleRefresh();
}

// --- Rows -----------------------------------------------------------------------------------

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The attachment the cache names for the note's thumbnail, if the note still has it and it is an
// image. A locked note gives none, so its pictures do not show in the list.
Attachment *NoteListModel::thumbnailAttachment(const Note *note) const
{
    if (note->isLocked())
        return nullptr;
    const QList<Attachment *> attachments = note->attachments();
    if (attachments.isEmpty())
        return nullptr;
    const std::optional<QUuid> id = m_cache.thumbnailAttachmentId(note);
    if (!id)
        return nullptr;
    for (Attachment *attachment : attachments) {
        if (attachment->id() == *id)
            return attachment->type() == AttachmentType::Image ? attachment : nullptr;
    }
    return nullptr;
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    Note *note = m_rows.at(index.row());
    switch (role) {
    case NoteRole: return QVariant::fromValue(note);
    case NoteIdRole: return note->id();
    case Qt::DisplayRole:
    case TitleRole:
        // A cleared title shows as a new note's; the stored title stays as typed.
        return note->title().trimmed().isEmpty() ? qtTrId("note.new") : note->title();
    case PreviewTextRole: return note->isLocked() ? QString() : m_cache.previewText(note);
    case IsPinnedRole: return note->isPinned();
    case IsLockedRole: return note->isLocked();
    case IsSelectedRole: return m_appState && m_appState->selectedNote() == note;
    case HasTranscriptionsRole: return !note->transcriptions().isEmpty();
    case HasAttachmentsRole: return !note->attachments().isEmpty();
    case RelativeDateRole: return relativeDate(note);
    case TaskSummaryRole: {
        const std::optional<QString> summary =
            NotePreview::taskSummary(m_cache.completedChecklistItemCount(note), m_cache.checklistItemCount(note));
        // An invalid value, rather than an empty text, tells the view that there is no summary.
        return summary ? QVariant(*summary) : QVariant();
    }
    case ThumbnailUrlRole: {
        const Attachment *attachment = thumbnailAttachment(note);
        return attachment ? attachment->fileURL() : QUrl();
    }
    case HasPreviewLineRole:
        // Uses the same sources as the preview and thumbnail roles, so the line is present exactly
        // when one of them has something to show.
        return !note->isLocked() && (thumbnailAttachment(note) || !m_cache.previewText(note).isEmpty());
    }
    return {};
}

// Texts are kept for the current whole second, since they depend on the time of asking. Requests
// at 12.3 and 12.9 share second 12; one at 13.0 empties the cache and starts anew.
QString NoteListModel::relativeDate(const Note *note) const
{
    const Date now = Date::now();
    const auto second = qint64(std::floor(now.timeIntervalSinceReferenceDate()));
    if (second != m_dateTextsSecond) {
        m_dateTexts.clear();
        m_dateTextsSecond = second;
    }
    const auto it = m_dateTexts.constFind(note);
    // A note changed within the same second has a new time, so its old text is not used.
    if (it != m_dateTexts.cend() && it->updatedAt == note->updatedAt())
        return it->text;
    const QString text = m_relativeDates.localizedString(note->updatedAt(), now);
    m_dateTexts.insert(note, {note->updatedAt(), text});
    return text;
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QHash<int, QByteArray> NoteListModel::roleNames() const
{
    return {
        {NoteRole, "note"},
        {NoteIdRole, "noteId"},
        {TitleRole, "title"},
        {PreviewTextRole, "previewText"},
        {IsPinnedRole, "isPinned"},
        {IsLockedRole, "isLocked"},
        {IsSelectedRole, "isSelected"},
        {HasTranscriptionsRole, "hasTranscriptions"},
        {HasAttachmentsRole, "hasAttachments"},
        {RelativeDateRole, "relativeDate"},
        {TaskSummaryRole, "taskSummary"},
        {ThumbnailUrlRole, "thumbnailUrl"},
        {HasPreviewLineRole, "hasPreviewLine"},
    };
}

QStringList NoteListModel::mimeTypes() const
{
    // The one format that mimeData() provides.
    return {kPlainText};
}

// Carries one note, the first valid index, as the text of its id. Without a valid index the result
// is null and there is nothing to drag. The caller takes ownership of the object.
QMimeData *NoteListModel::mimeData(const QModelIndexList &indexes) const
{
    for (const QModelIndex &index : indexes) {
        if (!index.isValid() || index.row() >= m_rows.size())
            continue;
        auto *mime = new QMimeData;
        mime->setText(UuidText::format(m_rows.at(index.row())->id()));
        return mime;
    }
    return nullptr;
}

Qt::DropActions NoteListModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}
