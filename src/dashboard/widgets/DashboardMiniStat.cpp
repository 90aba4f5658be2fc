/*
 * Stacks a symbol, a value and a caption, centred, on a rounded background that paintEvent draws
 * in a faint shade of the symbol's colour.
 */
#include "DashboardMiniStat.h"

#include "DashboardStyle.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

DashboardMiniStat::DashboardMiniStat(const QString &value, const QString &label, const QString &icon,
                                     const QColor &color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(6);
    layout->addWidget(DashboardStyle::symbol(icon, 18, color, this), 0, Qt::AlignHCenter);
    QFont valueFont = Fonts::system(22, Fonts::Weight::Bold);
    m_value = DashboardStyle::label(value, valueFont, NamedColor::Label, this);
    m_label =
        DashboardStyle::label(label, Fonts::textStyle(Fonts::TextStyle::Caption2), NamedColor::SecondaryLabel, this);
    layout->addWidget(m_value, 0, Qt::AlignHCenter);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    // Expanding sideways lets the tile take up spare width in its row, while the height stays near
    // what the labels need.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(0);
}

QString DashboardMiniStat::value() const
{
    // The label is the only store of the value, so this returns exactly what is displayed.
    return m_value->text();
}

QString DashboardMiniStat::label() const
{
    return m_label->text();
}

void DashboardMiniStat::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The opacity replaces the alpha of the tile's colour; the symbol was drawn with the colour
    // unchanged.
    painter.setBrush(DashboardStyle::withOpacity(m_color, 0.06));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
