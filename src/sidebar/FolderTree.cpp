/*
 * Answers parent and child questions over a flat list of folders it does not own, so the folders
 * must outlive it. No links are cached: each query scans the list and reads the current parent ids
 * and sort orders. A changed parent therefore shows in the next query, while a folder added to the
 * store needs a new tree. Display walks down from the roots with flatten(); the ancestor queries
 * climb through folder().
 */
#include "FolderTree.h"

#include "model/Folder.h"

#include <algorithm>

FolderTree::FolderTree(QList<Folder *> folders) : m_folders(std::move(folders)) {}

void FolderTree::sortBySortOrder(QList<Folder *> &folders)
{
    std::stable_sort(folders.begin(), folders.end(),
                     [](const Folder *a, const Folder *b) { return a->sortOrder() < b->sortOrder(); });
}

Folder *FolderTree::folder(const QUuid &id) const
{
    for (Folder *f : m_folders) {
        if (f->id() == id)
            return f;
    }
    return nullptr;
}

QList<Folder *> FolderTree::rootFolders() const
{
    QList<Folder *> roots;
    for (Folder *f : m_folders) {
        if (!f->parentId())
            roots.append(f);
    }
    return roots;
}

QList<Folder *> FolderTree::siblings(const std::optional<QUuid> &parentId) const
{
    QList<Folder *> result;
    for (Folder *f : m_folders) {
        // Two empty optionals compare equal, so passing no parent id selects the top-level
        // folders.
        if (f->parentId() == parentId)
            result.append(f);
    }
    sortBySortOrder(result);
    return result;
}

QList<FlatFolderItem> FolderTree::flatten(const QSet<QUuid> &expanded) const
{
    QList<FlatFolderItem> items;
    QSet<QUuid> descended;
    for (Folder *root : rootFolders())
        flatten(root, 0, expanded, items, descended);
    return items;
}

void FolderTree::flatten(Folder *folder, int depth, const QSet<QUuid> &expanded, QList<FlatFolderItem> &items) const
{
    QSet<QUuid> descended;
    flatten(folder, depth, expanded, items, descended);
}

void FolderTree::flatten(Folder *folder, int depth, const QSet<QUuid> &expanded, QList<FlatFolderItem> &items,
                         QSet<QUuid> &descended) const
{
    items.append({folder, depth});
    const QUuid id = folder->id();
    // The row is already appended here, so of two expanded roots with the same id both are listed,
    // but only the first shows the children.
    if (!expanded.contains(id) || descended.contains(id))
        return;
    descended.insert(id);
    for (Folder *child : childFolders(id))
        flatten(child, depth + 1, expanded, items, descended);
}

bool FolderTree::isAncestor(const Folder *candidate, const Folder *folder) const
{
    QSet<QUuid> seen{folder->id()};
    std::optional<QUuid> current = folder->parentId();
    while (current) {
        // The candidate is tested before the loop check, so in a loop of A and B each counts as an
        // ancestor of itself.
        if (*current == candidate->id())
            return true;
        if (seen.contains(*current))
            return false; // the chain loops without reaching the candidate
        seen.insert(*current);
        const Folder *parent = this->folder(*current);
        current = parent ? parent->parentId() : std::nullopt;
    }
    return false;
}

QList<QUuid> FolderTree::ancestorIds(const QUuid &folderId) const
{
    QList<QUuid> chain;
    QSet<QUuid> seen{folderId};
    const Folder *current = folder(folderId);
    while (current) {
        const std::optional<QUuid> parentId = current->parentId();
        if (!parentId || seen.contains(*parentId))
            break;
        seen.insert(*parentId);
        // The id is appended before its folder is looked up, so a parent id that no folder in the
        // list has still ends the chain.
        chain.append(*parentId);
        current = folder(*parentId);
    }
    return chain;
}
