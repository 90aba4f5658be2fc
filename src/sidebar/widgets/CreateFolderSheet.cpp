/*
 * Opens the shared folder sheet with default values and, on apply, creates a folder from what was
 * entered, under the parent fixed at construction.
 */
#include "CreateFolderSheet.h"

#include "sidebar/FolderStyle.h"

CreateFolderSheet::CreateFolderSheet(const FolderOperations &operations, const std::optional<QUuid> &parentId,
                                     QWidget *parent)
    : FolderSheet(operations, QT_TRID_NOOP("folder.new"), QT_TRID_NOOP("action.create"), parent), m_parentId(parentId)
{
    setValues(QString(), FolderStyle::defaultIcon(), FolderStyle::defaultColor());
}

void CreateFolderSheet::apply()
{
    operations().createFolder(name(), selectedIcon(), selectedColor(), m_parentId);
}
