#include "WorkspaceStructure.h"

#include "AssistantSorting.h"
#include "model/Folder.h"
#include "model/Note.h"

#include <QHash>

namespace WorkspaceStructure {

namespace {

// Notes and child folders grouped by their parent's id once, in the orders the outline uses.
struct Tree
{
    QHash<QUuid, QStringList> titles;
    QHash<QUuid, QList<Folder *>> children;
    QList<Folder *> roots;
};

Tree treeOf(const QList<Note *> &notes, const QList<Folder *> &folders)
{
    Tree tree;
    for (const Note *note : AssistantSorting::newestUpdatedFirst(notes))
        tree.titles[note->folderId().value_or(QUuid())].append(note->title());
    for (Folder *folder : AssistantSorting::bySortOrder(folders)) {
        if (folder->parentId())
            tree.children[*folder->parentId()].append(folder);
        else
            tree.roots.append(folder);
    }
    return tree;
}

void appendFolder(const Tree &tree, const Folder *folder, int depth, QStringList &lines)
{
    const QString titles = tree.titles.value(folder->id()).join(QStringLiteral(", "));
    QString line = QString(depth * 2, u' ') + QStringLiteral("- ") + folder->name();
    line += titles.isEmpty() ? QStringLiteral("/") : QStringLiteral("/: ") + titles;
    lines.append(line);
    const QList<Folder *> children = tree.children.value(folder->id());
    for (const Folder *child : children) {
        if (child != folder)
            appendFolder(tree, child, depth + 1, lines);
    }
}

} // namespace

QString text(const QList<Note *> &notes, const QList<Folder *> &folders)
{
    const Tree tree = treeOf(notes, folders);
    QStringList lines;
    if (const auto root = tree.titles.constFind(QUuid()); root != tree.titles.constEnd())
        lines.append(QStringLiteral("- (root): ") + root->join(QStringLiteral(", ")));
    for (const Folder *folder : tree.roots)
        appendFolder(tree, folder, 0, lines);
    return lines.join(u'\n');
}

} // namespace WorkspaceStructure
