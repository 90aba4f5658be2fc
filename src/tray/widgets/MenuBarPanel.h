#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

class MenuBarController;
class MenuBarView;

// The window that holds the quick panel. On X11 it is a frameless popup
// under the tray icon (at the top right of the pointer's screen when the
// icon's place is unknown), kept on screen; it takes the keyboard and closes
// on any click outside it. On Wayland, where a client cannot place its
// windows, it is a frameless window that closes when it loses activation.
class MenuBarPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 500;

    enum class Kind { Popup, ActivationWindow };

    explicit MenuBarPanel(MenuBarController *controller, Kind kind = defaultKind(), QWidget *parent = nullptr);

    // Popup, except on Wayland.
    static Kind defaultKind();

    MenuBarView *view() const { return m_view; }

    // Where a panel of the given size opens: centred under the icon (above it
    // when the icon sits in the lower half of the screen), or at the top
    // right of the screen without an icon place; always inside the screen.
    static QPoint placement(const QRect &iconGeometry, const QSize &size, const QRect &screen);

    // Opens the panel at the icon, or closes it when it is open. The click on
    // the icon that just closed the popup does not reopen it.
    void toggle(const QRect &iconGeometry);
    void openAt(const QRect &iconGeometry);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MenuBarController *m_controller;
    MenuBarView *m_view;
    Kind m_kind;
    QRect m_iconGeometry;
    QElapsedTimer m_closedByIconClick;
};
