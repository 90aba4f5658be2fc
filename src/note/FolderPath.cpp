/*
 * Reads a FolderTree in two directions: path() climbs from one folder to its ancestors, while
 * pickerEntries() walks down from the roots.
 */
#include "FolderPath.h"

#include "model/Folder.h"

#include <QSet>

namespace FolderPath {

QList<Folder *> path(const FolderTree &tree, const std::optional<QUuid> &folderId)
{
    QList<Folder *> folders;
    if (!folderId)
        return folders;
    Folder *folder = tree.folder(*folderId);
    if (!folder)
        return folders;
    folders.append(folder);
    for (const QUuid &id : tree.ancestorIds(*folderId)) {
        Folder *parent = tree.folder(id);
        if (!parent)
            break;
        // Prepending each ancestor leaves the requested folder last.
        folders.prepend(parent);
    }
    return folders;
}

QList<PickerEntry> pickerEntries(const FolderTree &tree)
{
    // The entry without a folder comes first, so the result is never empty, even for an empty
    // tree.
    QList<PickerEntry> entries{{nullptr, 0}};
    QList<Folder *> sorted = tree.folders();
    FolderTree::sortBySortOrder(sorted);
    QSet<QUuid> everything;
    for (const Folder *folder : sorted)
        everything.insert(folder->id());
    for (const FlatFolderItem &item : FolderTree(sorted).flatten(everything))
        entries.append({item.folder, item.depth + 1});
    return entries;
}

} // namespace FolderPath
