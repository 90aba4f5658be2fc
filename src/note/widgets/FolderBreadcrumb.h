#pragma once

#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <functional>
#include <optional>

class Folder;
class FolderPickerList;
class ModelContext;
class Note;
template<class T> class LiveQuery;

// The note's folder path under its title: a flat button "folder › sub ›
// leaf" (or "No folder") with a pointing hand; a click opens the folder
// picker as a popup below it, and a choice there moves the note.
class FolderBreadcrumb : public QPushButton
{
    Q_OBJECT

public:
    FolderBreadcrumb(Note *note, ModelContext *context, QWidget *parent = nullptr);

    // The text of the path as shown, chevrons as "›".
    QString pathText() const;
    // The open picker, if any.
    FolderPickerList *picker() const;
    void showPicker();

    // Called with the chosen folder (none for "no folder").
    std::function<void(const std::optional<QUuid> &)> onMove;

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QList<Folder *> folders() const;
    void refresh();

    QPointer<Note> m_note;
    LiveQuery<Folder> *m_folders;
    QStringList m_names;
    QPointer<FolderPickerList> m_picker;
};
