/*
 * Paints the waiting row and walks its enlarged dot. A repeating timer picks the next dot every
 * 300 ms, and each pick starts a 200 ms animation that moves m_progress from 0 to 1. dotScale()
 * turns that progress into the size of the growing and the shrinking dot when the row is painted.
 * Showing the row starts the timer and hiding it stops both clocks, so a hidden row costs no
 * repaints.
 */
#include "InlineLoadingView.h"

#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSpacing = 10;
constexpr int kDotSpacing = 4;
constexpr int kDotsPadding = 10;
constexpr int kDotsRadius = 12;
constexpr int kTrailingSpace = 40;
constexpr int kStepAnimationMs = 200;
constexpr int kInset = 20;

// Multiplies the alpha the colour already has: 0.5 with an opacity of 0.1 becomes 0.05.
QColor colorWithOpacity(QColor color, float opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}
} // namespace

InlineLoadingView::InlineLoadingView(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("loadingRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row is inset from the list's own padding.
    setContentsMargins(kInset, 0, kInset, 0);
    m_timer->setInterval(kStepMs);
    connect(m_timer, &QTimer::timeout, this, &InlineLoadingView::advanceDot);
    m_step.setDuration(kStepAnimationMs);
    m_step.setEasingCurve(QEasingCurve::InOutQuad);
    m_step.setStartValue(0.0);
    m_step.setEndValue(1.0);
    connect(&m_step, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
}

void InlineLoadingView::advanceDot()
{
    // The old dot is kept before the index moves on, since it shrinks while the new one grows.
    // Progress goes back to 0 so that no repaint shows the new dot at full size first.
    m_previous = m_dotIndex;
    m_dotIndex = (m_dotIndex + 1) % 3;
    m_progress = 0;
    m_step.stop();
    m_step.start();
    update();
}

double InlineLoadingView::dotScale(int i) const
{
    const double grow = kEnlarged - 1.0;
    // The two dots share one progress: at 0.5 both are at 1.15, at 1.0 the current one is at 1.3
    // and the previous at 1.0. The current dot is tested first, which matters at the start, when
    // both indexes are 0.
    if (i == m_dotIndex)
        return 1.0 + grow * m_progress;
    if (i == m_previous)
        return 1.0 + grow * (1.0 - m_progress);
    return 1.0;
}

QRect InlineLoadingView::avatarRect() const
{
    return {contentsRect().left(), 0, kAvatarSize, kAvatarSize};
}

QRect InlineLoadingView::dotsRect() const
{
    const int width = 3 * kDotSize + 2 * kDotSpacing + 2 * kDotsPadding;
    return {contentsRect().left() + kAvatarSize + kSpacing, 0, width, kDotSize + 2 * kDotsPadding};
}

QSize InlineLoadingView::sizeHint() const
{
    // With insets of 20 the bubble starts at 20 + 24 + 10 = 54 and is 18 + 8 + 20 = 46 wide.
    // QRect::right() is the last pixel, 99, hence the 1; adding 40 and the right inset of 20 gives
    // 160 by 26.
    const QRect dots = dotsRect();
    return {dots.right() + 1 + kTrailingSpace + contentsMargins().right(), std::max(kAvatarSize, dots.height())};
}

void InlineLoadingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor purple = NamedColors::color(NamedColor::SystemPurple);
    const QRectF avatar = avatarRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorWithOpacity(purple, 0.1F));
    painter.drawEllipse(avatar);
    const QRect icon(0, 0, 12, 12);
    Symbols::icon(QStringLiteral("sparkles"), purple)
        .paint(&painter, icon.translated(avatar.center().toPoint() - icon.center()));

    const QRectF dots = dotsRect();
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    QPainterPath bubble;
    bubble.addRoundedRect(dots, kDotsRadius, kDotsRadius);
    painter.fillPath(bubble, colorWithOpacity(secondary, 0.1F));
    painter.setBrush(secondary);
    for (int i = 0; i < 3; ++i) {
        // Dots scale about fixed centres, 67, 77 and 87 for a bubble at 54, so growing one does
        // not move its neighbours.
        const QPointF centre(dots.left() + kDotsPadding + i * (kDotSize + kDotSpacing) + kDotSize / 2.0,
                             dots.center().y());
        const double radius = kDotSize / 2.0 * dotScale(i);
        painter.drawEllipse(centre, radius, radius);
    }
}

void InlineLoadingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void InlineLoadingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
    m_step.stop();
}
