/*
 * Resolves each service setting through one table that ties an enumerator to its name, kind and
 * default. That one name yields both the preference key and the environment variable. value()
 * picks the source, and the url() overloads build on it, handing out an address only once
 * isAllowedAddress() accepts it.
 */
#include "ServiceSettings.h"

#include "Preferences.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcServices, "quillet.services")

namespace {

struct SettingInfo
{
    ServiceSettings::Setting setting;
    const char *name;
    bool isAddress;
    const char *defaultValue;
};

// info() searches by enumerator, so rows may stand in any order, but a Setting needs its row here
// before it is used.
constexpr SettingInfo kSettings[] = {
    {ServiceSettings::Setting::AiProxyUrl, "AI_PROXY_URL", true, ""},
    {ServiceSettings::Setting::AiProxyKey, "AI_PROXY_KEY", false, ""},
    {ServiceSettings::Setting::GeminiLiveUrl, "GEMINI_LIVE_URL", true, "wss://generativelanguage.googleapis.com"},
    {ServiceSettings::Setting::AnalyticsUrl, "ANALYTICS_URL", true, "https://api.mixpanel.com"},
    {ServiceSettings::Setting::AnalyticsToken, "ANALYTICS_TOKEN", false, ""},
    {ServiceSettings::Setting::NotificationsUrl, "NOTIFICATIONS_URL", true, ""},
    {ServiceSettings::Setting::NotificationsAnonKey, "NOTIFICATIONS_ANON_KEY", false, ""},
    {ServiceSettings::Setting::NotificationsAppSecret, "NOTIFICATIONS_APP_SECRET", false, ""},
    {ServiceSettings::Setting::UpdateFeedUrl, "UPDATE_FEED_URL", true, ""},
    {ServiceSettings::Setting::SupportUrl, "SUPPORT_URL", true, ""},
    {ServiceSettings::Setting::WebsiteUrl, "WEBSITE_URL", true, ""},
    {ServiceSettings::Setting::YouTubeUrl, "YOUTUBE_URL", true, "https://www.youtube.com"},
    {ServiceSettings::Setting::YouTubeImageUrl, "YOUTUBE_IMAGE_URL", true, "https://i.ytimg.com"},
    {ServiceSettings::Setting::YouTubeApiKey, "YOUTUBE_API_KEY", false, ""},
    {ServiceSettings::Setting::GoogleAuthUrl, "GOOGLE_AUTH_URL", true, "https://accounts.google.com"},
    {ServiceSettings::Setting::GoogleTokenUrl, "GOOGLE_TOKEN_URL", true, "https://oauth2.googleapis.com"},
    {ServiceSettings::Setting::GoogleApiUrl, "GOOGLE_API_URL", true, "https://www.googleapis.com"},
    {ServiceSettings::Setting::GoogleClientId, "GOOGLE_CLIENT_ID", false, ""},
    {ServiceSettings::Setting::GoogleClientSecret, "GOOGLE_CLIENT_SECRET", false, ""},
    {ServiceSettings::Setting::GranolaApiUrl, "GRANOLA_API_URL", true, "https://public-api.granola.ai/v1"},
};

const SettingInfo &info(ServiceSettings::Setting setting)
{
    for (const SettingInfo &i : kSettings) {
        if (i.setting == setting)
            return i;
    }
    // Reached only for a Setting without a row, where behaviour is undefined: add an enumerator
    // and its row together.
    Q_UNREACHABLE();
}

} // namespace

ServiceSettings &ServiceSettings::shared()
{
    static ServiceSettings instance(Preferences::shared());
    return instance;
}

ServiceSettings::ServiceSettings(Preferences &preferences) : m_preferences(preferences) {}

QString ServiceSettings::name(Setting setting)
{
    return QString::fromLatin1(info(setting).name);
}

QString ServiceSettings::preferenceKey(Setting setting)
{
    return QStringLiteral("services/") + name(setting);
}

QString ServiceSettings::environmentVariable(Setting setting)
{
    return QStringLiteral("QUILLET_") + name(setting);
}

bool ServiceSettings::isAddress(Setting setting)
{
    return info(setting).isAddress;
}

bool ServiceSettings::isFromEnvironment(Setting setting)
{
    return qEnvironmentVariableIsSet(environmentVariable(setting).toLatin1().constData());
}

QString ServiceSettings::fileName() const
{
    return m_preferences.fileName();
}

QString ServiceSettings::value(Setting setting) const
{
    if (isFromEnvironment(setting))
        return qEnvironmentVariable(environmentVariable(setting).toLatin1().constData()).trimmed();
    const QString key = preferenceKey(setting);
    if (m_preferences.contains(key))
        return m_preferences.stringValue(key).trimmed();
    return QString::fromLatin1(info(setting).defaultValue);
}

void ServiceSettings::setValue(Setting setting, const QString &value)
{
    // Stored as given, since value() trims on reading. While the environment variable is set, the
    // stored text does not change what value() returns.
    m_preferences.setValue(preferenceKey(setting), value);
}

QUrl ServiceSettings::url(Setting setting) const
{
    if (!isAddress(setting))
        return {};
    const QString text = value(setting);
    if (text.isEmpty())
        return {};
    // Strict parsing turns malformed text into an invalid URL, which is then refused; the default
    // tolerant mode would try to repair it.
    const QUrl address(text, QUrl::StrictMode);
    if (!isAllowedAddress(address)) {
        qCWarning(lcServices).noquote() << "Service setting" << name(setting)
                                        << "is not an https address and is ignored";
        return {};
    }
    return address;
}

QUrl ServiceSettings::url(Setting setting, const QString &path) const
{
    QUrl address = url(setting);
    if (address.isEmpty())
        return {};
    QString base = address.path();
    // Keeps the joint from doubling its slash: a base path of "/v1/" with "notes" or "/notes"
    // gives "/v1/notes".
    while (base.endsWith(u'/'))
        base.chop(1);
    // setPath() takes decoded text, so a "?" in path is encoded as %3F and starts no query; a
    // query has to be set on the result.
    address.setPath(base + (path.startsWith(u'/') ? path : u'/' + path));
    return address;
}

bool ServiceSettings::isAllowedAddress(const QUrl &url)
{
    // Text such as "example.com" parses as a valid URL holding only a path, so the host is checked
    // as well.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme == u"https" || scheme == u"wss")
        return true;
    if (scheme == u"http" || scheme == u"ws")
        return url.host() == u"127.0.0.1" && url.port() > 0;
    return false;
}
