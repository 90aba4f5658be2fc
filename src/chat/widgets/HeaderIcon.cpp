/*
 * Builds a small auto-raising tool button from a symbol name; the parent owns the button, and the
 * object name lets style sheets and child lookups find it.
 */
#include "HeaderIcon.h"

#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QToolButton>

QToolButton *headerIconButton(const QString &symbol, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, NamedColors::color(NamedColor::SecondaryLabel)));
    button->setIconSize(QSize(14, 14));
    button->setCursor(Qt::ArrowCursor);
    return button;
}
