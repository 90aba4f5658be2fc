/*
 * Turns row offsets, dropped texts and sheet values into changes on Folder and Note objects. The
 * row-based calls flatten the given tree again to find the folders behind the offsets, so tree and
 * expanded set must be the ones the offsets were taken from. The context and the app state are
 * held by QPointer, which turns null once they are destroyed, hence the checks before use. Without
 * a context, deleting and dropping change nothing, while moving and editing still alter the
 * objects and skip only the save.
 */
#include "FolderOperations.h"

#include "FolderExpansion.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "platform/UuidText.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <algorithm>

namespace {

// Position of the first folder with the same id as folder; -1 when none.
qsizetype indexById(const QList<Folder *> &folders, const Folder *folder)
{
    const QUuid id = folder->id();
    const auto it = std::find_if(folders.cbegin(), folders.cend(), [&id](const Folder *f) { return f->id() == id; });
    return it == folders.cend() ? -1 : it - folders.cbegin();
}

} // namespace

FolderOperations::FolderOperations(ModelContext *context, AppState *appState) : m_context(context), m_appState(appState)
{
}

QList<Folder *> FolderOperations::allFolders() const
{
    if (!m_context)
        return {};
    return m_context->fetch(FetchDescriptor<Folder>{{}, {SortDescriptor<Folder>(&Folder::sortOrder)}});
}

void FolderOperations::moveFolders(const FolderTree &tree, const QSet<QUuid> &expanded, const QList<int> &offsets,
                                   int destination) const
{
    const QList<FlatFolderItem> flat = tree.flatten(expanded);
    if (offsets.isEmpty())
        return;
    // Only the topmost moved row counts: offsets {4, 2} move the folder of row 2 and leave row 4
    // alone.
    const int source = *std::min_element(offsets.cbegin(), offsets.cend());
    if (source < 0 || source >= flat.size())
        return;

    Folder *moved = flat.at(source).folder;
    const std::optional<QUuid> parentId = moved->parentId();
    QList<Folder *> siblings = tree.siblings(parentId);
    const qsizetype from = indexById(siblings, moved);
    if (from < 0)
        return;

    const bool movesDown = source < destination;
    // This default also serves a destination outside the rows, such as flat.size() for a drop
    // below the last one.
    qsizetype to = movesDown ? siblings.size() : 0;
    if (destination >= 0 && destination < flat.size()) {
        const Folder *onto = flat.at(destination).folder;
        const qsizetype ontoIndex = onto->parentId() == parentId ? indexById(siblings, onto) : -1;
        if (ontoIndex >= 0)
            to = movesDown ? ontoIndex + 1 : ontoIndex;
    }

    // Removing the folder shifts later siblings up by one, so a target behind it must shrink too.
    // With roots A B C D, moving row 0 onto row 2 gives to = 3, then 2 after the removal: B C A D.
    // Moving row 3 onto row 1 keeps to = 1: A D B C.
    siblings.removeAt(from);
    if (from < to)
        --to;
    to = std::min(to, siblings.size());
    siblings.insert(to, moved);
    // Numbering every sibling anew removes equal sort orders, whose place would otherwise depend
    // on the order of the fetched list.
    for (qsizetype i = 0; i < siblings.size(); ++i)
        siblings.at(i)->setSortOrder(i);
    if (m_context)
        m_context->save(); // a failure leaves the new order pending in the context
}

void FolderOperations::deleteFolders(const FolderTree &tree, const QSet<QUuid> &expanded,
                                     const QList<int> &offsets) const
{
    const QList<FlatFolderItem> flat = tree.flatten(expanded);
    QList<int> ascending = offsets;
    std::sort(ascending.begin(), ascending.end());
    ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
    // The folders are collected before the first deletion, because each deletion changes the rows
    // and the offsets would then point elsewhere. If a parent and its child are both listed, the
    // child is first moved up and then deleted in its turn.
    QList<Folder *> doomed;
    for (int offset : std::as_const(ascending)) {
        if (offset >= 0 && offset < flat.size())
            doomed.append(flat.at(offset).folder);
    }
    for (Folder *folder : std::as_const(doomed))
        deleteFolder(folder);
}

