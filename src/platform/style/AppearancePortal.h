#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QVariant>
#include <optional>

class QDBusPendingCallWatcher;

// The freedesktop appearance portal's "color-scheme" setting
// (org.freedesktop.portal.Settings, namespace "org.freedesktop.appearance"):
// read once, asynchronously, then followed through SettingChanged. Says nothing
// when no portal answers on the session bus.
class AppearancePortal : public QObject
{
    Q_OBJECT

public:
    explicit AppearancePortal(QObject *parent = nullptr);

    // Unwraps the portal's reply value, which some versions nest in a second variant.
    static std::optional<uint> colorSchemeFromReply(const QVariant &value);

Q_SIGNALS:
    // 0 no preference, 1 prefers dark, 2 prefers light.
    void colorSchemeChanged(uint value);

private Q_SLOTS:
    void settingChanged(const QDBusMessage &message);

private:
    void readFinished(QDBusPendingCallWatcher *watcher);
};
