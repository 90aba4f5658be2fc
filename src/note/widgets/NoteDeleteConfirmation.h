#pragma once

class QMessageBox;
class QPushButton;
class QWidget;

// The question before a note is deleted, the same from the note screen and
// from the note list: the title over what deleting does, Cancel before
// Delete. Cancel is the default and the Escape button, so Return never
// deletes. Window-modal, deleted once closed.
class NoteDeleteConfirmation
{
public:
    // A new question, not shown yet: the caller answers its buttons and opens it.
    static QMessageBox *create(QWidget *parent);
    static QPushButton *deleteButton(const QMessageBox *box);
};
