#include "LiveVoiceProxy.h"

#include "GeminiError.h"
#include "platform/BoundedReply.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/NetworkErrorText.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcVoiceProxy, "quillet.voice.proxy")

namespace {

std::optional<QNetworkRequest> proxyRequest(const ServiceSettings &settings, const char *path, int timeoutMs)
{
    const QUrl url = settings.url(ServiceSettings::Setting::AiProxyUrl, QString::fromLatin1(path));
    const QString key = settings.value(ServiceSettings::Setting::AiProxyKey);
    if (url.isEmpty() || !url.isValid() || key.isEmpty())
        return std::nullopt;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + key.toUtf8());
    request.setTransferTimeout(timeoutMs);
    // The key goes to the configured address only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

} // namespace

LiveVoiceProxy::LiveVoiceProxy(ServiceSettings &settings, QObject *parent)
    : QObject(parent), AnswerLimits({MaxAnswerBytes, AnswerDeadline}), m_settings(settings)
{
}

QNetworkAccessManager &LiveVoiceProxy::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return *m_network;
}

void LiveVoiceProxy::fetchToken(QObject *context, std::function<void(TokenResult)> done)
{
    const std::optional<QNetworkRequest> request =
        proxyRequest(m_settings, LiveVoiceProtocol::TokenPath, LiveVoiceProtocol::TokenTimeoutMs);
    if (!request) {
        // Without an address or a key nothing was tried: the user reads that no AI service is set up.
        const bool configured = m_settings.isConfigured(ServiceSettings::Setting::AiProxyUrl)
            && m_settings.isConfigured(ServiceSettings::Setting::AiProxyKey);
        qCInfo(lcVoiceProxy) << (configured ? "AI proxy address not usable; no voice token requested"
                                            : "AI proxy not configured; no voice token requested");
        const QString reason = configured ? qtTrId("voice.error.connection")
                                          : GeminiError::notConfigured({m_settings.fileName()}).errorDescription();
        QTimer::singleShot(0, context, [done, reason] { done(reason); });
        return;
    }
    BoundedReply *answer = BoundedReply::post(network(), *request, QByteArrayLiteral("{}"), answerLimits());
    connect(answer, &BoundedReply::finished, context, [answer, done] {
        const int status = answer->status();
        if (answer->outcome() == BoundedReply::Outcome::Unheard) {
            qCWarning(lcVoiceProxy) << "voice token request failed in transport:" << answer->reply()->error();
            done(NetworkErrorText::describe(answer->reply()->error()));
            return;
        }
        if (answer->outcome() == BoundedReply::Outcome::Answered) {
            if (std::optional<LiveToken> token = LiveVoiceProtocol::readTokenReply(status, answer->body())) {
                done(*token);
                return;
            }
        }
        qCWarning(lcVoiceProxy) << "voice token refused; status" << status;
        done(qtTrId("voice.error.token"));
    });
}

void LiveVoiceProxy::reportUsage(const LiveUsage &delta, int turnIndex, const QString &model, const QString &distinctId)
{
    const std::optional<QNetworkRequest> request =
        proxyRequest(m_settings, LiveVoiceProtocol::UsagePath, LiveVoiceProtocol::UsageTimeoutMs);
    if (!request)
        return;
    // Its answer is let go once it has come, or once it passes a limit.
    BoundedReply::post(network(), *request, LiveVoiceProtocol::usageBody(delta, turnIndex, model, distinctId),
                       answerLimits());
}
