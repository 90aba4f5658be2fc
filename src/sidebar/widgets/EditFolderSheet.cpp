/*
 * Fills the shared sheet from a folder and saves the entries back to it; once the folder is gone,
 * both do nothing.
 */
#include "EditFolderSheet.h"

#include "model/Folder.h"

#include <QShowEvent>

EditFolderSheet::EditFolderSheet(const FolderOperations &operations, Folder *folder, QWidget *parent)
    : FolderSheet(operations, QT_TRID_NOOP("folder.edit"), QT_TRID_NOOP("action.save"), parent), m_folder(folder)
{
    load();
}

void EditFolderSheet::showEvent(QShowEvent *event)
{
    // Reopening drops entries left from last time, while restoring a minimised window must not
    // overwrite them.
    if (!event->spontaneous()) // opened, not given back by the window system
        load();
    FolderSheet::showEvent(event);
}

void EditFolderSheet::load()
{
    if (m_folder)
        setValues(m_folder->name(), m_folder->icon(), m_folder->color());
}

void EditFolderSheet::apply()
{
    if (m_folder)
        operations().saveFolder(m_folder, name(), selectedIcon(), selectedColor());
}
