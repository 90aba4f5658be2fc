#include "Alert.h"

#include "shell/widgets/MessageBoxText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>
#include <memory>

void Alert::present(const Alert &alert, QWidget *parent)
{
    const std::unique_ptr<QMessageBox> box(messageBox(alert, parent));
    box->exec();
}

QMessageBox *Alert::messageBox(const Alert &alert, QWidget *parent)
{
    auto *box = new QMessageBox(alert.style == Style::Warning ? QMessageBox::Warning : QMessageBox::Information,
                                alert.title, alert.title, QMessageBox::NoButton, parent);
    box->setInformativeText(alert.text);
    MessageBoxText::setPlain(box); // texts name files and folders
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // A message box is as narrow as its texts: a short message left the
    // window manager too little room for the title ("Impor…plete"). The box
    // sizes itself from its layout, so the width goes in as a spacer.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(widthForTitle(alert.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

int Alert::widthForTitle(const QString &title)
{
    // Title bars draw in a bold face, often larger than the window's text.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * 5 / 4);
    else
        font.setPointSizeF(font.pointSizeF() * 1.25);
    return std::max(kMinimumWidth, QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtonsWidth);
}
