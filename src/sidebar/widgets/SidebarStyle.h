#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Small drawing helpers shared by the sidebar's widgets and sheets.
namespace SidebarStyle {

// The colour with its opacity multiplied by opacity ("blue at 15 %").
QColor withOpacity(QColor color, qreal opacity);

// A label in the secondary text colour.
QLabel *secondaryLabel(const QString &text, const QFont &font, QWidget *parent);

} // namespace SidebarStyle
