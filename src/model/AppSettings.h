#pragma once

#include "platform/store/Record.h"

#include <optional>

class AppSettings : public Record
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString defaultTranscriptionLanguage READ defaultTranscriptionLanguage WRITE
                   setDefaultTranscriptionLanguage NOTIFY defaultTranscriptionLanguageChanged)
    Q_PROPERTY(
        bool autoDetectLanguage READ autoDetectLanguage WRITE setAutoDetectLanguage NOTIFY autoDetectLanguageChanged)
    Q_PROPERTY(bool autoStartTranscriptionOnMeeting READ autoStartTranscriptionOnMeeting WRITE
                   setAutoStartTranscriptionOnMeeting NOTIFY autoStartTranscriptionOnMeetingChanged)
    Q_PROPERTY(QString transcriptionQuality READ transcriptionQuality WRITE setTranscriptionQuality NOTIFY
                   transcriptionQualityChanged)
    Q_PROPERTY(bool detectSpeakerChanges READ detectSpeakerChanges WRITE setDetectSpeakerChanges NOTIFY
                   detectSpeakerChangesChanged)
    Q_PROPERTY(
        bool listenToMicrophone READ listenToMicrophone WRITE setListenToMicrophone NOTIFY listenToMicrophoneChanged)
    Q_PROPERTY(bool listenToSystemAudio READ listenToSystemAudio WRITE setListenToSystemAudio NOTIFY
                   listenToSystemAudioChanged)
    Q_PROPERTY(double audioDetectionSensitivity READ audioDetectionSensitivity WRITE setAudioDetectionSensitivity NOTIFY
                   audioDetectionSensitivityChanged)
    Q_PROPERTY(bool showTranscriptionNotifications READ showTranscriptionNotifications WRITE
                   setShowTranscriptionNotifications NOTIFY showTranscriptionNotificationsChanged)
    Q_PROPERTY(std::optional<QString> googleAccessToken READ googleAccessToken WRITE setGoogleAccessToken NOTIFY
                   googleAccessTokenChanged)
    Q_PROPERTY(std::optional<QString> googleRefreshToken READ googleRefreshToken WRITE setGoogleRefreshToken NOTIFY
                   googleRefreshTokenChanged)
    Q_PROPERTY(std::optional<Date> googleTokenExpiry READ googleTokenExpiry WRITE setGoogleTokenExpiry NOTIFY
                   googleTokenExpiryChanged)
    Q_PROPERTY(std::optional<QString> googleEmail READ googleEmail WRITE setGoogleEmail NOTIFY googleEmailChanged)
    Q_PROPERTY(bool calendarSyncEnabled READ calendarSyncEnabled WRITE setCalendarSyncEnabled NOTIFY
                   calendarSyncEnabledChanged)
    Q_PROPERTY(bool emailSyncEnabled READ emailSyncEnabled WRITE setEmailSyncEnabled NOTIFY emailSyncEnabledChanged)
    Q_PROPERTY(bool driveSyncEnabled READ driveSyncEnabled WRITE setDriveSyncEnabled NOTIFY driveSyncEnabledChanged)
    Q_PROPERTY(bool tasksSyncEnabled READ tasksSyncEnabled WRITE setTasksSyncEnabled NOTIFY tasksSyncEnabledChanged)
    Q_PROPERTY(QString userContext READ userContext WRITE setUserContext NOTIFY userContextChanged)
    Q_PROPERTY(QString liveVoiceName READ liveVoiceName WRITE setLiveVoiceName NOTIFY liveVoiceNameChanged)
    Q_PROPERTY(
        bool voiceRepliesSilent READ voiceRepliesSilent WRITE setVoiceRepliesSilent NOTIFY voiceRepliesSilentChanged)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth WRITE setSidebarWidth NOTIFY sidebarWidthChanged)
    Q_PROPERTY(double editorFontSize READ editorFontSize WRITE setEditorFontSize NOTIFY editorFontSizeChanged)
    Q_PROPERTY(bool showTaskProgress READ showTaskProgress WRITE setShowTaskProgress NOTIFY showTaskProgressChanged)
    Q_PROPERTY(QString defaultNoteView READ defaultNoteView WRITE setDefaultNoteView NOTIFY defaultNoteViewChanged)
    Q_PROPERTY(bool cloudSyncEnabled READ cloudSyncEnabled WRITE setCloudSyncEnabled NOTIFY cloudSyncEnabledChanged)
    Q_PROPERTY(std::optional<Date> lastSyncDate READ lastSyncDate WRITE setLastSyncDate NOTIFY lastSyncDateChanged)
    Q_PROPERTY(
        std::optional<QString> syncServerUrl READ syncServerUrl WRITE setSyncServerUrl NOTIFY syncServerUrlChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property {
        Id,
        DefaultTranscriptionLanguage,
        AutoDetectLanguage,
        AutoStartTranscriptionOnMeeting,
        TranscriptionQuality,
        DetectSpeakerChanges,
        ListenToMicrophone,
        ListenToSystemAudio,
        AudioDetectionSensitivity,
        ShowTranscriptionNotifications,
        GoogleAccessToken,
        GoogleRefreshToken,
        GoogleTokenExpiry,
        GoogleEmail,
        CalendarSyncEnabled,
        EmailSyncEnabled,
        DriveSyncEnabled,
        TasksSyncEnabled,
        UserContext,
        LiveVoiceName,
        VoiceRepliesSilent,
        SidebarWidth,
        EditorFontSize,
        ShowTaskProgress,
        DefaultNoteView,
        CloudSyncEnabled,
        LastSyncDate,
        SyncServerUrl
    };

    static EntityDescription &entityDescription();

    // A new settings record in no context with the values a fresh install starts with.
    AppSettings();

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString defaultTranscriptionLanguage() const { return get<QString>(DefaultTranscriptionLanguage); }
    void setDefaultTranscriptionLanguage(const QString &value) { set(DefaultTranscriptionLanguage, value); }
    bool autoDetectLanguage() const { return get<bool>(AutoDetectLanguage); }
    void setAutoDetectLanguage(bool value) { set(AutoDetectLanguage, value); }
    bool autoStartTranscriptionOnMeeting() const { return get<bool>(AutoStartTranscriptionOnMeeting); }
    void setAutoStartTranscriptionOnMeeting(bool value) { set(AutoStartTranscriptionOnMeeting, value); }
    QString transcriptionQuality() const { return get<QString>(TranscriptionQuality); }
    void setTranscriptionQuality(const QString &value) { set(TranscriptionQuality, value); }
    bool detectSpeakerChanges() const { return get<bool>(DetectSpeakerChanges); }
    void setDetectSpeakerChanges(bool value) { set(DetectSpeakerChanges, value); }
    bool listenToMicrophone() const { return get<bool>(ListenToMicrophone); }
    void setListenToMicrophone(bool value) { set(ListenToMicrophone, value); }
    bool listenToSystemAudio() const { return get<bool>(ListenToSystemAudio); }
    void setListenToSystemAudio(bool value) { set(ListenToSystemAudio, value); }
    double audioDetectionSensitivity() const { return get<double>(AudioDetectionSensitivity); }
    void setAudioDetectionSensitivity(double value) { set(AudioDetectionSensitivity, value); }
    bool showTranscriptionNotifications() const { return get<bool>(ShowTranscriptionNotifications); }
    void setShowTranscriptionNotifications(bool value) { set(ShowTranscriptionNotifications, value); }
    // The two tokens are declared in the schema but kept in the keychain
    // (GoogleTokenStore); their stored columns stay empty.
    std::optional<QString> googleAccessToken() const;
    void setGoogleAccessToken(const std::optional<QString> &value);
    std::optional<QString> googleRefreshToken() const;
    void setGoogleRefreshToken(const std::optional<QString> &value);
    std::optional<Date> googleTokenExpiry() const { return getOptional<Date>(GoogleTokenExpiry); }
    void setGoogleTokenExpiry(const std::optional<Date> &value) { setOptional(GoogleTokenExpiry, value); }
    std::optional<QString> googleEmail() const { return getOptional<QString>(GoogleEmail); }
    void setGoogleEmail(const std::optional<QString> &value) { setOptional(GoogleEmail, value); }
    bool calendarSyncEnabled() const { return get<bool>(CalendarSyncEnabled); }
    void setCalendarSyncEnabled(bool value) { set(CalendarSyncEnabled, value); }
    bool emailSyncEnabled() const { return get<bool>(EmailSyncEnabled); }
    void setEmailSyncEnabled(bool value) { set(EmailSyncEnabled, value); }
    bool driveSyncEnabled() const { return get<bool>(DriveSyncEnabled); }
    void setDriveSyncEnabled(bool value) { set(DriveSyncEnabled, value); }
    bool tasksSyncEnabled() const { return get<bool>(TasksSyncEnabled); }
    void setTasksSyncEnabled(bool value) { set(TasksSyncEnabled, value); }
    QString userContext() const { return get<QString>(UserContext); }
    void setUserContext(const QString &value) { set(UserContext, value); }
    QString liveVoiceName() const { return get<QString>(LiveVoiceName); }
    void setLiveVoiceName(const QString &value) { set(LiveVoiceName, value); }
    bool voiceRepliesSilent() const { return get<bool>(VoiceRepliesSilent); }
    void setVoiceRepliesSilent(bool value) { set(VoiceRepliesSilent, value); }
    double sidebarWidth() const { return get<double>(SidebarWidth); }
    void setSidebarWidth(double value) { set(SidebarWidth, value); }
    double editorFontSize() const { return get<double>(EditorFontSize); }
    void setEditorFontSize(double value) { set(EditorFontSize, value); }
    bool showTaskProgress() const { return get<bool>(ShowTaskProgress); }
    void setShowTaskProgress(bool value) { set(ShowTaskProgress, value); }
    QString defaultNoteView() const { return get<QString>(DefaultNoteView); }
    void setDefaultNoteView(const QString &value) { set(DefaultNoteView, value); }
    bool cloudSyncEnabled() const { return get<bool>(CloudSyncEnabled); }
    void setCloudSyncEnabled(bool value) { set(CloudSyncEnabled, value); }
    std::optional<Date> lastSyncDate() const { return getOptional<Date>(LastSyncDate); }
    void setLastSyncDate(const std::optional<Date> &value) { setOptional(LastSyncDate, value); }
    std::optional<QString> syncServerUrl() const { return getOptional<QString>(SyncServerUrl); }
    void setSyncServerUrl(const std::optional<QString> &value) { setOptional(SyncServerUrl, value); }

    // True when an access token and an e-mail address are both present
    // (empty texts count as present).
    bool isGoogleConnected() const;
    // True when there is no expiry, or it lies strictly before now.
    bool isGoogleTokenExpired(const Date &now = Date::now()) const;

    // The transcription locale that suits the first of the user's preferred
    // languages: same language and region first, then same language, else "en-US".
    static QString systemDefaultLanguage();

Q_SIGNALS:
    void idChanged();
    void defaultTranscriptionLanguageChanged();
    void autoDetectLanguageChanged();
    void autoStartTranscriptionOnMeetingChanged();
    void transcriptionQualityChanged();
    void detectSpeakerChangesChanged();
    void listenToMicrophoneChanged();
    void listenToSystemAudioChanged();
    void audioDetectionSensitivityChanged();
    void showTranscriptionNotificationsChanged();
    void googleAccessTokenChanged();
    void googleRefreshTokenChanged();
    void googleTokenExpiryChanged();
    void googleEmailChanged();
    void calendarSyncEnabledChanged();
    void emailSyncEnabledChanged();
    void driveSyncEnabledChanged();
    void tasksSyncEnabledChanged();
    void userContextChanged();
    void liveVoiceNameChanged();
    void voiceRepliesSilentChanged();
    void sidebarWidthChanged();
    void editorFontSizeChanged();
    void showTaskProgressChanged();
    void defaultNoteViewChanged();
    void cloudSyncEnabledChanged();
    void lastSyncDateChanged();
    void syncServerUrlChanged();

private:
    explicit AppSettings(LoadingTag);
    void observeTokenLoading();
};
