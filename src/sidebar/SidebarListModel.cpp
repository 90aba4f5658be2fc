/*
 * Presents the sidebar as one flat list: fixed rows first, then one row per visible folder. The
 * RowKind values of the fixed rows double as their row numbers, so enum and layout must change
 * together. rebuildFolders() takes a snapshot of the flattened tree and of the ids that have
 * children; data() combines it with names, task counts, expansion and selection read live. Signals
 * from the sidebar model and the app state trigger either a rebuild or a narrow dataChanged for
 * the role concerned.
 */
#include "SidebarListModel.h"

#include "FolderExpansion.h"
#include "FolderStyle.h"
#include "SidebarModel.h"
#include "model/Folder.h"
#include "platform/locale/CountText.h"

#include <QLocale>

SidebarListModel::SidebarListModel(SidebarModel *sidebar, QObject *parent)
    : QAbstractListModel(parent), m_sidebar(sidebar)
{
    connect(sidebar, &SidebarModel::foldersChanged, this, &SidebarListModel::rebuildFolders);
    connect(sidebar, &SidebarModel::taskCountsChanged, this, &SidebarListModel::taskCountsChanged);
    if (AppState *state = sidebar->appState())
        connect(state, &AppState::sidebarSelectionChanged, this, &SidebarListModel::selectionChanged);
    rebuildFolders();
}

void SidebarListModel::rebuildFolders()
{
    // The snapshot may change only between the begin and end calls, since views drop their indexes
    // at a reset and ask for the row count again afterwards.
    beginResetModel();
    const FolderTree tree = m_sidebar->tree();
    m_flat = tree.flatten(m_sidebar->expansion().ids());
    m_parentIds.clear();
    // The loop covers all folders of the tree, not just the visible rows, so a collapsed folder
    // still reports that it has children.
    for (const Folder *folder : tree.folders()) {
        if (const std::optional<QUuid> parentId = folder->parentId())
            m_parentIds.insert(*parentId);
    }
    endResetModel();
}

void SidebarListModel::selectionChanged()
{
    // The previously selected row is not remembered, so every row is told to read its selected
    // state again.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
}

void SidebarListModel::taskCountsChanged()
{
    const QModelIndex tasks = index(int(RowKind::Tasks));
    Q_EMIT dataChanged(tasks, tasks, {BadgeRole});
}

int SidebarListModel::rowCount(const QModelIndex &parent) const
{
    // Rows of a list have no children, so a valid parent has to give 0.
    return parent.isValid() ? 0 : kFirstFolderRow + int(m_flat.size());
}

SidebarListModel::RowKind SidebarListModel::kindAt(int row) const
{
    // The row is not checked here: a negative one would be cast to a RowKind that does not exist,
    // so callers pass rows of valid indexes or check the range first.
    return row < kFirstFolderRow ? RowKind(row) : RowKind::Folder;
}

std::optional<AppState::SidebarItem> SidebarListModel::itemAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    switch (kindAt(row)) {
    case RowKind::Home: return AppState::SidebarItem::home();
    case RowKind::Tasks: return AppState::SidebarItem::tasks();
    // The header stands for no destination, so it has no item and never counts as selected.
    case RowKind::FoldersHeader: return std::nullopt;
    case RowKind::Folder: break;
    }
    // The range check above ensures that folderAt() finds a folder here.
    return AppState::SidebarItem::folder(folderAt(row)->id());
}

int SidebarListModel::rowOf(const AppState::SidebarItem &item) const
{
    switch (item.kind()) {
    case AppState::SidebarItem::Kind::Home: return int(RowKind::Home);
    case AppState::SidebarItem::Kind::Tasks: return int(RowKind::Tasks);
    case AppState::SidebarItem::Kind::Search: return -1;
    case AppState::SidebarItem::Kind::Folder: break;
    }
    // Only visible rows are searched: a folder below a collapsed parent gives -1, just as an id
    // that no folder has.
    for (qsizetype i = 0; i < m_flat.size(); ++i) {
        if (m_flat.at(i).folder->id() == item.folderId())
            return rowOfFlatOffset(int(i));
    }
    return -1;
}

Folder *SidebarListModel::folderAt(int row) const
{
    const int offset = flatOffset(row);
    return offset < 0 ? nullptr : m_flat.at(offset).folder;
}

int SidebarListModel::flatOffset(int row) const
{
    // Row kFirstFolderRow gives 0 and the row after it 1, while the fixed rows give -1. These are
    // positions in the flattened tree, the kind of offset that FolderOperations takes for moving
    // and deleting.
    const int offset = row - kFirstFolderRow;
    return offset >= 0 && offset < m_flat.size() ? offset : -1;
}

QString SidebarListModel::taskBadgeText(int completed, int total)
{
    // With no tasks the badge text is empty instead of showing progress out of zero.
    if (total < 1)
        return {};
    return CountText::progress(completed, total);
}

QVariant SidebarListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const RowKind kind = kindAt(row);
    if (role == KindRole)
        return QVariant::fromValue(kind);
    // Kind and selection are answered ahead of the switch because they apply to every kind of row.
    // Without an app state no row is selected.
    if (role == SelectedRole) {
        const std::optional<AppState::SidebarItem> item = itemAt(row);
        return item && m_sidebar->appState() && *item == m_sidebar->appState()->sidebarSelection();
    }

    switch (kind) {
    case RowKind::Home:
        if (role == Qt::DisplayRole)
            return qtTrId("sidebar.home");
        if (role == SymbolRole)
            return QStringLiteral("house");
        break;
    case RowKind::Tasks:
        if (role == Qt::DisplayRole)
            return qtTrId("sidebar.tasks");
        if (role == SymbolRole)
            return QStringLiteral("checkmark.circle");
        if (role == BadgeRole) {
            const SidebarModel::TaskCounts counts = m_sidebar->taskCounts();
            return taskBadgeText(counts.completed, counts.total);
        }
        break;
    case RowKind::FoldersHeader:
        if (role == Qt::DisplayRole)
            return qtTrId("sidebar.folders");
        if (role == SymbolRole)
            return QStringLiteral("plus");
        if (role == Qt::ToolTipRole)
            return qtTrId("sidebar.createFolder");
        break;
    case RowKind::Folder: {
        // The offset cannot be -1: the row is below rowCount() and its kind is Folder.
        const FlatFolderItem &item = m_flat.at(flatOffset(row));
        switch (role) {
        case Qt::DisplayRole: return item.folder->name();
        // The folder travels as a QObject pointer, so a reader of this role has to take it out as
        // that type and cast it back.
        case FolderRole: return QVariant::fromValue<QObject *>(item.folder);
        case DepthRole: return item.depth;
        // This reads the live set, while the rows come from the last rebuild; the two agree again
        // once rebuildFolders() has run.
        case ExpandedRole: return m_sidebar->expansion().contains(item.folder->id());
        case HasChildrenRole: return m_parentIds.contains(item.folder->id());
        case SymbolRole: return item.folder->icon();
        // A colour text without a hexadecimal number gives the system blue, so a folder row always
        // has a tint.
        case TintRole: return colorFromHex(item.folder->color());
        default: break;
        }
        break;
    }
    }
    return {};
}

Qt::ItemFlags SidebarListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (kindAt(index.row())) {
    // Enabled but not selectable, in line with itemAt(), which has no item for this row. Only
    // folder rows can be dragged or dropped on.
    case RowKind::FoldersHeader: return Qt::ItemIsEnabled;
    case RowKind::Folder:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    case RowKind::Home:
    case RowKind::Tasks: break;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
