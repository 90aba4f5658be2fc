#pragma once

#include "NotificationCategory.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class FreedesktopNotifications;

// Whether Quillet may post notifications now, and what the server can show.
struct NotificationSettings
{
    enum class Authorization { Denied, Authorized, Provisional };

    Authorization authorizationStatus = Authorization::Denied;
    QStringList capabilities; // the server's, empty for the tray

    bool allowsPosting() const { return authorizationStatus != Authorization::Denied; }
};

// The user's answer to a notification Quillet posted.
struct NotificationResponse
{
    QString category;
    QString actionIdentifier; // kDefaultAction for a click, kDismissAction, or one of the category's actions
    QVariantMap userInfo;
};

// Quillet's desktop notifications: the categories and their buttons, posting,
// whether posting is possible, the user's answers, and the deep links that
// notifications carry. Notifications go to the desktop's notification server;
// without one they go to the tray icon's message bubble when there is a tray.
// Main thread only.
class NotificationService : public QObject
{
    Q_OBJECT

public:
    static const QString kAppId; // "com.quillet.Quillet": the icon and the desktop entry
    static const QString kMeetingDetectedCategory;
    static const QString kMeetingReminderCategory;
    static const QString kAnnouncementCategory;
    static const QString kUpdateAvailableCategory;
    static const QString kBackupCategory; // a backup or export that ended while the settings were not on screen
    static const QString kStartTranscriptionAction;
    static const QString kOpenNoteAction;
    static const QString kOpenLinkAction;
    static const QString kDefaultAction;     // "default": a click on the bubble
    static const QString kDismissAction;     // the bubble was closed by hand (custom-dismiss categories)
    static const QString kNotificationIdKey; // "notificationId"
    static const QString kDeepLinkKey;       // "deepLink"
    static const QString kEventIdKey;        // "eventId"
    static constexpr int kSettingsTimeoutMs = 2000;
    // Posts handed to the server per event-loop turn, so a burst does not hold up the interface.
    static constexpr int kPostsPerTurn = 16;

    // The tray's message bubble, offered by the window layer.
    struct TrayFallback
    {
        std::function<bool()> isAvailable;
        std::function<void(const QString &title, const QString &message)> showMessage;
    };

    static NotificationService &shared();

    // Takes ownership of the client.
    explicit NotificationService(FreedesktopNotifications *desktop, QObject *parent = nullptr);
    ~NotificationService() override;

    // Builds the category table once per process; later calls do nothing.
    void registerCategories();
    const QList<NotificationCategory> &categories() const { return m_categories; }

    // Calls done with the current settings: authorised when the notification
    // server answers within two seconds, provisional when only the tray can
    // show messages, else denied.
    void currentSettings(QObject *context, std::function<void(const NotificationSettings &)> done);

    // Posts one notification; never replaces an earlier one. An empty subtitle
    // adds no line; otherwise it is the body's first line. The call only queues
    // it: the queue goes out from the next event-loop turn on, in order, a few
    // per turn.
    void post(const QString &title, const QString &subtitle, const QString &body, const QString &category,
              const QVariantMap &userInfo);
    // The same, and done learns whether the server (or the tray) took it;
    // done is not called once context is gone.
    void post(const QString &title, const QString &subtitle, const QString &body, const QString &category,
              const QVariantMap &userInfo, QObject *context, std::function<void(bool delivered)> done);

    // Opens an http or https link in the browser; anything else is ignored.
    // False when nothing was opened.
    bool openDeepLink(const QString &link);
    // Posts queued and not yet handed to the server.
    qsizetype queuedPosts() const { return m_queue.size(); }
    // Posts handed to the server whose answer has not come yet.
    int postsAwaitingAnswer() const { return m_awaitingAnswer; }

    // Whether the feed's texts should be Spanish: the first preferred language
    // begins with "es".
    bool prefersSpanish() const;
    // The non-empty text under key, else the text under fallbackKey (even
    // empty), else an empty text; values that are not texts count as missing.
    static QString string(const QVariantMap &map, const QString &key, const QString &fallbackKey);

    void setTrayFallback(TrayFallback fallback) { m_tray = std::move(fallback); }
    // Tests watch links instead of opening a browser; an empty opener restores the browser.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

Q_SIGNALS:
    // The user clicked, chose an action or (custom-dismiss categories only)
    // closed a notification that this service posted.
    void responseReceived(const NotificationResponse &response);

private:
    struct Posted
    {
        QString category;
        QVariantMap userInfo;
    };
    struct Post
    {
        QString title;
        QString subtitle;
        QString body;
        QString category;
        QVariantMap userInfo;
        QPointer<QObject> context;
        std::function<void(bool delivered)> done;

        void report(bool delivered) const
        {
            if (done && context)
                done(delivered);
        }
    };

    NotificationSettings settingsFor(const std::optional<QStringList> &capabilities) const;
    void scheduleDrain();
    void drain();
    void sendQueued(const std::optional<QStringList> &capabilities);
    void deliver(const Post &post, const std::optional<QStringList> &capabilities);
    QStringList actionsFor(const QString &category) const;
    const NotificationCategory *category(const QString &identifier) const;
    bool trayAvailable() const;
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

    FreedesktopNotifications *m_desktop;
    bool m_didRegisterCategories = false;
    QList<NotificationCategory> m_categories;
    std::optional<QStringList> m_capabilities;
    QList<Post> m_queue;
    bool m_drainScheduled = false;
    bool m_fetchingCapabilities = false;
    int m_awaitingAnswer = 0;
    QHash<uint, Posted> m_posted; // until the bubble closes or is answered
    TrayFallback m_tray;
    std::function<bool(const QUrl &)> m_openUrl;
};

Q_DECLARE_METATYPE(NotificationResponse)
