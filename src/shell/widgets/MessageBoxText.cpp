#include "MessageBoxText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>

namespace MessageBoxText {

void setPlain(QMessageBox *box)
{
    box->setTextFormat(Qt::PlainText);
    // The label Qt makes for the informative text, by the name it gives it.
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
        informative->setOpenExternalLinks(false);
    }
}

int titleWidth(const QMessageBox *box)
{
    QFont bold = box->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A title bar is about two lines high and its buttons are square.
    const int button = 2 * metrics.height();
    return metrics.horizontalAdvance(box->windowTitle()) + 2 * 3 * button;
}

void fitTitle(QMessageBox *box)
{
    // The box sets its own size from its parts when it shows; its text's label is the one to widen.
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setMinimumWidth(titleWidth(box));
}

} // namespace MessageBoxText
