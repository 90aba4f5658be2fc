#pragma once

#include "sidebar/FolderTree.h"

#include <QList>
#include <QUuid>
#include <optional>

class Folder;

// Where a note sits among the folders, and the folders it can move to.
namespace FolderPath {

// The folders from the topmost one found down to folderId's folder; empty
// without a folder or when it is gone. A missing parent starts the path, and a
// parent already on the path (a loop an import may write) ends the walk.
QList<Folder *> path(const FolderTree &tree, const std::optional<QUuid> &folderId);

// One entry of the folder picker: none is the "no folder" entry at depth 0;
// root folders have depth 1, one more per level below.
struct PickerEntry
{
    Folder *folder = nullptr;
    int depth = 0;

    bool operator==(const PickerEntry &other) const = default;
};
// "No folder", then every folder reachable from a root, depth first, siblings
// by ascending sortOrder (ties keep the list's order).
QList<PickerEntry> pickerEntries(const FolderTree &tree);

} // namespace FolderPath
