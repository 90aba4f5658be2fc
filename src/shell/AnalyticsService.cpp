#include "AnalyticsService.h"

#include "AnalyticsSender.h"
#include "platform/AppVersion.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/UuidText.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcAnalytics, "quillet.analytics")

const QString AnalyticsService::kDistinctIdKey = QStringLiteral("mixpanel_distinct_id");

namespace {

QString orUnknown(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("unknown") : text;
}

// The machine's product name as the firmware gives it ("ThinkPad X1 Carbon
// Gen 9", "Standard PC (Q35 + ICH9, 2009)"); empty when it cannot be read.
QString deviceModel()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(256)).trimmed();
}

// The form body of one payload: "data=" and the Base64 of the compact JSON,
// percent-encoded so that "+", "/" and "=" arrive as sent.
QByteArray formBody(const QJsonArray &payload)
{
    const QByteArray json = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    return "data=" + json.toBase64().toPercentEncoding();
}

// "j***@example.com": an e-mail identity is never written out whole.
QString masked(const QString &identity)
{
    const qsizetype at = identity.indexOf(u'@');
    if (at < 0)
        return identity;
    return identity.left(qMin<qsizetype>(at, 1)) + QStringLiteral("***") + identity.mid(at);
}

} // namespace

AnalyticsService &AnalyticsService::shared()
{
    static AnalyticsService instance(Preferences::shared());
    // The sender's thread is stopped while the application object still exists, so that its network access
    // is torn down on its own thread.
    static const bool stopsWithTheApplication = [] {
        qAddPostRoutine([] { AnalyticsService::shared().m_sender.reset(); });
        return true;
    }();
    Q_UNUSED(stopsWithTheApplication);
    return instance;
}

