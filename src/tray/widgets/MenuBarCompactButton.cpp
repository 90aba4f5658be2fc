/*
 * Lays out an icon label and a title label in a hover row. The constructor and later callers go
 * through setContent, so text, symbol and accessible name stay in step.
 */
#include "MenuBarCompactButton.h"

#include "PanelText.h"
#include "platform/style/Fonts.h"
#include "platform/style/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>

MenuBarCompactButton::MenuBarCompactButton(const QString &title, const QString &symbol, const QColor &color,
                                           QWidget *parent)
    : HoverRow(0.08, parent), m_icon(new QLabel(this)),
      m_title(PanelText::text(title, Fonts::system(13), NamedColor::Label, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(10);
    m_icon->setFixedWidth(18);
    m_icon->setAlignment(Qt::AlignCenter);
    // Mouse events pass the label by and reach the button, so a click on the symbol counts as a
    // click on the row.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_icon);
    layout->addWidget(m_title);
    layout->addStretch();
    setContent(title, symbol, color);
}

void MenuBarCompactButton::setContent(const QString &title, const QString &symbol, const QColor &color)
{
    m_title->setText(title);
    m_icon->setPixmap(Symbols::icon(symbol, color).pixmap(13, 13));
    // The title lives in a separate label and the button's own text stays empty, so assistive
    // technology needs this name.
    setAccessibleName(title);
}

QString MenuBarCompactButton::title() const
{
    return m_title->text();
}
