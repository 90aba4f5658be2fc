/*
 * Shows a short confirmation over its parent by animating its own position and opacity together.
 * setShown() sets up both animations for the wanted direction and starts them; when they end, the
 * widget hides if it was on its way out. Opacity is applied in paintEvent, so each step of the
 * fade is a repaint. Nothing here watches the parent's size, so the owner has to call place() when
 * that changes.
 */
#include "CopiedNotice.h"

#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

constexpr int kShadowRoom = 12; // around the card, for its shadow
constexpr int kShadowOffset = 4;
constexpr int kNoticePaddingX = 16;
constexpr int kNoticePaddingY = 10;
constexpr int kNoticeSpacing = 8;
constexpr int kCheckSize = 16;
constexpr qreal kRadius = 10;

QFont noticeFont()
{
    QFont font = Fonts::textStyle(Fonts::TextStyle::Subheadline);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

CopiedNotice::CopiedNotice(QWidget *parent)
    : QWidget(parent), m_slide(new QPropertyAnimation(this, "pos", this)),
      m_fade(new QPropertyAnimation(this, "opacity", this)), m_animation(new QParallelAnimationGroup(this))
{
    setObjectName(QStringLiteral("copiedNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(noticeFont());
    for (QPropertyAnimation *animation : {m_slide, m_fade}) {
        animation->setDuration(AnimationDuration);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        m_animation->addAnimation(animation);
    }
    // Runs after both directions, hence the check: only a finished fade-out may hide the widget.
    // stop() does not emit finished, so an interrupted fade-out does not hide it either.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        if (!m_shown)
            hide();
    });
    hide();
}

QString CopiedNotice::text() const
{
    return qtTrId("note.copiedToClipboard");
}

QSize CopiedNotice::sizeHint() const
{
    // A text 120 wide and 15 high gives a card of 16 + 16 + 8 + 120 + 16 = 176 by 36, and a widget
    // of 200 by 60 with the room for the shadow.
    const QFontMetrics metrics(font());
    const int width =
        kNoticePaddingX + kCheckSize + kNoticeSpacing + metrics.horizontalAdvance(text()) + kNoticePaddingX;
    const int height = kNoticePaddingY + std::max(kCheckSize, metrics.height()) + kNoticePaddingY;
    return {width + 2 * kShadowRoom, height + 2 * kShadowRoom};
}

void CopiedNotice::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // Stopped before the values change, so the running animation does not go on with a mix of old
    // and new ones.
    m_animation->stop();
    resize(sizeHint());
    const QPoint rest = restingPosition();
    // Coming in, it starts wholly above the parent's top edge; going out, start and end are the
    // same, so it only fades.
    m_slide->setStartValue(shown ? QPoint(rest.x(), -height()) : rest);
    m_slide->setEndValue(rest);
    // Starts from the present opacity, so a change of direction halfway does not flash: hidden at
    // 0.4, it fades from 0.4 to 0.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    if (shown) {
        // Moved before it is shown, or it would first appear where it last stood.
        move(m_slide->startValue().toPoint());
        show();
        raise();
    }
    m_animation->start();
}

void CopiedNotice::place()
{
    resize(sizeHint());
    // A running slide sets the position at every step and would overwrite a move made here.
    if (m_animation->state() != QAbstractAnimation::Running)
        move(restingPosition());
}

QPoint CopiedNotice::restingPosition() const
{
    const int parentWidth = parentWidget() ? parentWidget()->width() : width();
    // The widget starts at 60 - 12 = 48, which puts the card's own top edge at TopInset.
    return {(parentWidth - width()) / 2, TopInset - kShadowRoom};
}

QRect CopiedNotice::cardRect() const
{
    return rect().adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
}

QRect CopiedNotice::cardGeometry() const
{
    return cardRect().translated(pos());
}

void CopiedNotice::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void CopiedNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF card = cardRect();
    // A soft shadow below the card: rings of faint black, widest faintest.
    painter.setPen(Qt::NoPen);
    // Ten overlapping rings of the same alpha, so the black adds up towards the card. The widest
    // spreads 10 * 0.8 = 8 and is shifted down by 4, reaching 12 below the card: exactly
    // kShadowRoom. A larger spread or offset would be cut off at the widget's edge.
    for (int ring = kShadowRoom - 2; ring >= 1; --ring) {
        const qreal spread = ring * 0.8;
        painter.setBrush(QColor(0, 0, 0, 5));
        painter.drawRoundedRect(card.adjusted(-spread, -spread + kShadowOffset, spread, spread + kShadowOffset),
                                kRadius + spread, kRadius + spread);
    }
    QColor fill = NamedColors::color(NamedColor::ControlBackground);
    fill.setAlphaF(0.94f); // a material: what lies underneath shows faintly
    painter.setBrush(fill);
    painter.drawRoundedRect(card, kRadius, kRadius);

    const QRect check(int(card.left()) + kNoticePaddingX, int(card.center().y()) - kCheckSize / 2, kCheckSize,
                      kCheckSize);
    Symbols::icon(QStringLiteral("checkmark.circle.fill"), NamedColors::color(NamedColor::SystemGreen))
        .paint(&painter, check);
    painter.setPen(NamedColors::color(NamedColor::Label));
    const QRectF label = card.adjusted(kNoticePaddingX + kCheckSize + kNoticeSpacing, 0, -kNoticePaddingX, 0);
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

void CopiedNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Text and colours are looked up on each paint, but the width follows the language, so a
    // visible notice is also measured and centred again. A hidden one gets its size in setShown().
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) {
        if (isVisible())
            place();
        update();
    }
}
