/*
 * Flattens a set of folders into a list in display order, each entry with its depth. Folders are
 * grouped by parent id, each group is sorted, and a depth-first walk from the null id writes every
 * parent just before its subtree. With B inside A and C beside A, the result is A 0, B 1, C 0.
 */
#include "FolderOutline.h"

#include "model/Folder.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Keyed by parent id; the null id holds the top-level folders.
using Children = QHash<QUuid, QList<Folder *>>;

void append(const Children &children, const QUuid &parent, int depth, QSet<QUuid> &seen,
            QList<FolderOutline::Entry> &outline)
{
    for (Folder *folder : children.value(parent)) {
        if (seen.contains(folder->id()))
            continue; // an id met twice: descend only once
        seen.insert(folder->id());
        outline.append({folder, depth});
        append(children, folder->id(), depth + 1, seen, outline);
    }
}

} // namespace

QList<FolderOutline::Entry> FolderOutline::of(const QList<Record *> &folders)
{
    Children children;
    for (Record *record : folders) {
        // The cast is unchecked: the caller must pass only Folder records.
        auto *folder = static_cast<Folder *>(record);
        children[folder->parentId().value_or(QUuid())].append(folder);
    }
    // The stable sort leaves siblings with equal sortOrder in their input order.
    for (QList<Folder *> &siblings : children)
        std::stable_sort(siblings.begin(), siblings.end(),
                         [](const Folder *a, const Folder *b) { return a->sortOrder() < b->sortOrder(); });
    QList<Entry> outline;
    QSet<QUuid> seen;
    append(children, QUuid(), 0, seen, outline);
    return outline;
}
