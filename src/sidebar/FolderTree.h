#pragma once

#include <QList>
#include <QSet>
#include <QUuid>
#include <optional>

class Folder;

// One row of the flattened folder tree: the folder and its depth (0 for a
// root folder, the parent's depth plus 1 below it).
struct FlatFolderItem
{
    Folder *folder = nullptr;
    int depth = 0;

    bool operator==(const FlatFolderItem &other) const = default;
};

// The folder tree read from one list of folders, as a query gives them
// (ascending sortOrder). Siblings are shown in ascending sortOrder; folders
// with equal sortOrder keep the list's order.
//
// Every walk here ends, also over a store whose parent links loop (an import
// can write such a chain) or repeat an id: a walk up the parents stops at a
// folder it has already seen, and flattening never descends into a folder
// twice. Folders caught in such a loop are reachable from no root and are
// therefore shown nowhere, like folders whose parent does not exist.
class FolderTree
{
public:
    FolderTree() = default;
    explicit FolderTree(QList<Folder *> folders);

    const QList<Folder *> &folders() const { return m_folders; }

    // Stable sort by ascending sortOrder, in place.
    static void sortBySortOrder(QList<Folder *> &folders);

    // The first folder with that id; null when there is none.
    Folder *folder(const QUuid &id) const;
    // The top-level folders, in list order.
    QList<Folder *> rootFolders() const;
    // The folders whose parent is parentId (the root folders for none),
    // sorted by sortOrder.
    QList<Folder *> siblings(const std::optional<QUuid> &parentId) const;
    // The direct children of the folder with that id, sorted by sortOrder.
    QList<Folder *> childFolders(const QUuid &parentId) const { return siblings(parentId); }

    // Depth-first, pre-order: each root folder and, where expanded, its subtree.
    QList<FlatFolderItem> flatten(const QSet<QUuid> &expanded) const;
    // Appends one folder and, when it is expanded, its subtree.
    void flatten(Folder *folder, int depth, const QSet<QUuid> &expanded, QList<FlatFolderItem> &items) const;

    // Whether candidate lies on the folder's chain of parents.
    bool isAncestor(const Folder *candidate, const Folder *folder) const;
    // The ids on the chain of parents of the folder with that id, nearest first,
    // as far as the folders exist.
    QList<QUuid> ancestorIds(const QUuid &folderId) const;

private:
    void flatten(Folder *folder, int depth, const QSet<QUuid> &expanded, QList<FlatFolderItem> &items,
                 QSet<QUuid> &descended) const;

    QList<Folder *> m_folders;
};
