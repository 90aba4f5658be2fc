#include "Alert.h"

#include "shell/widgets/MessageBoxText.h"

#include <QMessageBox>

void Alert::present(const Alert &alert, QWidget *parent)
{
    QMessageBox box(alert.style == Style::Warning ? QMessageBox::Warning : QMessageBox::Information, alert.title,
                    alert.title, QMessageBox::NoButton, parent);
    box.setInformativeText(alert.text);
    MessageBoxText::setPlain(&box); // texts name files and folders
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}
