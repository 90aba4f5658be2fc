#include "ContentUnavailableView.h"

#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSymbolSide = 40;

} // namespace

ContentUnavailableView::ContentUnavailableView(QWidget *parent)
    : QWidget(parent), m_symbol(new QLabel(this)), m_label(new QLabel(this)), m_description(new QLabel(this)),
      m_action(new QPushButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->setSpacing(8);
    for (QLabel *label : {m_symbol, m_label, m_description}) {
        label->setTextFormat(Qt::PlainText); // a search's own words may be among them
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addWidget(m_action, 0, Qt::AlignHCenter);
    layout->addStretch();

    m_label->setFont(Fonts::system(Fonts::textStyleSize(Fonts::TextStyle::Title2), Fonts::Weight::Bold));
    m_description->setFont(Fonts::textStyle(Fonts::TextStyle::Body));
    connect(m_action, &QPushButton::clicked, this, &ContentUnavailableView::actionTriggered);
    m_action->hide();
}

void ContentUnavailableView::setContent(const QString &symbol, const QString &label, const QString &description,
                                        const QString &actionTitle)
{
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    m_symbol->setPixmap(Symbols::icon(symbol, secondary).pixmap(kSymbolSide, kSymbolSide));
    m_label->setText(label);
    m_description->setText(description);
    QPalette palette = m_description->palette();
    palette.setColor(QPalette::WindowText, secondary);
    m_description->setPalette(palette);
    m_action->setText(actionTitle);
    m_action->setVisible(!actionTitle.isEmpty());
}

QString ContentUnavailableView::label() const
{
    return m_label->text();
}

QString ContentUnavailableView::description() const
{
    return m_description->text();
}
