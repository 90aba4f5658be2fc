#include "NotificationService.h"

#include "platform/locale/PreferredLanguages.h"
#include "platform/notifications/FreedesktopNotifications.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcNotifications, "quillet.notifications")

const QString NotificationService::kAppId = QStringLiteral("com.quillet.Quillet");
const QString NotificationService::kMeetingDetectedCategory = QStringLiteral("MEETING_DETECTED");
const QString NotificationService::kMeetingReminderCategory = QStringLiteral("MEETING_REMINDER");
const QString NotificationService::kAnnouncementCategory = QStringLiteral("ANNOUNCEMENT");
const QString NotificationService::kUpdateAvailableCategory = QStringLiteral("UPDATE_AVAILABLE");
const QString NotificationService::kBackupCategory = QStringLiteral("BACKUP");
const QString NotificationService::kStartTranscriptionAction = QStringLiteral("START_TRANSCRIPTION");
const QString NotificationService::kOpenNoteAction = QStringLiteral("OPEN_NOTE_ACTION");
const QString NotificationService::kOpenLinkAction = QStringLiteral("OPEN_LINK");
const QString NotificationService::kDefaultAction = QStringLiteral("default");
const QString NotificationService::kDismissAction = QStringLiteral("DISMISS");
const QString NotificationService::kNotificationIdKey = QStringLiteral("notificationId");
const QString NotificationService::kDeepLinkKey = QStringLiteral("deepLink");
const QString NotificationService::kEventIdKey = QStringLiteral("eventId");

