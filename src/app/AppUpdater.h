#pragma once

#include "platform/AnswerLimits.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>
#include <chrono>

class BoundedReply;
class QNetworkAccessManager;
class ServiceSettings;

// What a check of the update feed found.
struct UpdateCheckResult
{
    enum class Outcome { UpdateAvailable, UpToDate, Failed };

    Outcome outcome = Outcome::Failed;
    bool userInitiated = false;
    QString version;   // the feed's version (UpdateAvailable, UpToDate)
    QUrl downloadPage; // where to get it; only http or https, else empty
    QString notes;     // the feed's short description of the release
    QString error;     // why the check failed (Failed)
};

// Software updates, as a notice only: the update feed (the service setting
// UPDATE_FEED_URL, an https address) is a JSON document
//   {"version": "1.4.0", "url": "https://…/download", "notes": "…"}
// compared with the running version. Nothing is downloaded or run; a newer
// version is announced with its download page. Checks run shortly after
// start() and then once a day, and whenever the user asks. Without a
// configured feed nothing happens. Main thread only.
class AppUpdater : public QObject, public AnswerLimits
{
    Q_OBJECT

public:
    static constexpr int kFirstCheckDelayMs = 10 * 1000;
    static constexpr int kCheckIntervalMs = 24 * 60 * 60 * 1000;
    static constexpr int kTimeoutMs = 20 * 1000;
    static constexpr qint64 kMaximumFeedSize = 64 * 1024;
    // From a check's start to the feed's last byte.
    static constexpr std::chrono::milliseconds kAnswerDeadline{60 * 1000};

    // Started by the application at launch.
    static AppUpdater &shared();

    AppUpdater(ServiceSettings &settings, const QString &currentVersion, QObject *parent = nullptr);

    QVersionNumber currentVersion() const { return m_currentVersion; }
    bool isConfigured() const;
    bool isChecking() const { return !m_answer.isNull(); }

    // Schedules the automatic checks (nothing when no feed is configured).
    void start();
    bool isStarted() const { return m_timer.isActive(); }
    // Checks now; a check that is already running is not repeated.
    void checkForUpdates(bool userInitiated = true);

    // Reads a feed document; public for the tests.
    static UpdateCheckResult parseFeed(const QByteArray &document, const QVersionNumber &currentVersion);

Q_SIGNALS:
    // Once per finished check. Automatic checks that find nothing new, and
    // automatic checks that announce a version already announced in this
    // run, are not reported.
    void checkFinished(const UpdateCheckResult &result);

private:
    void replyFinished(bool userInitiated);
    void report(UpdateCheckResult result);

    ServiceSettings &m_settings;
    QVersionNumber m_currentVersion;
    QNetworkAccessManager *m_network;
    QPointer<BoundedReply> m_answer;
    QTimer m_timer;
    QString m_announcedVersion;
};

Q_DECLARE_METATYPE(UpdateCheckResult)
