#pragma once

#include <QString>
#include <QUrl>

class Preferences;

// Addresses and keys of the outside services, read by every client from this
// one place. Each is a preference in the "services/" group (for example
// "services/AI_PROXY_URL") and can be overridden by the environment variable
// QUILLET_<NAME> (QUILLET_AI_PROXY_URL); a variable that is set wins even when
// it is empty. Keys, tokens and secrets are empty unless configured; public
// endpoints have their published address as default. Values are read afresh
// at every call. Nothing here ever prints a value.
class ServiceSettings
{
public:
    enum class Setting {
        AiProxyUrl,       // the AI proxy's base address
        AiProxyKey,       // its key, sent as a bearer token
        GeminiLiveUrl,    // base of the realtime voice WebSocket
        AnalyticsUrl,     // the analytics ingestion host
        AnalyticsToken,   // the analytics project token
        NotificationsUrl, // the notification feed backend's base address
        NotificationsAnonKey,
        NotificationsAppSecret,
        UpdateFeedUrl,   // the software-update feed
        SupportUrl,      // the support page ("/support/")
        WebsiteUrl,      // the maker's web address (About panel)
        YouTubeUrl,      // the video site's web host
        YouTubeImageUrl, // the video site's image host
        YouTubeApiKey,   // the video site's web key
        GoogleAuthUrl,   // Google's OAuth authorisation host
        GoogleTokenUrl,  // Google's OAuth token host
        GoogleApiUrl,    // Google's API host (user info, Calendar)
        GoogleClientId,
        GoogleClientSecret,
        GranolaApiUrl, // Granola's public API base ("/v1")
    };

    static ServiceSettings &shared();
    explicit ServiceSettings(Preferences &preferences);

    // "AI_PROXY_URL"
    static QString name(Setting setting);
    // "services/AI_PROXY_URL"
    static QString preferenceKey(Setting setting);
    // "QUILLET_AI_PROXY_URL"
    static QString environmentVariable(Setting setting);
    // Whether the setting is an address (checked by url()).
    static bool isAddress(Setting setting);

    // The environment override, else the preference, else the default.
    QString value(Setting setting) const;
    void setValue(Setting setting, const QString &value);
    bool isConfigured(Setting setting) const { return !value(setting).isEmpty(); }
    // Whether the setting's environment variable is set, and so wins over the file.
    static bool isFromEnvironment(Setting setting);
    // The settings file whose "services/" group holds the preferences.
    QString fileName() const;

    // The address of an address setting, or an empty URL when it is not
    // configured or not allowed (see isAllowedAddress()).
    QUrl url(Setting setting) const;
    // The address with path appended to its path ("https://h/v1" + "/notes"
    // gives "https://h/v1/notes"); empty when url() is.
    QUrl url(Setting setting, const QString &path) const;

    // Outside addresses must be https: (wss: for WebSockets); http: and ws:
    // are allowed only for 127.0.0.1 with an explicit port, where tests run
    // their fake servers.
    static bool isAllowedAddress(const QUrl &url);

private:
    Preferences &m_preferences;
};
