#include "CopiedNotice.h"

#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

constexpr int kShadowRoom = 12; // around the card, so that its shadow is not cut off
constexpr int kCheckSize = 16;

} // namespace

CopiedNotice::CopiedNotice(QWidget *parent)
    : QWidget(parent), m_card(new QWidget(this)), m_check(new QLabel(m_card)), m_text(new QLabel(m_card)),
      m_opacity(new QGraphicsOpacityEffect(this)), m_slide(new QPropertyAnimation(this, "pos", this)),
      m_fade(new QPropertyAnimation(m_opacity, "opacity", this)), m_animation(new QParallelAnimationGroup(this))
{
    setObjectName(QStringLiteral("copiedNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_card->setObjectName(QStringLiteral("copiedCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_check->setObjectName(QStringLiteral("copiedCheck"));
    m_text->setObjectName(QStringLiteral("copiedText"));
    m_text->setText(qtTrId("note.copiedToClipboard"));
    QFont font = Fonts::textStyle(Fonts::TextStyle::Subheadline);
    font.setWeight(QFont::Medium);
    m_text->setFont(font);

    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    auto *room = new QHBoxLayout(this);
    room->setContentsMargins(kShadowRoom, kShadowRoom, kShadowRoom, kShadowRoom);
    room->addWidget(m_card);

    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 26));
    m_card->setGraphicsEffect(shadow);
    setGraphicsEffect(m_opacity);

    for (QPropertyAnimation *animation : {m_slide, m_fade}) {
        animation->setDuration(AnimationDuration);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        m_animation->addAnimation(animation);
    }
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        if (!m_shown)
            hide();
    });
    applyColors();
    hide();
}

void CopiedNotice::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_animation->stop();
    adjustSize();
    const QPoint rest = restingPosition();
    if (shown) {
        m_slide->setStartValue(QPoint(rest.x(), -height()));
        m_slide->setEndValue(rest);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        move(m_slide->startValue().toPoint());
        show();
        raise();
    } else {
        // Fades where it stands.
        m_slide->setStartValue(rest);
        m_slide->setEndValue(rest);
        m_fade->setStartValue(m_opacity->opacity());
        m_fade->setEndValue(0.0);
    }
    m_animation->start();
}

void CopiedNotice::place()
{
    adjustSize();
    if (m_animation->state() != QAbstractAnimation::Running)
        move(restingPosition());
}

QPoint CopiedNotice::restingPosition() const
{
    const int parentWidth = parentWidget() ? parentWidget()->width() : width();
    return {(parentWidth - width()) / 2, TopInset - kShadowRoom};
}

void CopiedNotice::applyColors()
{
    m_check->setPixmap(
        Symbols::icon(QStringLiteral("checkmark.circle.fill"), NamedColors::color(NamedColor::SystemGreen))
            .pixmap(QSize(kCheckSize, kCheckSize), devicePixelRatioF()));
    QColor card = NamedColors::color(NamedColor::ControlBackground);
    card.setAlphaF(0.92f); // a material: the text underneath shows faintly
    m_card->setStyleSheet(
        QStringLiteral("#copiedCard { background: %1; border-radius: 10px; }").arg(card.name(QColor::HexArgb)));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(NamedColor::Label));
    m_text->setPalette(palette);
}

void CopiedNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    else if (event->type() == QEvent::LanguageChange)
        m_text->setText(qtTrId("note.copiedToClipboard"));
}
