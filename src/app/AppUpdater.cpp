#include "AppUpdater.h"

#include "platform/AppVersion.h"
#include "platform/BoundedReply.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/NetworkErrorText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

AppUpdater &AppUpdater::shared()
{
    static AppUpdater instance(ServiceSettings::shared(), AppVersion::text());
    return instance;
}

AppUpdater::AppUpdater(ServiceSettings &settings, const QString &currentVersion, QObject *parent)
    : QObject(parent), AnswerLimits({kMaximumFeedSize, kAnswerDeadline}), m_settings(settings),
      m_currentVersion(QVersionNumber::fromString(currentVersion)), m_network(new QNetworkAccessManager(this))
{
    qRegisterMetaType<UpdateCheckResult>();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        checkForUpdates(false);
        m_timer.start(kCheckIntervalMs);
    });
}

bool AppUpdater::isConfigured() const
{
    return !m_settings.url(ServiceSettings::Setting::UpdateFeedUrl).isEmpty();
}

void AppUpdater::start()
{
    if (isConfigured())
        m_timer.start(kFirstCheckDelayMs);
}

void AppUpdater::checkForUpdates(bool userInitiated)
{
    const QUrl feed = m_settings.url(ServiceSettings::Setting::UpdateFeedUrl);
    if (feed.isEmpty() || isChecking())
        return;
    QNetworkRequest request(feed);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_answer = BoundedReply::get(*m_network, request, answerLimits());
    connect(m_answer, &BoundedReply::finished, this, [this, userInitiated] { replyFinished(userInitiated); });
}

void AppUpdater::replyFinished(bool userInitiated)
{
    BoundedReply *answer = m_answer;
    m_answer.clear();

    UpdateCheckResult result;
    const int status = answer->status();
    if (answer->outcome() == BoundedReply::Outcome::TooLarge)
        result.error = qtTrId("update.error.tooLarge");
    else if (status != 0 && (status < 200 || status > 299))
        result.error = qtTrId("update.error.status").arg(status);
    else if (answer->reply()->error() != QNetworkReply::NoError)
        result.error = NetworkErrorText::describe(answer->reply()->error());
    else
        result = parseFeed(answer->body(), m_currentVersion);
    result.userInitiated = userInitiated;
    report(std::move(result));
}

void AppUpdater::report(UpdateCheckResult result)
{
    if (!result.userInitiated) {
        if (result.outcome != UpdateCheckResult::Outcome::UpdateAvailable || result.version == m_announcedVersion)
            return;
    }
    if (result.outcome == UpdateCheckResult::Outcome::UpdateAvailable)
        m_announcedVersion = result.version;
    Q_EMIT checkFinished(result);
}

UpdateCheckResult AppUpdater::parseFeed(const QByteArray &document, const QVersionNumber &currentVersion)
{
    UpdateCheckResult result;
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    const QJsonObject feed = json.object();
    const QString version = feed.value(QStringLiteral("version")).toString().trimmed();
    const QVersionNumber offered = QVersionNumber::fromString(version);
    if (parseError.error != QJsonParseError::NoError || !json.isObject() || offered.isNull()) {
        result.error = qtTrId("update.error.unreadable");
        return result;
    }
    result.version = version;
    result.notes = feed.value(QStringLiteral("notes")).toString();
    const QUrl page(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    if (page.isValid() && !page.host().isEmpty() && (page.scheme() == u"https" || page.scheme() == u"http"))
        result.downloadPage = page;
    const bool newer = QVersionNumber::compare(offered.normalized(), currentVersion.normalized()) > 0;
    result.outcome = newer ? UpdateCheckResult::Outcome::UpdateAvailable : UpdateCheckResult::Outcome::UpToDate;
    return result;
}
