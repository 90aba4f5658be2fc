#include "AppSettings.h"

#include "platform/keychain/GoogleTokenStore.h"
#include "platform/locale/PreferredLanguages.h"

EntityDescription &AppSettings::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("AppSettings", &staticMetaObject,
                                    {
                                        P::attribute("id", AttributeType::Uuid),
                                        P::attribute("defaultTranscriptionLanguage", AttributeType::String),
                                        P::attribute("autoDetectLanguage", AttributeType::Bool, false),
                                        P::attribute("autoStartTranscriptionOnMeeting", AttributeType::Bool),
                                        P::attribute("transcriptionQuality", AttributeType::String),
                                        P::attribute("detectSpeakerChanges", AttributeType::Bool),
                                        P::attribute("listenToMicrophone", AttributeType::Bool),
                                        P::attribute("listenToSystemAudio", AttributeType::Bool),
                                        P::attribute("audioDetectionSensitivity", AttributeType::Double),
                                        P::attribute("showTranscriptionNotifications", AttributeType::Bool),
                                        P::optionalAttribute("googleAccessToken", AttributeType::String),
                                        P::optionalAttribute("googleRefreshToken", AttributeType::String),
                                        P::optionalAttribute("googleTokenExpiry", AttributeType::Date),
                                        P::optionalAttribute("googleEmail", AttributeType::String),
                                        P::attribute("calendarSyncEnabled", AttributeType::Bool, false),
                                        P::attribute("emailSyncEnabled", AttributeType::Bool, false),
                                        P::attribute("driveSyncEnabled", AttributeType::Bool, false),
                                        P::attribute("tasksSyncEnabled", AttributeType::Bool, false),
                                        P::attribute("userContext", AttributeType::String, QString()),
                                        P::attribute("liveVoiceName", AttributeType::String, QStringLiteral("Aoede")),
                                        P::attribute("voiceRepliesSilent", AttributeType::Bool, false),
                                        P::attribute("sidebarWidth", AttributeType::Double),
                                        P::attribute("editorFontSize", AttributeType::Double),
                                        P::attribute("showTaskProgress", AttributeType::Bool),
                                        P::attribute("defaultNoteView", AttributeType::String),
                                        P::attribute("cloudSyncEnabled", AttributeType::Bool),
                                        P::optionalAttribute("lastSyncDate", AttributeType::Date),
                                        P::optionalAttribute("syncServerUrl", AttributeType::String),
                                    },
                                    [] { return new AppSettings(Loading); });
    return entity;
}

AppSettings::AppSettings(LoadingTag tag) : Record(entityDescription(), tag)
{
    observeTokenLoading();
}

AppSettings::AppSettings() : Record(entityDescription())
{
    observeTokenLoading();
    setId(QUuid::createUuid());
    setDefaultTranscriptionLanguage(QStringLiteral("auto"));
    setAutoDetectLanguage(true);
    setAutoStartTranscriptionOnMeeting(true);
    setTranscriptionQuality(QStringLiteral("high"));
    setDetectSpeakerChanges(true);
    setListenToMicrophone(true);
    setListenToSystemAudio(true);
    setAudioDetectionSensitivity(0.5);
    setShowTranscriptionNotifications(true);
    setCalendarSyncEnabled(false);
    setEmailSyncEnabled(false);
    setDriveSyncEnabled(false);
    setTasksSyncEnabled(false);
    setUserContext(QString());
    setLiveVoiceName(QStringLiteral("Aoede"));
    setVoiceRepliesSilent(false);
    setSidebarWidth(215);
    setEditorFontSize(18);
    setShowTaskProgress(true);
    setDefaultNoteView(QStringLiteral("editor"));
    setCloudSyncEnabled(false);
}

// The tokens arrive from the keychain after the window's first paint; who
// watches the settings (the sidebar's events, the connection state) hears of
// them then.
void AppSettings::observeTokenLoading()
{
    connect(&GoogleTokenStore::shared(), &GoogleTokenStore::loaded, this, [this] {
        notifyWritten(GoogleAccessToken);
        notifyWritten(GoogleRefreshToken);
    });
}

bool AppSettings::isGoogleConnected() const
{
    return googleAccessToken().has_value() && googleEmail().has_value();
}

bool AppSettings::isGoogleTokenExpired(const Date &now) const
{
    const std::optional<Date> expiry = googleTokenExpiry();
    return !expiry || *expiry < now;
}

QString AppSettings::systemDefaultLanguage()
{
    struct Row
    {
        QString identifier;
        QString language;
        QStringList regions;
    };
    static const Row table[] = {
        {"es-ES", "es", {"ES"}},
        {"es-MX", "es", {"MX", "419"}},
        {"en-US", "en", {"US"}},
        {"en-GB", "en", {"GB", "AU", "NZ", "IE"}},
        {"fr-FR", "fr", {"FR", "CA", "BE", "CH"}},
        {"de-DE", "de", {"DE", "AT", "CH"}},
        {"it-IT", "it", {"IT", "CH"}},
        {"pt-BR", "pt", {"BR"}},
        {"pt-PT", "pt", {"PT"}},
        {"zh-CN", "zh", {"CN", "Hans"}},
        {"ja-JP", "ja", {"JP"}},
        {"ko-KR", "ko", {"KR"}},
    };
    const QStringList preferred = PreferredLanguages::list();
    const PreferredLanguages::LanguageTag tag =
        PreferredLanguages::parse(preferred.isEmpty() ? QStringLiteral("en-US") : preferred.first());
    const QString language = tag.language.isEmpty() ? QStringLiteral("en") : tag.language;
    if (!tag.region.isEmpty()) {
        for (const Row &row : table) {
            if (row.language == language && row.regions.contains(tag.region))
                return row.identifier;
        }
    }
    for (const Row &row : table) {
        if (row.language == language)
            return row.identifier;
    }
    return QStringLiteral("en-US");
}

std::optional<QString> AppSettings::googleAccessToken() const
{
    return GoogleTokenStore::shared().accessToken();
}

void AppSettings::setGoogleAccessToken(const std::optional<QString> &value)
{
    GoogleTokenStore::shared().setAccessToken(value);
    notifyWritten(GoogleAccessToken);
}

std::optional<QString> AppSettings::googleRefreshToken() const
{
    return GoogleTokenStore::shared().refreshToken();
}

void AppSettings::setGoogleRefreshToken(const std::optional<QString> &value)
{
    GoogleTokenStore::shared().setRefreshToken(value);
    notifyWritten(GoogleRefreshToken);
}
