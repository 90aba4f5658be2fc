/*
 * Sizes and paints a button whose capsule, symbol and title all follow from the font's height. The
 * size hint and the painting repeat the same paddings and gap, so a change to one has to be made
 * in the other, or the title no longer fits its capsule.
 */
#include "QuickActionChip.h"

#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 8;
constexpr int kChipSpacing = 6;
} // namespace

QuickActionChip::QuickActionChip(const QString &icon, const QString &title, QWidget *parent)
    : QAbstractButton(parent), m_symbol(icon)
{
    setObjectName(QStringLiteral("quickAction"));
    setText(title);
    setFont(Fonts::textStyle(Fonts::TextStyle::Caption));
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize QuickActionChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int iconSize = metrics.height();
    // With a font height of 14 and a title 60 wide this gives 24 + 14 + 6 + 60 = 104 by 16 + 14 =
    // 30.
    return {kPaddingX * 2 + iconSize + kChipSpacing + metrics.horizontalAdvance(text()),
            kPaddingY * 2 + metrics.height()};
}

void QuickActionChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = NamedColors::color(NamedColor::SecondaryLabel);
    // Pressing doubles the fill's opacity.
    fill.setAlphaF(fill.alphaF() * (isDown() ? 0.2F : 0.1F));
    QPainterPath capsule;
    const QRectF bounds = rect();
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, fill);
    const QFontMetrics metrics(font());
    const int iconSize = metrics.height();
    const QColor label = NamedColors::color(NamedColor::Label);
    const QRect icon(kPaddingX, (height() - iconSize) / 2, iconSize, iconSize);
    Symbols::icon(m_symbol, label).paint(&painter, icon);
    painter.setPen(label);
    painter.setFont(font());
    // QRect::right() is the last pixel inside, hence the + 1: an icon 14 wide ends at 25 and the
    // title starts at 32.
    painter.drawText(QRect(icon.right() + 1 + kChipSpacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}
