/*
 * Builds a centred placeholder from three labels and colours it for the current appearance. The
 * constructor sets up fonts and layout, then calls applyAppearance(), which runs again on each
 * scheme change. The symbol name is kept because the pixmap has to be drawn anew in the new
 * colour.
 */
#include "ContentUnavailableView.h"

#include "platform/style/Appearance.h"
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
    , m_symbolName(symbolName)
    , m_symbol(new QLabel(this))
    , m_label(new QLabel(label, this))
    , m_description(new QLabel(this))
{
    m_symbol->setAlignment(Qt::AlignHCenter);

    m_label->setFont(Fonts::system(Fonts::textStyleSize(Fonts::TextStyle::Title2), Fonts::Weight::Bold));
    m_label->setAlignment(Qt::AlignHCenter);
    m_description->setFont(Fonts::textStyle(Fonts::TextStyle::Body));
    m_description->setAlignment(Qt::AlignHCenter);
    // Lets a long description break into lines instead of widening the view.
    m_description->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height equally, which keeps the group
    // vertically centred.
    layout->addStretch();
    layout->addWidget(m_symbol);
    layout->addSpacing(8);
    layout->addWidget(m_label);
    layout->addWidget(m_description);
    layout->addStretch();
    applyAppearance();
    // With this view as the receiver, Qt drops the connection when the view is destroyed, although
    // the shared Appearance lives on.
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &ContentUnavailableView::applyAppearance);
}

void ContentUnavailableView::applyAppearance()
{
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    // A pixmap has its colour baked in, so a palette change alone would not recolour it.
    m_symbol->setPixmap(Symbols::icon(m_symbolName, secondary).pixmap(kSymbolSize, kSymbolSize));
    QPalette palette = m_description->palette();
    palette.setColor(QPalette::WindowText, secondary);
    m_description->setPalette(palette);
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
