/*
 * Builds the message box and names its buttons, so that deleteButton() can later find the
 * destructive one by object name for the caller to connect.
 */
#include "NoteDeleteConfirmation.h"

#include "shell/widgets/MessageBoxText.h"

#include <QMessageBox>
#include <QPushButton>

QMessageBox *NoteDeleteConfirmation::create(QWidget *parent)
{
    const QString title = qtTrId("note.deleteConfirmTitle");
    auto *box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    box->setInformativeText(qtTrId("note.deleteConfirmMessage"));
    MessageBoxText::fitTitle(box);
    QPushButton *cancel = box->addButton(qtTrId("action.cancel"), QMessageBox::RejectRole);
    QPushButton *remove = box->addButton(qtTrId("action.delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deleteButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The box frees itself on close, so a pointer kept beyond that must be guarded.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    return box;
}

QPushButton *NoteDeleteConfirmation::deleteButton(const QMessageBox *box)
{
    // Null if box has no button of that name.
    return box->findChild<QPushButton *>(QStringLiteral("deleteButton"));
}
