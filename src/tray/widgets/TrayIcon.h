#pragma once

#include <QObject>
#include <QPointer>

class MenuBarController;
class MenuBarPanel;
class QMenu;
class QSystemTrayIcon;

// Quillet's icon in the desktop's tray: a monochrome mask icon whose click
// opens or closes the quick panel, and a menu (open, settings, quit) for
// trays that only show menus. The panel also closes on
// "CloseMenuBarPopover". Made only where a tray exists.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(MenuBarController *controller, QObject *parent = nullptr);
    ~TrayIcon() override;

    static bool isAvailable();

    QSystemTrayIcon *systemTrayIcon() const { return m_tray; }
    MenuBarPanel *panel() const { return m_panel; }
    QMenu *contextMenu() const { return m_menu; }

    // Opens or closes the panel at the icon.
    void togglePanel();

private:
    MenuBarController *m_controller;
    MenuBarPanel *m_panel;
    QMenu *m_menu;
    QSystemTrayIcon *m_tray;
};
