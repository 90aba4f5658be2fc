#include "ContentUnavailableView.h"

#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSymbolSize = 40;

} // namespace

ContentUnavailableView::ContentUnavailableView(const QString &label, const QString &symbolName, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_description(new QLabel(this))
{
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Symbols::icon(symbolName, secondary).pixmap(kSymbolSize, kSymbolSize));
    symbol->setAlignment(Qt::AlignHCenter);

    m_label->setFont(Fonts::system(Fonts::textStyleSize(Fonts::TextStyle::Title2), Fonts::Weight::Bold));
    m_label->setAlignment(Qt::AlignHCenter);
    m_description->setFont(Fonts::textStyle(Fonts::TextStyle::Body));
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setWordWrap(true);
    QPalette palette = m_description->palette();
    palette.setColor(QPalette::WindowText, secondary);
    m_description->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(symbol);
    layout->addSpacing(8);
    layout->addWidget(m_label);
    layout->addWidget(m_description);
    layout->addStretch();
}

QString ContentUnavailableView::label() const
{
    return m_label->text();
}

QString ContentUnavailableView::description() const
{
    return m_description->text();
}

void ContentUnavailableView::setDescription(const QString &description)
{
    m_description->setText(description);
}
