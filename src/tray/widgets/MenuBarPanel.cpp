/*
 * Wraps the panel's view in a top-level window and decides where it opens and when it closes.
 * toggle() leads to openAt(), which picks a screen, sizes the window, moves it by placement() and
 * shows it; showEvent then tells the controller. A popup is closed by Qt on an outside press, the
 * other kind hides itself in changeEvent, and Escape hides both. A timer started in
 * mousePressEvent links a closing press on the icon with the click that follows it.
 */
#include "MenuBarPanel.h"

#include "MenuBarView.h"
#include "platform/style/NamedColors.h"
#include "tray/MenuBarController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A close caused by a press on the icon is followed by the icon's own click.
constexpr int kIconClickWindowMs = 500;

} // namespace

MenuBarPanel::MenuBarPanel(MenuBarController *controller, Kind kind, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_view(new MenuBarView(controller, this)), m_kind(kind)
{
    setObjectName(QStringLiteral("menuBarPanel"));
    setWindowTitle(qtTrId("menubar.productName"));
    if (kind == Kind::Popup) {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        // The press that closes the popup is not handed on to what lies below.
        setAttribute(Qt::WA_NoMouseReplay);
    } else {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
    setPalette(NamedColors::palette(Appearance::shared().scheme()));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(MenuBarView::kWidth, kHeight);
}

MenuBarPanel::Kind MenuBarPanel::defaultKind()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? Kind::ActivationWindow : Kind::Popup;
}

QPoint MenuBarPanel::placement(const QRect &iconGeometry, const QSize &size, const QRect &screen)
{
    QPoint position;
    if (iconGeometry.isValid() && !iconGeometry.isEmpty()) {
        const bool iconBelowMiddle = iconGeometry.center().y() > screen.center().y();
        position = QPoint(iconGeometry.x() + iconGeometry.width() / 2 - size.width() / 2,
                          iconBelowMiddle ? iconGeometry.top() - size.height() : iconGeometry.bottom() + 1);
    } else {
        position = QPoint(screen.right() + 1 - size.width(), screen.top());
    }
    // Pulls the panel back inside the screen. A 600 by 500 panel under a 24 by 24 icon at (1880,
    // 0) on a 1920 by 1080 screen would start at x 1592 and is moved to 1320. The inner qMax keeps
    // the upper bound from falling below the lower one when the panel is larger than the screen.
    position.setX(qBound(screen.left(), position.x(), qMax(screen.left(), screen.right() + 1 - size.width())));
    position.setY(qBound(screen.top(), position.y(), qMax(screen.top(), screen.bottom() + 1 - size.height())));
    return position;
}

void MenuBarPanel::toggle(const QRect &iconGeometry)
{
    if (isVisible()) {
        hide();
        return;
    }
    // A click within 500 ms of the closing press is swallowed once; clearing the marker lets the
    // next click open the panel.
    if (m_closedByIconClick.isValid() && m_closedByIconClick.elapsed() < kIconClickWindowMs) {
        m_closedByIconClick.invalidate();
        return;
    }
    openAt(iconGeometry);
}

void MenuBarPanel::openAt(const QRect &iconGeometry)
{
    m_iconGeometry = iconGeometry;
    const bool hasPlace = iconGeometry.isValid() && !iconGeometry.isEmpty();
    QScreen *screen = hasPlace ? QGuiApplication::screenAt(iconGeometry.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize size(MenuBarView::kWidth, qMax(kHeight, m_view->sizeHint().height()));
    resize(size);
    if (screen)
        move(placement(iconGeometry, size, screen->availableGeometry()));
    show();
    raise();
    activateWindow();
}

void MenuBarPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::PopupFocusReason);
    m_controller->panelShown();
}

void MenuBarPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    // An open popup also receives presses outside its rectangle. One on the icon is noted here,
    // before the base class closes the popup.
    if (!rect().contains(event->position().toPoint()) && m_iconGeometry.contains(global))
        m_closedByIconClick.start();
    QWidget::mousePressEvent(event);
}

void MenuBarPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (m_kind == Kind::ActivationWindow && event->type() == QEvent::ActivationChange && !isActiveWindow())
        hide();
}

void MenuBarPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