void FolderOperations::deleteFolder(Folder *folder) const
{
    if (!m_context || !folder || folder->isDeleted())
        return;
    const QUuid id = folder->id();

    FetchDescriptor<Note> inFolder;
    inFolder.predicate = [&id](const Note *note) { return note->folderId() == id; };
    for (Note *note : m_context->fetch(inFolder))
        note->setFolderId(std::nullopt);

    // Deleting B in A > B > C makes A the parent of C; deleting a top-level folder hands down no
    // parent, so its children become top-level.
    const std::optional<QUuid> grandparentId = folder->parentId();
    for (Folder *child : FolderTree(allFolders()).childFolders(id)) {
        // A folder that is its own parent turns up among its own children and is about to be
        // removed anyway.
        if (child == folder)
            continue;
        // A child that is also the folder's parent (a loop of two) would
        // become its own parent; it becomes a top-level folder instead.
        child->setParentId(grandparentId == child->id() ? std::nullopt : grandparentId);
    }

    // The selection moves away before the removal, so it does not name a removed folder in
    // between.
    if (m_appState && m_appState->sidebarSelection() == AppState::SidebarItem::folder(id))
        m_appState->setSidebarSelection(AppState::SidebarItem::home());

    m_context->remove(folder);
    m_context->save();
    AnalyticsService::shared().track(AnalyticsEvent::FolderDeleted);
}

bool FolderOperations::handleDrop(const QStringList &texts, Folder *target, FolderExpansion &expansion) const
{
    if (!m_context || !target)
        return true;
    const QUuid targetId = target->id();
    // The tree is built once, but it reads parent ids from the live folders, so a later text is
    // checked against the nesting done by earlier ones.
    const FolderTree tree(allFolders());
    for (const QString &text : texts) {
        const std::optional<QUuid> id = UuidText::parse(text);
        if (!id)
            continue;

        FetchDescriptor<Note> byId;
        byId.predicate = [&id](const Note *note) { return note->id() == *id; };
        byId.fetchLimit = 1;
        const QList<Note *> notes = m_context->fetch(byId);
        // An id is looked up among the notes first; only one that no note has is tried as a
        // folder.
        if (!notes.isEmpty()) {
            notes.first()->setFolderId(targetId);
            continue;
        }

        Folder *dragged = tree.folder(*id);
        // Nesting a folder under its own descendant would close a loop: with A > B > C, dropping A
        // on C is skipped.
        if (!dragged || dragged->id() == targetId || tree.isAncestor(dragged, target))
            continue;
        dragged->setParentId(targetId);
        // The count is taken after the new parent is set, so it includes the dragged folder:
        // beside children numbered 0 and 1 it gets 3 and sorts last.
        dragged->setSortOrder(tree.childFolders(targetId).size());
        m_context->save();
        expansion.insert(targetId);
    }
    return true;
}

void FolderOperations::moveToRoot(Folder *folder) const
{
    // The folder must not be null. Its kept sortOrder now ranks it among the top-level folders.
    folder->setParentId(std::nullopt);
    if (m_context)
        m_context->save();
}

Folder *FolderOperations::createFolder(const QString &name, const QString &icon, const QString &color,
                                       const std::optional<QUuid> &parentId) const
{
    // Order 0 ties with a sibling that moveFolders() numbered 0; the stable sort then leaves the
    // two in the order of the fetched list.
    auto *folder = new Folder(name, icon, color, parentId, 0);
    if (m_context)
        m_context->insert(folder);
    AnalyticsService::shared().track(AnalyticsEvent::FolderCreated);
    return folder;
}

void FolderOperations::saveFolder(Folder *folder, const QString &name, const QString &icon, const QString &color) const
{
    folder->setName(name);
    folder->setIcon(icon);
    folder->setColor(color);
    if (m_context)
        m_context->save();
}

QStringList FolderOperations::droppedTexts(const QString &plainText)
{
    QStringList texts;
    for (const QString &line : plainText.split(u'\n')) {
        // Trimming also takes off the carriage return that splitting at the line feed leaves on
        // lines ending in CR LF.
        const QString text = line.trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}
