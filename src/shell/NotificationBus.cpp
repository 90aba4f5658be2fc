#include "NotificationBus.h"

NotificationBus &NotificationBus::shared()
{
    static NotificationBus instance;
    return instance;
}

NotificationBus::NotificationBus(QObject *parent) : QObject(parent) {}

void NotificationBus::post(const QString &name, const QVariantMap &userInfo)
{
    Q_EMIT posted(name, userInfo);
}

QMetaObject::Connection NotificationBus::observe(const QString &name, const QObject *context,
                                                 std::function<void(const QVariantMap &)> handler)
{
    return connect(this, &NotificationBus::posted, context,
                   [name, handler = std::move(handler)](const QString &posted, const QVariantMap &userInfo) {
                       if (posted == name)
                           handler(userInfo);
                   });
}
