#pragma once

#include "AnalyticsEvent.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>
#include <QVariantMap>
#include <optional>

class Preferences;

// Usage analytics: named events with properties under an anonymous identity
// (kept under the preference "mixpanel_distinct_id"), or the Google account's
// e-mail address after a sign-in. Events before initialize() are dropped.
// An event is scheduled at the call and its payload is built on a later turn
// of the event loop, with the identity of that moment. Nothing is sent over
// the network yet: a built event is announced by eventPrepared(), and only
// when an analytics token is configured. Main thread only.
class AnalyticsService : public QObject
{
    Q_OBJECT

public:
    static const QString kDistinctIdKey; // "mixpanel_distinct_id"

    static AnalyticsService &shared();

    explicit AnalyticsService(Preferences &preferences, QObject *parent = nullptr);

    bool isInitialized() const { return m_isInitialized; }
    QString distinctId() const { return m_distinctId; }
    QVariantMap superProperties() const { return m_superProperties; }
    std::optional<QDateTime> sessionStartTime() const { return m_sessionStartTime; }

    // Loads or makes the identity, sets the super properties, reports
    // "app_opened" and starts the session; once per run.
    void initialize();
    void startSession();
    // Reports "session_ended" with the session's length in seconds.
    void endSession();

    void track(AnalyticsEvent event, const QVariantMap &properties = {});
    // Makes userId (the Google account's address) the identity.
    void identify(const QString &userId);
    // Reports "google_disconnected" and takes a new anonymous identity.
    void reset();

    void trackTranscriptionStarted(const QString &source, const QString &language);
    void trackAttachmentImportStarted(int fileCount);
    void trackAttachmentImportFailed(const QString &fileExtension, const QString &reason);
    void trackAttachmentImportCancelled(int remainingCount);
    void trackChatMessageSent(const QString &contextScope, int messageLength);
    void trackChatResponseReceived(const QString &contextScope, int responseTime, bool hasToolCalls);
    void trackVoiceConversationStarted(bool voiceSilent);
    void trackVoiceConversationEnded(double duration, int turnCount, bool voiceSilent);
    void trackVoiceOutputToggled(bool enabled, const QString &source);
    void trackNoteCreated(bool fromTranscription, const std::optional<QUuid> &folderId);
    void trackNoteDeleted(const QUuid &noteId);
    void trackNotePinToggled(const QUuid &noteId, bool pinned);
    void trackSearch(int queryLength, int resultsCount);
    void trackError(const QString &type, const QString &message, const std::optional<QString> &context = {});
    void trackTitleGenerated(bool success);
    void trackSummaryGenerated(const QString &type, bool success);

Q_SIGNALS:
    // An event's name and full properties (token, identity, time, super
    // properties, its own properties, a fresh "$insert_id"), ready to send.
    void eventPrepared(const QString &name, const QVariantMap &properties);

private:
    void setupSuperProperties();
    void prepareEvent(const QString &name, const QVariantMap &properties);
    void storeDistinctId(const QString &id);

    Preferences &m_preferences;
    bool m_isInitialized = false;
    std::optional<QDateTime> m_sessionStartTime;
    QString m_distinctId;
    QVariantMap m_superProperties;
};
