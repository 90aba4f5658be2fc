#pragma once

#include "FolderTree.h"
#include "SidebarModel.h"
#include "shell/AppState.h"

#include <QAbstractListModel>
#include <QPointer>
#include <optional>

class Folder;

// The rows of the sidebar's selection list: home, tasks, the folders header
// and one row per folder of the flattened tree. Follows the sidebar model:
// the folder rows are rebuilt when the folders or their expansion change,
// and the selected row follows the app state.
class SidebarListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class RowKind { Home, Tasks, FoldersHeader, Folder };
    Q_ENUM(RowKind)

    enum Roles {
        KindRole = Qt::UserRole + 1, // RowKind
        FolderRole,                  // Folder * as QObject *, folder rows
        DepthRole,                   // int, folder rows
        ExpandedRole,                // bool, folder rows
        HasChildrenRole,             // bool, folder rows
        SelectedRole,                // bool: the row is the app state's sidebar selection
        SymbolRole,                  // QString symbol name
        TintRole,                    // QColor of the symbol, folder rows
        BadgeRole,                   // QString, the tasks row's "completed/total"; empty without items
    };

    static constexpr int kFolderHeaderRow = 2;
    static constexpr int kFirstFolderRow = 3;

    explicit SidebarListModel(SidebarModel *sidebar, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    SidebarModel *sidebar() const { return m_sidebar; }
    RowKind kindAt(int row) const;
    // The selection a row stands for; none for the header and outside the list.
    std::optional<AppState::SidebarItem> itemAt(int row) const;
    // The row of a selection; -1 when no row stands for it (search, a folder
    // not shown).
    int rowOf(const AppState::SidebarItem &item) const;
    Folder *folderAt(int row) const;
    // The offset of a folder row in the flattened tree; -1 for other rows.
    int flatOffset(int row) const;
    int rowOfFlatOffset(int offset) const { return offset + kFirstFolderRow; }
    const QList<FlatFolderItem> &flatFolders() const { return m_flat; }

    // The badge text: completed, "/", total, in the locale's digits; empty
    // when no note has a checklist item.
    static QString taskBadgeText(int completed, int total);

private:
    void rebuildFolders();
    void selectionChanged();
    void taskCountsChanged();

    QPointer<SidebarModel> m_sidebar;
    QList<FlatFolderItem> m_flat;
    QSet<QUuid> m_parentIds; // folders that have children
};
