#include "MessageBoxText.h"

#include <QFontMetrics>
#include <QGridLayout>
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
    // The box sets its own size from its layout's when it shows, wrapping its text only when the text is wider
    // than the layout needs: a row as wide as the title widens the layout and leaves the text free to wrap (a
    // minimum width on the text's label would have it shown on one line, cut at that width).
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
}

} // namespace MessageBoxText
