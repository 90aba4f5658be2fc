#pragma once

#include "FolderSheet.h"

#include <QUuid>
#include <optional>

// Creates a folder, at the top level or under parentId, with sortOrder 0.
// Starts with an empty name, the first icon and the first colour.
class CreateFolderSheet : public FolderSheet
{
    Q_OBJECT

public:
    CreateFolderSheet(const FolderOperations &operations, const std::optional<QUuid> &parentId,
                      QWidget *parent = nullptr);

    std::optional<QUuid> parentId() const { return m_parentId; }

protected:
    void apply() override;

private:
    std::optional<QUuid> m_parentId;
};
