#include "NotificationFeed.h"

#include "DeviceIdentifier.h"
#include "NotificationService.h"
#include "platform/BoundedReply.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

Q_LOGGING_CATEGORY(lcNotificationFeed, "quillet.notifications.feed")

const QString NotificationFeed::kPath = QStringLiteral("/functions/v1/notifications-pull");
const QString NotificationFeed::kDeliveredKey = QStringLiteral("delivered_server_notification_ids");
const QString NotificationFeed::kEnabledKey = QStringLiteral("newsNotificationsEnabled");

namespace {

// The items of an answer when it has the expected shape: an object whose
// "notifications" is an array of objects only.
std::optional<QJsonArray> feedItems(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue notifications = document.object().value(QStringLiteral("notifications"));
    if (!notifications.isArray())
        return std::nullopt;
    const QJsonArray items = notifications.toArray();
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            return std::nullopt;
    }
    return items;
}

// Only web links are kept; anything else counts as no link.
QString webLink(const QVariantMap &item)
{
    const QVariant value = item.value(QStringLiteral("deep_link"));
    if (value.typeId() != QMetaType::QString)
        return {};
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return {};
    return value.toString();
}

} // namespace

NotificationFeed &NotificationFeed::shared()
{
    static NotificationFeed instance(NotificationService::shared(), Preferences::shared(), ServiceSettings::shared());
    return instance;
}

NotificationFeed::NotificationFeed(NotificationService &notifications, Preferences &preferences,
                                   ServiceSettings &settings, QObject *parent)
    : QObject(parent), AnswerLimits({kMaxAnswerBytes, kAnswerDeadline}), m_notifications(notifications),
      m_preferences(preferences), m_settings(settings), m_network(new QNetworkAccessManager(this)),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &NotificationFeed::syncServerNotifications);
    m_writer.setMaxThreadCount(1);
}

NotificationFeed::~NotificationFeed()
{
    m_writer.waitForDone();
}

bool NotificationFeed::isConfigured() const
{
    return !m_settings.url(ServiceSettings::Setting::NotificationsUrl, kPath).isEmpty()
        && m_settings.isConfigured(ServiceSettings::Setting::NotificationsAnonKey)
        && m_settings.isConfigured(ServiceSettings::Setting::NotificationsAppSecret);
}

void NotificationFeed::startPolling()
{
    m_pollTimer.start();
    if (!m_didObserveActivation) {
        m_didObserveActivation = true;
        if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    syncAfterActivation();
            });
        }
    }
    syncServerNotifications();
}

void NotificationFeed::syncAfterActivation()
{
    const QDateTime now = m_clock();
    if (m_lastActivateSync && m_lastActivateSync->msecsTo(now) < kActivationThrottleMs)
        return;
    m_lastActivateSync = now;
    syncServerNotifications();
}

void NotificationFeed::syncServerNotifications()
{
    if (m_isSyncing || !m_preferences.boolValue(kEnabledKey, true) || !isConfigured()) {
        Q_EMIT syncFinished();
        return;
    }
    ++m_askingToPost;
    m_notifications.currentSettings(this, [this](const NotificationSettings &settings) {
        --m_askingToPost;
        if (!settings.allowsPosting() || m_isSyncing) {
            Q_EMIT syncFinished();
            return;
        }
        m_isSyncing = true;
        send();
    });
}

void NotificationFeed::send()
{
    const QUrl url = m_settings.url(ServiceSettings::Setting::NotificationsUrl, kPath);
    if (url.isEmpty()) {
        finish();
        return;
    }
    const QByteArray anonKey = m_settings.value(ServiceSettings::Setting::NotificationsAnonKey).toUtf8();
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + anonKey);
    request.setRawHeader("apikey", anonKey);
    request.setRawHeader("x-app-secret", m_settings.value(ServiceSettings::Setting::NotificationsAppSecret).toUtf8());
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("device_hash"), deviceHash()}}).toJson(QJsonDocument::Compact);
    BoundedReply *answer = BoundedReply::post(*m_network, request, body, answerLimits());
    connect(answer, &BoundedReply::finished, this, [this, answer] { replyFinished(answer); });
}

void NotificationFeed::replyFinished(BoundedReply *answer)
{
    if (answer->outcome() != BoundedReply::Outcome::Answered) {
        qCDebug(lcNotificationFeed) << "The feed did not answer whole:" << answer->reply()->error();
        finish();
        return;
    }
    deliverServerNotifications(answer->status(), answer->body());
    finish();
}

void NotificationFeed::finish()
{
    m_isSyncing = false;
    Q_EMIT syncFinished();
}

QStringList NotificationFeed::deliveredIds()
{
    if (!m_delivered)
        m_delivered = m_preferences.stringListValue(kDeliveredKey);
    return *m_delivered;
}

void NotificationFeed::storeDeliveredIds(const QStringList &ids)
{
    m_delivered = ids;
    m_writer.start([&preferences = m_preferences, ids] { preferences.setValue(kDeliveredKey, ids); });
}

int NotificationFeed::deliverServerNotifications(int status, const QByteArray &body)
{
    if (status != 200)
        return 0;
    const std::optional<QJsonArray> items = feedItems(body);
    if (!items)
        return 0;
    const bool spanish = m_notifications.prefersSpanish();
    const QString titleKey = spanish ? QStringLiteral("title_es") : QStringLiteral("title_en");
    const QString bodyKey = spanish ? QStringLiteral("body_es") : QStringLiteral("body_en");

    // Oldest first, so trimming drops the oldest.
    QStringList delivered = deliveredIds();
    QSet<QString> seen(delivered.cbegin(), delivered.cend());
    int posted = 0;
    for (const QJsonValue &value : *items) {
        const QVariantMap item = value.toObject().toVariantMap();
        const QVariant idValue = item.value(QStringLiteral("id"));
        if (idValue.typeId() != QMetaType::QString)
            continue;
        const QString id = idValue.toString();
        if (seen.contains(id))
            continue;
        const QString title = NotificationService::string(item, titleKey, QStringLiteral("title_en"));
        if (title.isEmpty())
            continue; // looked at again next time
        const QString text = NotificationService::string(item, bodyKey, QStringLiteral("body_en"));
        QVariantMap userInfo{{NotificationService::kNotificationIdKey, id}};
        const QString link = webLink(item);
        if (!link.isEmpty())
            userInfo.insert(NotificationService::kDeepLinkKey, link);
        const QVariant category = item.value(QStringLiteral("category"));
        const bool update = category.typeId() == QMetaType::QString && category.toString().toLower() == u"update";
        m_notifications.post(title, QString(), text,
                             update && !link.isEmpty() ? NotificationService::kUpdateAvailableCategory
                                                       : NotificationService::kAnnouncementCategory,
                             userInfo);
        delivered.append(id);
        seen.insert(id);
        ++posted;
    }
    if (delivered.size() > kDeliveredLimit)
        delivered.remove(0, delivered.size() - kDeliveredLimit);
    storeDeliveredIds(delivered);
    return posted;
}
