#pragma once

#include "sidebar/FolderOperations.h"

#include <QDialog>
#include <QList>

class QAbstractButton;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

// The sheet that creates or edits a folder: a name, one of eight icons and
// one of eight colours. Return or Ctrl+Return confirms (only with a name,
// which may be all spaces), Escape or Ctrl+Escape cancels. The sheet closes
// itself after either.
class FolderSheet : public QDialog
{
    Q_OBJECT

public:
    QString name() const;
    QString selectedIcon() const { return m_selectedIcon; }
    QString selectedColor() const { return m_selectedColor; }
    void setSelectedIcon(const QString &icon);
    void setSelectedColor(const QString &color);

    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The choice buttons, in display order; a button is checked while its
    // choice is the selected one.
    const QList<QAbstractButton *> &iconButtons() const { return m_iconButtons; }
    const QList<QAbstractButton *> &colorButtons() const { return m_colorButtons; }

    // Runs the sheet's action when a name is there.
    void confirm();

protected:
    FolderSheet(const FolderOperations &operations, const char *titleKey, const char *confirmKey, QWidget *parent);
    void setValues(const QString &name, const QString &icon, const QString &color);
    const FolderOperations &operations() const { return m_operations; }
    // Creates or saves; the sheet then closes.
    virtual void apply() = 0;

private:
    QWidget *iconSection();
    QLayout *colorSection();
    void syncChoices();

    FolderOperations m_operations;
    QLineEdit *m_nameField;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    QList<QAbstractButton *> m_iconButtons;
    QList<QAbstractButton *> m_colorButtons;
    QString m_selectedIcon;
    QString m_selectedColor;
};
