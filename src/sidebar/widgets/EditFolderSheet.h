#pragma once

#include "FolderSheet.h"
#include "model/Folder.h"

#include <QPointer>

// Changes a folder's name, icon and colour; starts from the folder's values
// (an icon or colour outside the choices shows nothing selected and is kept
// unless another is picked).
class EditFolderSheet : public FolderSheet
{
    Q_OBJECT

public:
    EditFolderSheet(const FolderOperations &operations, Folder *folder, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void apply() override;

private:
    void load();

    QPointer<Folder> m_folder;
};
