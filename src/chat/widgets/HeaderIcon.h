#pragma once

#include <QString>

class QToolButton;
class QWidget;

// The icon buttons of the assistant panel's headers: a borderless symbol at
// 14 points in the secondary colour, keeping the arrow cursor.
QToolButton *headerIconButton(const QString &symbol, const QString &objectName, QWidget *parent);