AnalyticsService::AnalyticsService(Preferences &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_sender(std::make_unique<AnalyticsSender>(kTimeoutMs))
{
}

AnalyticsService::~AnalyticsService() = default;

void AnalyticsService::initialize()
{
    if (m_isInitialized)
        return;
    if (m_preferences.contains(kDistinctIdKey))
        m_distinctId = m_preferences.stringValue(kDistinctIdKey);
    else
        storeDistinctId(UuidText::format(QUuid::createUuid()));
    m_isInitialized = true;
    setupSuperProperties();
    track(AnalyticsEvent::AppOpened);
    startSession();
    qCInfo(lcAnalytics).noquote() << "📊 [Analytics] Initialized with ID:" << masked(m_distinctId);
}

void AnalyticsService::setupSuperProperties()
{
    m_superProperties = {
        {QStringLiteral("app_version"), AppVersion::text()},
        {QStringLiteral("build_number"), orUnknown(QStringLiteral(QUILLET_BUILD_NUMBER))},
        {QStringLiteral("os_version"), QSysInfo::prettyProductName()},
        {QStringLiteral("device_model"), orUnknown(deviceModel())},
        {QStringLiteral("locale"), QLocale::system().name()},
        {QStringLiteral("timezone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())},
        {QStringLiteral("platform"), QStringLiteral("Linux")},
    };
}

void AnalyticsService::storeDistinctId(const QString &id)
{
    m_distinctId = id;
    m_preferences.setValue(kDistinctIdKey, id);
}

void AnalyticsService::startSession()
{
    m_sessionStartTime = QDateTime::currentDateTimeUtc();
    if (m_isInitialized)
        track(AnalyticsEvent::SessionStarted);
}

void AnalyticsService::endSessionAtQuit()
{
    if (!m_sessionStartTime)
        return;
    const double duration = double(m_sessionStartTime->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    if (m_isInitialized)
        sendEvent(analyticsEventName(AnalyticsEvent::SessionEnded), {{QStringLiteral("duration"), duration}});
    m_sessionStartTime.reset();
}

void AnalyticsService::trackAppClosedAtQuit(int waitMs)
{
    if (m_isInitialized)
        sendEvent(analyticsEventName(AnalyticsEvent::AppClosed), {});
    if (m_sender)
        m_sender->waitForIdle(waitMs);
}

void AnalyticsService::track(AnalyticsEvent event, const QVariantMap &properties)
{
    if (!m_isInitialized)
        return;
    // The payload takes the identity of the moment it is built, after the
    // caller's current work.
    ++m_scheduled;
    QMetaObject::invokeMethod(
        this,
        [this, name = analyticsEventName(event), properties] {
            --m_scheduled;
            sendEvent(name, properties);
        },
        Qt::QueuedConnection);
}

int AnalyticsService::pendingCount() const
{
    return m_scheduled + (m_sender ? m_sender->pendingCount() : 0);
}

std::optional<std::pair<QUrl, QString>> AnalyticsService::endpoint(const QString &path) const
{
    const ServiceSettings &settings = ServiceSettings::shared();
    const QString token = settings.value(ServiceSettings::Setting::AnalyticsToken);
    const QUrl url = settings.url(ServiceSettings::Setting::AnalyticsUrl, path);
    if (token.isEmpty() || url.isEmpty())
        return std::nullopt; // analytics is not configured: nothing to do
    return std::pair{url, token};
}

void AnalyticsService::sendEvent(const QString &name, const QVariantMap &properties)
{
    const auto track = endpoint(QStringLiteral("/track"));
    if (!track)
        return;
    QVariantMap all{{QStringLiteral("token"), track->second},
                    {QStringLiteral("distinct_id"), m_distinctId},
                    {QStringLiteral("time"), QDateTime::currentSecsSinceEpoch()}};
    all.insert(m_superProperties);
    all.insert(properties);
    all.insert(QStringLiteral("$insert_id"), UuidText::format(QUuid::createUuid()));
    Q_EMIT eventPrepared(name, all);
    const QJsonObject event{{QStringLiteral("event"), name},
                            {QStringLiteral("properties"), QJsonObject::fromVariantMap(all)}};
    if (m_sender)
        m_sender->send({{track->first, formBody({event})}});
}

void AnalyticsService::identify(const QString &userId)
{
    if (!m_isInitialized)
        return;
    const QString previous = m_distinctId;
    storeDistinctId(userId);
    const auto engage = endpoint(QStringLiteral("/engage"));
    const auto track = endpoint(QStringLiteral("/track"));
    if (!engage || !track)
        return;
    const QJsonObject profile{
        {QStringLiteral("$token"), engage->second},
        {QStringLiteral("$distinct_id"), m_distinctId},
        {QStringLiteral("$set"),
         QJsonObject{{QStringLiteral("$email"), userId},
                     {QStringLiteral("google_connected"), true},
                     {QStringLiteral("connected_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}}}};
    const QJsonObject alias{{QStringLiteral("event"), QStringLiteral("$create_alias")},
                            {QStringLiteral("properties"),
                             QJsonObject{{QStringLiteral("token"), track->second},
                                         {QStringLiteral("distinct_id"), previous},
                                         {QStringLiteral("alias"), userId}}}};
    // The profile first, then the alias, each after the previous one ended.
    if (m_sender)
        m_sender->send({{engage->first, formBody({profile})}, {track->first, formBody({alias})}});
}

void AnalyticsService::reset()
{
    if (!m_isInitialized)
        return;
    track(AnalyticsEvent::GoogleDisconnected);
    storeDistinctId(UuidText::format(QUuid::createUuid()));
}

void AnalyticsService::trackTranscriptionStarted(const QString &source, const QString &language)
{
    track(AnalyticsEvent::TranscriptionStarted,
          {{QStringLiteral("source"), source}, {QStringLiteral("language"), language}});
}

void AnalyticsService::trackAttachmentImportStarted(int fileCount)
{
    track(AnalyticsEvent::AttachmentImportStarted, {{QStringLiteral("file_count"), fileCount}});
}

void AnalyticsService::trackAttachmentImportFailed(const QString &fileExtension, const QString &reason)
{
    track(AnalyticsEvent::AttachmentImportFailed,
          {{QStringLiteral("file_extension"), fileExtension.toLower()}, {QStringLiteral("rejection_reason"), reason}});
}

void AnalyticsService::trackAttachmentImportCancelled(int remainingCount)
{
    track(AnalyticsEvent::AttachmentImportCancelled, {{QStringLiteral("remaining_count"), remainingCount}});
}

void AnalyticsService::trackChatMessageSent(const QString &contextScope, int messageLength)
{
    track(AnalyticsEvent::ChatMessageSent,
          {{QStringLiteral("context_scope"), contextScope}, {QStringLiteral("message_length"), messageLength}});
}

void AnalyticsService::trackChatResponseReceived(const QString &contextScope, int responseTime, bool hasToolCalls)
{
    track(AnalyticsEvent::ChatResponseReceived,
          {{QStringLiteral("context_scope"), contextScope},
           {QStringLiteral("response_time"), responseTime},
           {QStringLiteral("has_tool_calls"), hasToolCalls}});
}

void AnalyticsService::trackVoiceConversationStarted(bool voiceSilent)
{
    track(AnalyticsEvent::VoiceConversationStarted, {{QStringLiteral("voice_silent"), voiceSilent}});
}

void AnalyticsService::trackVoiceConversationEnded(double duration, int turnCount, bool voiceSilent)
{
    track(AnalyticsEvent::VoiceConversationEnded,
          {{QStringLiteral("turn_count"), turnCount},
           {QStringLiteral("duration"), duration},
           {QStringLiteral("voice_silent"), voiceSilent}});
}

void AnalyticsService::trackVoiceOutputToggled(bool enabled, const QString &source)
{
    track(AnalyticsEvent::VoiceOutputToggled,
          {{QStringLiteral("voice_output_enabled"), enabled}, {QStringLiteral("toggle_source"), source}});
}

void AnalyticsService::trackNoteCreated(bool fromTranscription, const std::optional<QUuid> &folderId)
{
    track(AnalyticsEvent::NoteCreated,
          {{QStringLiteral("folder_id"), folderId ? UuidText::format(*folderId) : QStringLiteral("none")},
           {QStringLiteral("from_transcription"), fromTranscription}});
}

void AnalyticsService::trackNoteDeleted(const QUuid &noteId)
{
    track(AnalyticsEvent::NoteDeleted, {{QStringLiteral("note_id"), UuidText::format(noteId)}});
}

void AnalyticsService::trackNotePinToggled(const QUuid &noteId, bool pinned)
{
    track(pinned ? AnalyticsEvent::NotePinned : AnalyticsEvent::NoteUnpinned,
          {{QStringLiteral("note_id"), UuidText::format(noteId)}});
}

void AnalyticsService::trackSearch(int queryLength, int resultsCount)
{
    track(AnalyticsEvent::SearchPerformed,
          {{QStringLiteral("query_length"), queryLength}, {QStringLiteral("results_count"), resultsCount}});
}

void AnalyticsService::trackError(const QString &type, const QString &message, const std::optional<QString> &context)
{
    track(AnalyticsEvent::ErrorOccurred,
          {{QStringLiteral("error_type"), type},
           {QStringLiteral("error_message"), message},
           {QStringLiteral("error_context"), context.value_or(QStringLiteral("unknown"))}});
}

void AnalyticsService::trackTitleGenerated(bool success)
{
    track(AnalyticsEvent::TitleGenerated, {{QStringLiteral("success"), success}});
}

void AnalyticsService::trackSummaryGenerated(const QString &type, bool success)
{
    track(AnalyticsEvent::SummaryGenerated,
          {{QStringLiteral("summary_type"), type}, {QStringLiteral("success"), success}});
}
