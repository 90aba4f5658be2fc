/*
 * Wraps a dashboard card and adds what the grid needs around it: a hide button that fades in on
 * hover, and dragging to another place. It decides nothing about order or visibility itself but
 * reports through signals. A drag emits dragStarted on the source, draggedOver on a container it
 * enters and dropped on the one where it ends. The hover state, the opacity effect and the fade
 * animation work together, so changes to them should go through setHovered().
 */
#include "WidgetContainer.h"

#include "CardHoverEffect.h"
#include "DashboardCard.h"
#include "DashboardStyle.h"
#include "platform/style/Symbols.h"

#include <QApplication>
#include <QDrag>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kHideMargin = 8;
constexpr int kHideSize = 22;
constexpr int kFadeMs = 150;
} // namespace

WidgetContainer::WidgetContainer(WidgetType type, DashboardCard *card, QWidget *parent)
    : QWidget(parent), m_type(type), m_card(card), m_hide(new QToolButton(this)),
      m_hideOpacity(new QGraphicsOpacityEffect(m_hide)),
      m_hideFade(new QPropertyAnimation(m_hideOpacity, "opacity", this))
{
    setObjectName(QStringLiteral("widget_") + WidgetTypes::rawValue(type));
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The card now lies above the hide button, which was made first; setHovered() raises the
    // button again.
    card->setParent(this);
    layout->addWidget(card);
    // The container is exactly the card's size but lies between the grid's
    // gaps: drawn from here, the raised card's shadow and growth are not cut
    // at the card's edges.
    if (CardHoverEffect *effect = card->hoverEffect())
        effect->installOn(this);

    m_hide->setObjectName(QStringLiteral("hideWidget"));
    m_hide->setIcon(Symbols::icon(QStringLiteral("xmark"), NamedColors::color(NamedColor::SecondaryLabel)));
    m_hide->setIconSize(QSize(10, 10));
    m_hide->setFixedSize(kHideSize, kHideSize);
    m_hide->setCursor(Qt::PointingHandCursor);
    m_hide->setAutoRaise(true);
    m_hide->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: none; border-radius: %2px; }")
                              .arg(DashboardStyle::css(DashboardStyle::withOpacity(
                                       NamedColors::color(NamedColor::WindowBackground), 0.8)),
                                   QString::number(kHideSize / 2)));
    m_hide->setGraphicsEffect(m_hideOpacity);
    m_hideOpacity->setOpacity(0);
    // Starts hidden as well as transparent: a button with opacity 0 would still take clicks.
    m_hide->hide();
    m_hideFade->setDuration(kFadeMs);
    m_hideFade->setEasingCurve(QEasingCurve::InOutQuad);
    // Runs after a fade in either direction. Only after a fade out is the button hidden, so it
    // stays when the pointer has come back.
    connect(m_hideFade, &QPropertyAnimation::finished, this, [this] {
        if (!m_hovered)
            m_hide->hide();
    });
    connect(m_hide, &QToolButton::clicked, this, [this] { Q_EMIT hideRequested(m_type); });
}

// Reverses a running fade smoothly, starting from the opacity reached: leaving at 0.4 fades from
// 0.4 to 0, without a jump to 1.
void WidgetContainer::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Shown before the fade, as the end of the last fade out has hidden it.
    m_hide->show();
    m_hide->raise();
    m_hideFade->stop();
    m_hideFade->setStartValue(m_hideOpacity->opacity());
    m_hideFade->setEndValue(hovered ? 1.0 : 0.0);
    m_hideFade->start();
}

void WidgetContainer::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void WidgetContainer::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void WidgetContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Kept in the top right corner: in a container 300 wide the button is at x = 300 - 22 - 8 =
    // 270.
    m_hide->move(width() - kHideSize - kHideMargin, kHideMargin);
}

void WidgetContainer::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPoint = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void WidgetContainer::mouseMoveEvent(QMouseEvent *event)
{
    // A drag begins once the left button is held and the pointer has moved the platform's drag
    // distance, so a slightly unsteady click does not move the widget.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first, so one press starts at most one drag.
    m_pressed = false;
    // Emitted before exec(), which returns when the drag is over; listeners thus know the moving
    // type before the first draggedOver.
    Q_EMIT dragStarted(m_type);
    // Must be on the heap: Qt deletes the drag object itself after use, and the drag owns its mime
    // data.
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setText(WidgetTypes::rawValue(m_type));
    drag->setMimeData(mime);
    drag->setPixmap(grab().scaledToWidth(qMax(1, width() / 2), Qt::SmoothTransformation));
    // Halved like the picture, to keep the grabbed spot under the pointer: at a device pixel ratio
    // of 1, a press at (120, 60) in a container 300 wide becomes (60, 30) in a picture 150 wide.
    drag->setHotSpot(m_pressPoint / 2);
    drag->exec(Qt::MoveAction);
}

void WidgetContainer::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without text is left unaccepted, so its move and drop events do not arrive here.
    if (!event->mimeData()->hasText())
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    Q_EMIT draggedOver(m_type);
}

void WidgetContainer::dragMoveEvent(QDragMoveEvent *event)
{
    // The action is set to move here again, as each drag event carries its own answer.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void WidgetContainer::dropEvent(QDropEvent *event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Carries no type: the moving widget was named by dragStarted and the last place by
    // draggedOver.
    Q_EMIT dropped();
}
