#include "GoogleAccountRecorder.h"

#include "GoogleSignInRecord.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/CurrentSettings.h"
#include "shell/NotificationBus.h"

GoogleAccountRecorder::GoogleAccountRecorder(ModelContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
    NotificationBus &bus = NotificationBus::shared();
    bus.observe(NotificationName::GoogleAuthCompleted, this,
                [this](const QVariantMap &userInfo) { signInCompleted(userInfo); });
    bus.observe(NotificationName::GoogleAuthDisconnected, this, [this](const QVariantMap &) { signedOut(); });
}

void GoogleAccountRecorder::signInCompleted(const QVariantMap &userInfo)
{
    if (!m_context || !GoogleSignInRecord::store(CurrentSettings::settings(m_context), userInfo, Date::now()))
        return;
    m_context->save();
    AnalyticsService::shared().track(AnalyticsEvent::GoogleConnected);
    AnalyticsService::shared().identify(userInfo.value(QStringLiteral("email")).toString());
    Q_EMIT recordChanged();
}

void GoogleAccountRecorder::signedOut()
{
    if (m_context) {
        GoogleSignInRecord::clear(CurrentSettings::settings(m_context));
        m_context->save();
    }
    AnalyticsService::shared().reset();
    Q_EMIT recordChanged();
}
