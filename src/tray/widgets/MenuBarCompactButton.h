#pragma once

#include "HoverRow.h"

#include <QColor>

// A full-width button of the panel's right column: a tinted symbol in a
// column 18 wide, then its title.
class MenuBarCompactButton : public HoverRow
{
    Q_OBJECT

public:
    MenuBarCompactButton(const QString &title, const QString &symbol, const QColor &color, QWidget *parent = nullptr);

    // Changes title, symbol and colour together (the record button).
    void setContent(const QString &title, const QString &symbol, const QColor &color);
    QString title() const;

private:
    class QLabel *m_icon;
    class QLabel *m_title;
};
