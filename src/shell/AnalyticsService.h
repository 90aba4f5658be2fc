#pragma once

#include "AnalyticsEvent.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <memory>
#include <optional>

class AnalyticsSender;
class Preferences;

// Usage analytics: named events with properties under an anonymous identity
// (kept under the preference "mixpanel_distinct_id"), or the Google account's
// e-mail address after a sign-in. Events before initialize() are dropped.
// An event is scheduled at the call and its payload is built on a later turn
// of the event loop, with the identity of that moment, then posted to the
// ingestion host's "/track" (a sign-in also posts the profile to "/engage" and
// then the alias to "/track"). The host and the project token are the service
// settings ANALYTICS_URL and ANALYTICS_TOKEN; while either is empty nothing is
// built or sent. Each payload is one POST form "data=<Base64 of the compact
// JSON array>", percent-encoded, so identities stay out of URLs; the network
// work runs on a thread of its own and its outcome is ignored. Main thread
// only.
class AnalyticsService : public QObject
{
    Q_OBJECT

public:
    static const QString kDistinctIdKey; // "mixpanel_distinct_id"
    static constexpr int kTimeoutMs = 10 * 1000;
    static constexpr int kQuitWaitMs = 1000;

    static AnalyticsService &shared();

    explicit AnalyticsService(Preferences &preferences, QObject *parent = nullptr);
    ~AnalyticsService() override;

    bool isInitialized() const { return m_isInitialized; }
    QString distinctId() const { return m_distinctId; }
    QVariantMap superProperties() const { return m_superProperties; }
    std::optional<QDateTime> sessionStartTime() const { return m_sessionStartTime; }
    // The work not yet ended: events tracked and not yet built, and payloads handed to the network that have
    // not had their answer (or failed).
    int pendingCount() const;

    // Loads or makes the identity, sets the super properties, reports
    // "app_opened" and starts the session; once per run.
    void initialize();
    void startSession();
    // At quit, when scheduled work no longer runs: "session_ended" (with the
    // session's length in seconds) sent at once, then "app_closed" sent at once
    // (when initialised) with a wait for what is in flight, at most waitMs.
    void endSessionAtQuit();
    void trackAppClosedAtQuit(int waitMs = kQuitWaitMs);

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
    void sendEvent(const QString &name, const QVariantMap &properties);
    void storeDistinctId(const QString &id);
    // The endpoint and token, or nothing while analytics is not configured.
    std::optional<std::pair<QUrl, QString>> endpoint(const QString &path) const;

    Preferences &m_preferences;
    bool m_isInitialized = false;
    std::optional<QDateTime> m_sessionStartTime;
    QString m_distinctId;
    QVariantMap m_superProperties;
    int m_scheduled = 0; // events tracked, not yet built
    std::unique_ptr<AnalyticsSender> m_sender;
};
