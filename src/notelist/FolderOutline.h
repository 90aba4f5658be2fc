#pragma once

#include <QList>

class Folder;
class Record;

// Every folder as a menu of move targets lists them: each top-level folder
// followed by its subfolders, depth first, siblings in sortOrder order
// (equal values keep the given order), with each folder's depth for its
// indentation. A folder whose parent is missing, or whose parent links run
// in a loop, is reachable from no top-level folder and is left out.
class FolderOutline
{
public:
    struct Entry
    {
        Folder *folder = nullptr;
        int depth = 0;
    };

    // folders: the store's folders, as a query gives them.
    static QList<Entry> of(const QList<Record *> &folders);
};
