#pragma once

#include <QFrame>
#include <QList>
#include <QUuid>
#include <optional>

class Folder;
class QAbstractButton;

// The folder picker: "Move to folder", then "No folder" and every folder as
// a tree, indented by depth, the note's current folder checked and tinted.
// Shown as a popup; a click on a row reports the choice.
class FolderPickerList : public QFrame
{
    Q_OBJECT

public:
    FolderPickerList(const QList<Folder *> &folders, const std::optional<QUuid> &currentFolderId,
                     QWidget *parent = nullptr);

    QList<QAbstractButton *> rows() const { return m_rows; }

Q_SIGNALS:
    void selected(const std::optional<QUuid> &folderId);

private:
    QAbstractButton *row(Folder *folder, int depth, bool current);

    QList<QAbstractButton *> m_rows;
};
