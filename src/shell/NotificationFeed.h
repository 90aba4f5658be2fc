#pragma once

#include "platform/AnswerLimits.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

class BoundedReply;
class NotificationService;
class Preferences;
class QNetworkAccessManager;
class ServiceSettings;

// The maker's news feed: a backend function polled while Quillet runs, whose
// new items become announcement and update notifications in the user's
// language (English or Spanish), each posted once. The service settings
// NOTIFICATIONS_URL, NOTIFICATIONS_ANON_KEY and NOTIFICATIONS_APP_SECRET name
// the backend; while any is empty nothing is sent. The user switches the feed
// off with the preference "newsNotificationsEnabled". Main thread only.
class NotificationFeed : public QObject, public AnswerLimits
{
    Q_OBJECT

public:
    static const QString kPath;         // "/functions/v1/notifications-pull"
    static const QString kDeliveredKey; // "delivered_server_notification_ids"
    static const QString kEnabledKey;   // "newsNotificationsEnabled"
    static constexpr int kPollIntervalMs = 1800 * 1000;
    static constexpr qint64 kActivationThrottleMs = 120 * 1000;
    static constexpr int kTimeoutMs = 20 * 1000;
    // An answer is read up to this size and until this long after the pass's request: a feed of a few
    // hundred short items is far smaller.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds kAnswerDeadline{60 * 1000};
    static constexpr int kDeliveredLimit = 500;

    using Clock = std::function<QDateTime()>;

    static NotificationFeed &shared();

    NotificationFeed(NotificationService &notifications, Preferences &preferences, ServiceSettings &settings,
                     QObject *parent = nullptr);
    ~NotificationFeed() override;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    bool isConfigured() const;
    bool isSyncing() const { return m_isSyncing; }
    // A pass is under way: asking whether it may post, or fetching and posting.
    bool isPassUnderWay() const { return m_askingToPost > 0 || m_isSyncing; }
    bool isPolling() const { return m_pollTimer.isActive(); }

    // A pass now, one every half hour, and one when Quillet becomes active at
    // least two minutes after the last such pass.
    void startPolling();
    // The pass for an activation, unless the last one was under two minutes ago.
    void syncAfterActivation();
    // One pass: unless one is running, the feed is switched off or unconfigured,
    // or notifications are not allowed, asks the backend and posts what is new.
    void syncServerNotifications();

    // Posts the new items of an answer and remembers them; an answer that is
    // not status 200 with {"notifications": [objects]} changes nothing.
    // Returns how many were posted. The remembered ids are kept in memory and
    // written to the preferences on a thread of their own, in order, so a
    // synced write does not hold up the interface.
    int deliverServerNotifications(int status, const QByteArray &body);

Q_SIGNALS:
    // A pass ended, whichever way.
    void syncFinished();

private:
    void send();
    void replyFinished(BoundedReply *answer);
    void finish();
    QStringList deliveredIds();
    void storeDeliveredIds(const QStringList &ids);

    NotificationService &m_notifications;
    Preferences &m_preferences;
    ServiceSettings &m_settings;
    QNetworkAccessManager *m_network;
    QTimer m_pollTimer;
    bool m_isSyncing = false;
    int m_askingToPost = 0; // questions to the notification server under way
    bool m_didObserveActivation = false;
    std::optional<QDateTime> m_lastActivateSync;
    Clock m_clock;
    std::optional<QStringList> m_delivered; // oldest first; read from the preferences at the first delivery
    QThreadPool m_writer;                   // one thread, so the writes land in order
};