namespace {

// The themed sound of an arriving message.
const QString kSoundName = QStringLiteral("message-new-instant");

// Servers that list "body-markup" read the body as a small subset of HTML.
QString escapeMarkup(QString text)
{
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

} // namespace

NotificationService &NotificationService::shared()
{
    static NotificationService instance(new FreedesktopNotifications());
    return instance;
}

NotificationService::NotificationService(FreedesktopNotifications *desktop, QObject *parent)
    : QObject(parent), m_desktop(desktop)
{
    m_desktop->setParent(this);
    connect(m_desktop, &FreedesktopNotifications::actionInvoked, this, &NotificationService::actionInvoked);
    connect(m_desktop, &FreedesktopNotifications::notificationClosed, this, &NotificationService::notificationClosed);
}

NotificationService::~NotificationService() = default;

void NotificationService::registerCategories()
{
    if (m_didRegisterCategories)
        return;
    m_didRegisterCategories = true;
    m_categories = NotificationCategory::all();
}

void NotificationService::currentSettings(QObject *context, std::function<void(const NotificationSettings &)> done)
{
    m_desktop->getCapabilities(kSettingsTimeoutMs, context,
                               [this, done = std::move(done)](const std::optional<QStringList> &capabilities) {
                                   if (capabilities)
                                       m_capabilities = capabilities;
                                   done(settingsFor(capabilities));
                               });
}

NotificationSettings NotificationService::settingsFor(const std::optional<QStringList> &capabilities) const
{
    NotificationSettings settings;
    if (capabilities) {
        settings.authorizationStatus = NotificationSettings::Authorization::Authorized;
        settings.capabilities = *capabilities;
    } else if (trayAvailable()) {
        settings.authorizationStatus = NotificationSettings::Authorization::Provisional;
    }
    return settings;
}

void NotificationService::post(const QString &title, const QString &subtitle, const QString &body,
                               const QString &category, const QVariantMap &userInfo)
{
    m_queue.append({title, subtitle, body, category, userInfo, nullptr, {}});
    scheduleDrain();
}

void NotificationService::post(const QString &title, const QString &subtitle, const QString &body,
                               const QString &category, const QVariantMap &userInfo, QObject *context,
                               std::function<void(bool delivered)> done)
{
    m_queue.append({title, subtitle, body, category, userInfo, context, std::move(done)});
    scheduleDrain();
}

void NotificationService::scheduleDrain()
{
    if (m_drainScheduled)
        return;
    m_drainScheduled = true;
    QTimer::singleShot(0, this, &NotificationService::drain);
}

void NotificationService::drain()
{
    m_drainScheduled = false;
    if (m_queue.isEmpty())
        return;
    if (m_capabilities) {
        sendQueued(m_capabilities);
        return;
    }
    // One question for the whole queue.
    if (m_fetchingCapabilities)
        return;
    m_fetchingCapabilities = true;
    m_desktop->getCapabilities(kSettingsTimeoutMs, this, [this](const std::optional<QStringList> &capabilities) {
        m_fetchingCapabilities = false;
        if (capabilities)
            m_capabilities = capabilities;
        sendQueued(capabilities);
    });
}

void NotificationService::sendQueued(const std::optional<QStringList> &capabilities)
{
    // Without a server nothing goes over the bus, so the whole queue goes at once.
    const qsizetype count = capabilities ? qMin<qsizetype>(kPostsPerTurn, m_queue.size()) : m_queue.size();
    for (qsizetype i = 0; i < count; ++i)
        deliver(m_queue.takeFirst(), capabilities);
    if (!m_queue.isEmpty())
        scheduleDrain();
}

void NotificationService::deliver(const Post &post, const std::optional<QStringList> &capabilities)
{
    const QString text = post.subtitle.isEmpty() ? post.body : post.subtitle + u'\n' + post.body;
    if (!capabilities) {
        if (trayAvailable()) {
            m_tray.showMessage(post.title, text);
            qCInfo(lcNotifications).noquote()
                << "🔔 [Notif] delivered category=" + post.category + " title=" + post.title;
            post.report(true);
        } else {
            qCWarning(lcNotifications).noquote()
                << "🔔 [Notif] add() FAILED category=" + post.category + ": no notification service";
            post.report(false);
        }
        return;
    }
    FreedesktopNotifications::Notification notification;
    notification.appName = QStringLiteral("Quillet");
    notification.replacesId = 0;
    notification.appIcon = kAppId;
    notification.summary = post.title;
    notification.body = capabilities->contains(QStringLiteral("body-markup")) ? escapeMarkup(text) : text;
    notification.actions = actionsFor(post.category);
    notification.hints = {{QStringLiteral("desktop-entry"), kAppId}, {QStringLiteral("sound-name"), kSoundName}};
    ++m_awaitingAnswer;
    m_desktop->notify(notification, this, [this, post](std::optional<uint> id, const QString &error) {
        --m_awaitingAnswer;
        if (!id) {
            qCWarning(lcNotifications).noquote() << "🔔 [Notif] add() FAILED category=" + post.category + ": " + error;
            post.report(false);
            return;
        }
        m_posted.insert(*id, {post.category, post.userInfo});
        qCInfo(lcNotifications).noquote() << "🔔 [Notif] delivered category=" + post.category + " title=" + post.title;
        post.report(true);
    });
}

QStringList NotificationService::actionsFor(const QString &categoryId) const
{
    QStringList actions{kDefaultAction, QString()};
    if (const NotificationCategory *registered = category(categoryId)) {
        for (const NotificationCategory::Action &action : registered->actions)
            actions << action.identifier << action.title;
    }
    return actions;
}

const NotificationCategory *NotificationService::category(const QString &identifier) const
{
    for (const NotificationCategory &registered : m_categories) {
        if (registered.identifier == identifier)
            return &registered;
    }
    return nullptr;
}

bool NotificationService::trayAvailable() const
{
    return m_tray.isAvailable && m_tray.showMessage && m_tray.isAvailable();
}

void NotificationService::actionInvoked(uint id, const QString &actionKey)
{
    // Ids we did not post belong to other applications; an answered bubble
    // answers once.
    const auto posted = m_posted.constFind(id);
    if (posted == m_posted.cend())
        return;
    const NotificationResponse response{posted->category, actionKey, posted->userInfo};
    m_posted.erase(posted);
    Q_EMIT responseReceived(response);
}

void NotificationService::notificationClosed(uint id, uint reason)
{
    const auto posted = m_posted.constFind(id);
    if (posted == m_posted.cend())
        return;
    const Posted closed = *posted;
    m_posted.erase(posted);
    const NotificationCategory *kind = category(closed.category);
    if (reason == FreedesktopNotifications::DismissedByUser && kind && kind->customDismiss)
        Q_EMIT responseReceived({closed.category, kDismissAction, closed.userInfo});
}

bool NotificationService::openDeepLink(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() != u"https" && url.scheme() != u"http")
        return false;
    return m_openUrl ? m_openUrl(url) : QDesktopServices::openUrl(url);
}

bool NotificationService::prefersSpanish() const
{
    return PreferredLanguages::firstIsSpanish();
}

QString NotificationService::string(const QVariantMap &map, const QString &key, const QString &fallbackKey)
{
    const QVariant value = map.value(key);
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
        return value.toString();
    const QVariant fallback = map.value(fallbackKey);
    if (fallback.typeId() == QMetaType::QString)
        return fallback.toString();
    return {};
}
