/*
 * Turns the flat lists of notes and folders into an indented text outline. treeOf first groups
 * both by parent, so that the recursive appendFolder can look up each folder's notes and children
 * without scanning the full lists again. Sorting happens before grouping, and appending preserves
 * that order within each group.
 */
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
    QHash<QUuid, QList<const Note *>> notes;
    QHash<QUuid, QList<Folder *>> children;
    QList<Folder *> roots;
};

Tree treeOf(const QList<Note *> &notes, const QList<Folder *> &folders)
{
    Tree tree;
    // Notes without a folder are filed under the null id, which text() looks up for its "(root)"
    // line.
    for (const Note *note : AssistantSorting::newestUpdatedFirst(notes))
        tree.notes[note->folderId().value_or(QUuid())].append(note);
    for (Folder *folder : AssistantSorting::bySortOrder(folders)) {
        // A folder whose parent is not in the list ends up under an id that is never visited and
        // so does not appear.
        if (folder->parentId())
            tree.children[*folder->parentId()].append(folder);
        else
            tree.roots.append(folder);
    }
    return tree;
}

// Appends the titles joined by ", "; whether any text was written.
bool appendTitles(QString &to, const QList<const Note *> &notes)
{
    // Compares lengths rather than counting notes: a single note with an empty title writes
    // nothing and gives false.
    const qsizetype start = to.size();
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (i > 0)
            to += QLatin1String(", ");
        to += notes.at(i)->title();
    }
    return to.size() > start;
}

void appendFolder(const Tree &tree, const Folder *folder, int depth, QString &text)
{
    if (!text.isEmpty())
        text += u'\n';
    text += QString(depth * 2, u' ');
    text += QLatin1String("- ");
    text += folder->name();
    const qsizetype nameEnd = text.size();
    text += QLatin1String("/: ");
    // A folder "Work" without titles is cut from "- Work/: " back to "- Work/".
    if (!appendTitles(text, tree.notes.value(folder->id())))
        text.truncate(nameEnd + 1); // only "/"
    const QList<Folder *> children = tree.children.value(folder->id());
    for (const Folder *child : children) {
        if (child != folder)
            appendFolder(tree, child, depth + 1, text);
    }
}

} // namespace

QString text(const QList<Note *> &notes, const QList<Folder *> &folders)
{
    const Tree tree = treeOf(notes, folders);
    QString text;
    if (const auto root = tree.notes.constFind(QUuid()); root != tree.notes.constEnd()) {
        text += QLatin1String("- (root): ");
        appendTitles(text, *root);
    }
    for (const Folder *folder : tree.roots)
        appendFolder(tree, folder, 0, text);
    return text;
}

} // namespace WorkspaceStructure
