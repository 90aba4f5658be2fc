#pragma once

#include "FolderTree.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <optional>

class Folder;
class FolderExpansion;

// The changes the sidebar, its folder rows and its folder sheets make to
// folders: reordering siblings, nesting by drop, moving to the top level,
// deleting, creating and editing. None of them changes any updatedAt.
// Main thread only.
class FolderOperations
{
public:
    FolderOperations(ModelContext *context, AppState *appState);

    // Every folder of the store, by ascending sortOrder.
    QList<Folder *> allFolders() const;

    // The list's move action on the flattened rows of tree under expanded:
    // the first moved row's folder moves among its siblings only (never to
    // another parent). A downward move puts it after the sibling on whose row
    // it was dropped, an upward move before it; a drop on a row of another
    // parent sends it to the end of its siblings when moving down and to the
    // start when moving up. The siblings are then numbered 0, 1, 2, ... and
    // the context is saved. Offsets outside the list change nothing.
    void moveFolders(const FolderTree &tree, const QSet<QUuid> &expanded, const QList<int> &offsets,
                     int destination) const;

    // Deletes the folders at the offsets of the flattened rows, in ascending
    // offset order, each as deleteFolder() does.
    void deleteFolders(const FolderTree &tree, const QSet<QUuid> &expanded, const QList<int> &offsets) const;
    // Its notes lose their folder, its direct subfolders move up one level, a
    // sidebar selection of it falls back to home; then it is deleted, the
    // context saved and the deletion reported.
    void deleteFolder(Folder *folder) const;

    // Applies dropped texts to the target folder, one after another: a note's
    // id moves the note into the folder; a folder's id nests that folder
    // under the target (after its children) unless it is the target itself or
    // one of its ancestors, and expands the target. Texts that name nothing
    // are ignored. The drop is always accepted.
    bool handleDrop(const QStringList &texts, Folder *target, FolderExpansion &expansion) const;

    // Makes the folder a top-level folder; its sortOrder stays.
    void moveToRoot(Folder *folder) const;

    // A new folder with sortOrder 0, inserted (the context's autosave stores
    // it); the creation is reported.
    Folder *createFolder(const QString &name, const QString &icon, const QString &color,
                         const std::optional<QUuid> &parentId) const;
    // Writes the three values as given (no trimming) and saves.
    void saveFolder(Folder *folder, const QString &name, const QString &icon, const QString &color) const;

    // The texts of a drag's plain text: one per line, white space trimmed,
    // empty lines left out.
    static QStringList droppedTexts(const QString &plainText);

private:
    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
};
