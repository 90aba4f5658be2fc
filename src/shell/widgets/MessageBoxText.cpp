#include "MessageBoxText.h"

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

} // namespace MessageBoxText
