#include "HoverTooltipBubble.h"

#include "platform/style/Fonts.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <climits>
#include <cmath>

HoverTooltipBubble::HoverTooltipBubble(const QString &text, QWidget *parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      m_text(text)
{
    setObjectName(QStringLiteral("hoverTooltip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(bubbleSize(text));
}

QFont HoverTooltipBubble::textFont()
{
    return Fonts::system(kFontSize, Fonts::Weight::Semibold);
}

QSize HoverTooltipBubble::textSize(const QString &text)
{
    const QFontMetricsF metrics(textFont());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, kWrapWidth, INT_MAX), Qt::TextWordWrap, text);
    return QSize(int(std::ceil(bounds.width())), int(std::ceil(bounds.height())));
}

QSize HoverTooltipBubble::bubbleSize(const QString &text)
{
    const QSize measured = textSize(text);
    return QSize(measured.width() + 2 * kHorizontalPadding, measured.height() + 2 * kVerticalPadding + kArrowHeight);
}

// X11 compositors fade the whole window; elsewhere the bubble fades its own painting.
bool HoverTooltipBubble::fadesWholeWindow()
{
    return QGuiApplication::platformName() == u"xcb";
}

void HoverTooltipBubble::showAbove(const QRect &anchorRect)
{
    const QSize size = bubbleSize(m_text);
    move(anchorRect.center().x() + 1 - size.width() / 2, anchorRect.top() - kGap - size.height());
    if (fadesWholeWindow()) {
        // Without a compositor X11 draws no transparency: the window takes the bubble's shape.
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
        setWindowOpacity(0);
    }
    show();
    fadeTo(1, kFadeInMs);
}

void HoverTooltipBubble::dismiss()
{
    fadeTo(0, kFadeOutMs);
    connect(m_fade, &QVariantAnimation::finished, this, &QWidget::close);
}

void HoverTooltipBubble::fadeTo(qreal target, int durationMs)
{
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toReal();
            if (fadesWholeWindow())
                setWindowOpacity(m_opacity);
            else
                update();
        });
    }
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(target);
    m_fade->setDuration(durationMs);
    m_fade->start();
}

// The rounded rectangle and, below its middle, the arrow.
QPainterPath HoverTooltipBubble::outline() const
{
    const qreal bubbleHeight = height() - kArrowHeight;
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(0, 0, width(), bubbleHeight), kCornerRadius, kCornerRadius);
    const qreal middle = width() / 2.0;
    QPainterPath arrow;
    arrow.moveTo(middle - kArrowWidth / 2.0, bubbleHeight);
    arrow.lineTo(middle, height());
    arrow.lineTo(middle + kArrowWidth / 2.0, bubbleHeight);
    arrow.closeSubpath();
    return bubble.united(arrow);
}

void HoverTooltipBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!fadesWholeWindow())
        painter.setOpacity(m_opacity);

    painter.fillPath(outline(), Qt::black);

    painter.setPen(Qt::white);
    painter.setFont(textFont());
    painter.drawText(QRect(QPoint(kHorizontalPadding, kVerticalPadding), textSize(m_text)), Qt::TextWordWrap, m_text);
}
