/*
 * Ties the system tray icon to the panel and the menu. Menu entries go straight to the controller,
 * while a click on the icon or a bus notification acts on the panel.
 */
#include "TrayIcon.h"

#include "MenuBarPanel.h"
#include "shell/NotificationBus.h"
#include "tray/MenuBarController.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

QIcon maskIcon()
{
    QIcon icon(QStringLiteral(":/tray/MenuBarIcon.svg"));
    icon.setIsMask(true);
    return icon;
}

} // namespace

TrayIcon::TrayIcon(MenuBarController *controller, QObject *parent)
    : QObject(parent), m_controller(controller), m_panel(new MenuBarPanel(controller)), m_menu(new QMenu),
      m_tray(new QSystemTrayIcon(maskIcon(), this))
{
    m_tray->setToolTip(qtTrId("menubar.productName"));
    connect(m_menu->addAction(qtTrId("menubar.openApp")), &QAction::triggered, controller,
            &MenuBarController::openMainWindow);
    connect(m_menu->addAction(qtTrId("menubar.preferences")), &QAction::triggered, controller,
            &MenuBarController::openPreferences);
    m_menu->addSeparator();
    connect(m_menu->addAction(qtTrId("menubar.quit")), &QAction::triggered, controller,
            &MenuBarController::quitApplication);
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click. A context click arrives with another reason and must not
        // toggle the panel while the menu opens.
        if (reason == QSystemTrayIcon::Trigger)
            togglePanel();
    });
    controller->notificationBus()->observe(NotificationName::CloseMenuBarPopover, m_panel,
                                           [this](const QVariantMap &) { m_panel->hide(); });
    m_tray->show();
}

// The menu has no parent and setContextMenu does not take ownership, so it is deleted here. The
// tray icon is a child of this object and goes later, in QObject's destructor.
TrayIcon::~TrayIcon()
{
    delete m_panel;
    delete m_menu;
}

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::togglePanel()
{
    m_panel->toggle(m_tray->geometry());
}
