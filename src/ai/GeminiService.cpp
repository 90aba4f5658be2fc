#include "GeminiService.h"

#include "ChatPrompt.h"
#include "ProxyAnswerShape.h"
#include "ReplyCleaning.h"
#include "RequestAbort.h"
#include "TextActions.h"
#include "ToolDeclarations.h"
#include "platform/BoundedReply.h"
#include "platform/FutureResult.h"
#include "platform/ServiceSettings.h"
#include "shell/AnalyticsService.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

Q_LOGGING_CATEGORY(lcAi, "quillet.ai")

namespace {

const QString kRequestContext = QStringLiteral("GeminiService.serverRequest");

template<typename T> QFuture<GeminiResult<T>> finished(GeminiResult<T> result)
{
    QPromise<GeminiResult<T>> promise;
    promise.start();
    promise.addResult(std::move(result));
    promise.finish();
    return promise.future();
}

template<typename T> QFuture<T> cancelled()
{
    QPromise<T> promise;
    promise.start();
    promise.future().cancel();
    promise.finish();
    return promise.future();
}

// Errors of the connection itself (refused, dropped, timed out, TLS, proxy,
// a garbled answer). Qt also raises errors of its own for 4xx and 5xx
// statuses; for those the status is what counts.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

QString statusMessage(int status, const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString message = decoder.decode(data);
    if (decoder.hasError())
        return GeminiError::unknownErrorMessage();
    // An error page, however its tags are written, or no words at all.
    if (message.contains(QLatin1String("<html"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("<!doctype"), Qt::CaseInsensitive) || message.trimmed().isEmpty())
        return GeminiError::errorPageMessage(status);
    return message;
}

} // namespace

GeminiService &GeminiService::shared()
{
    static GeminiService *service = new GeminiService(ServiceSettings::shared(), AnalyticsService::shared());
    return *service;
}

GeminiService::GeminiService(ServiceSettings &settings, AnalyticsService &analytics, QObject *parent)
    : QObject(parent), AnswerLimits({MaxAnswerBytes, DefaultAnswerDeadline}), m_settings(settings),
      m_analytics(analytics)
{
}

GeminiService::~GeminiService() = default;

QNetworkAccessManager &GeminiService::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return *m_network;
}

GeminiResult<GeminiService::Endpoint> GeminiService::endpoint() const
{
    using Setting = ServiceSettings::Setting;
    const GeminiError::SettingsPlace place{m_settings.fileName(),
                                           ServiceSettings::isFromEnvironment(Setting::AiProxyKey),
                                           ServiceSettings::isFromEnvironment(Setting::AiProxyUrl)};
    if (!m_settings.isConfigured(Setting::AiProxyUrl) || !m_settings.isConfigured(Setting::AiProxyKey)) {
        qCInfo(lcAi) << "AI proxy not configured; request not sent";
        return GeminiError::notConfigured(place);
    }
    const QUrl url = m_settings.url(Setting::AiProxyUrl, QString::fromLatin1(ChatPath));
    if (url.isEmpty() || !url.isValid()) {
        qCInfo(lcAi) << "AI proxy address not usable; request not sent";
        return GeminiError::invalidUrl();
    }
    return Endpoint{url, m_settings.value(Setting::AiProxyKey), place};
}

QFuture<GeminiResult<QJsonObject>> GeminiService::serverRequest(QJsonObject body, QPointer<RequestAbort> abort)
{
    const GeminiResult<Endpoint> target = endpoint();
    if (!target)
        return finished(GeminiResult<QJsonObject>(target.error()));
    body.insert(QStringLiteral("distinct_id"), m_analytics.distinctId());
    return post(target.value(), QJsonDocument(body).toJson(QJsonDocument::Compact), abort)
        .then(QtFuture::Launch::Async, &GeminiService::decode);
}

QFuture<GeminiService::RawReply> GeminiService::post(const Endpoint &target, const QByteArray &json,
                                                     QPointer<RequestAbort> abort)
{
    if (abort && abort->isAborted())
        return cancelled<RawReply>();
    QNetworkRequest request(target.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + target.key.toUtf8());
    request.setTransferTimeout(m_transferTimeout);
    // The key goes to the configured address only: redirects are not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    auto promise = std::make_shared<QPromise<RawReply>>();
    promise->start();
    // An answer of any size or length is never held whole: past the limit it is dropped as it comes, and one
    // still coming at the deadline is given up like a silent one.
    BoundedReply *answer = BoundedReply::post(network(), request, json, answerLimits());
    // An abort is the caller's wish, not a failure: no error, no report, a cancelled future.
    auto aborted = std::make_shared<bool>(false);
    if (abort) {
        connect(abort, &RequestAbort::aborted, answer, [answer, aborted] {
            *aborted = true;
            answer->abort();
        });
    }
    connect(answer, &BoundedReply::finished, this, [this, answer, promise, aborted, target] {
        if (*aborted) {
            promise->future().cancel();
            promise->finish();
            return;
        }
        RawReply raw;
        raw.endpoint = target;
        QNetworkReply *reply = answer->reply();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (answer->outcome() == BoundedReply::Outcome::TooLarge) {
            qCWarning(lcAi) << "AI answer dropped: longer than" << MaxAnswerBytes << "bytes";
        } else if (answer->end() == BoundedReply::End::TooSlow) {
            qCWarning(lcAi) << "AI answer given up: still coming after" << answerLimits().deadline.count() << "ms";
            raw.transportError = GeminiError::transport(reply->error(), reply->errorString());
        } else if (isTransportError(reply->error())
                   || (!status.isValid() && reply->error() != QNetworkReply::NoError)) {
            qCWarning(lcAi) << "AI request failed in transport:" << reply->error();
            raw.transportError = GeminiError::transport(reply->error(), reply->errorString());
        } else if (status.isValid()) {
            raw.status = status.toInt();
            raw.data = answer->body();
            reportStatus(raw);
        }
        promise->addResult(std::move(raw));
        promise->finish();
    });
    return promise->future();
}

void GeminiService::reportStatus(const RawReply &reply)
{
    const int status = reply.status.value_or(0);
    if (status == 200)
        return;
    if (status == 504 || status == 408)
        m_analytics.trackError(QStringLiteral("ai_timeout"), QStringLiteral("Request timeout (code: %1)").arg(status),
                               kRequestContext);
    else
        m_analytics.trackError(QStringLiteral("ai_api_error"), QStringLiteral("API error (code: %1)").arg(status),
                               kRequestContext);
}

GeminiResult<QJsonObject> GeminiService::decode(const RawReply &reply)
{
    if (reply.transportError)
        return *reply.transportError;
    if (!reply.status)
        return GeminiError::invalidResponse();
    const int status = *reply.status;
    if (status != 200)
        logRefusal(reply);
    if (status == 504 || status == 408)
        return GeminiError::apiError(status,
                                     QStringLiteral("The request took too long. Try a simpler or shorter request."));
    if (status != 200)
        return GeminiError::apiError(status, statusMessage(status, reply.data), reply.endpoint.place);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply.data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return GeminiError::jsonSyntax(parseError.errorString());
    if (!document.isObject())
        return GeminiError::decodingError();
    const QJsonObject object = document.object();
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isString()) {
        logRefusal(reply);
        return GeminiError::answerError(error.toString(), reply.endpoint.place);
    }
    return object;
}

void GeminiService::logRefusal(const RawReply &reply)
{
    qCWarning(lcAi).noquote() << QStringLiteral("AI proxy answered with status %1 and %2 bytes: %3")
                                     .arg(reply.status.value_or(0))
                                     .arg(reply.data.size())
                                     .arg(ProxyAnswerShape::of(reply.data));
}

template<typename T, typename Read>
QFuture<GeminiResult<T>> GeminiService::request(const QJsonObject &body, Read read, QPointer<RequestAbort> abort)
{
    return FutureResult::then(serverRequest(body, abort), this,
                              [read](const GeminiResult<QJsonObject> &reply) -> GeminiResult<T> {
                                  if (!reply)
                                      return reply.error();
                                  return read(reply.value());
                              });
}

QFuture<GeminiResult<ChatReply>> GeminiService::chatWithNote(const ChatRequest &chat, QPointer<RequestAbort> abort)
{
    using Read = std::optional<GeminiResult<ChatReply>>; // none: an empty answer
    const GeminiResult<Endpoint> found = endpoint();
    if (!found)
        return finished(GeminiResult<ChatReply>(found.error()));
    const Endpoint target = found.value();
    const QString distinctId = m_analytics.distinctId();
    const Date now = Date::now();
    const QFuture<QByteArray> json = QtConcurrent::run([chat, distinctId, now] {
        QJsonObject body = ChatPrompt::requestBody(chat, now);
        body.insert(QStringLiteral("distinct_id"), distinctId);
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    });
    QFuture<RawReply> raw = FutureResult::then(
        json, this, [this, target, abort](const QByteArray &body) { return post(target, body, abort); });
    const QFuture<Read> read = raw.then(QtFuture::Launch::Async, [](const RawReply &answer) -> Read {
        const GeminiResult<QJsonObject> reply = decode(answer);
        if (!reply)
            return GeminiResult<ChatReply>(reply.error());
        if (std::optional<ChatReply> chatReply = ChatReply::read(reply.value()))
            return GeminiResult<ChatReply>(std::move(*chatReply));
        return std::nullopt;
    });
    return FutureResult::then(read, this, [this](const Read &answer) -> GeminiResult<ChatReply> {
        if (answer)
            return *answer;
        m_analytics.trackError(QStringLiteral("ai_empty_response"), QStringLiteral("Empty response from AI"),
                               QStringLiteral("GeminiService.chatWithNote"));
        return GeminiError::emptyResponse();
    });
}

QFuture<GeminiResult<QString>> GeminiService::generateText(const QString &prompt, const std::optional<QString> &context)
{
    return request<QString>(TextActions::generateTextBody(prompt, context), &TextActions::textOf);
}

QFuture<GeminiResult<std::optional<QString>>> GeminiService::checkLanguageCoherence(const QString &text,
                                                                                    const QString &language)
{
    return request<std::optional<QString>>(TextActions::languageCoherenceBody(text, language),
                                           &TextActions::languageCodeOf);
}

QFuture<GeminiResult<QString>> GeminiService::analyzeImage(const QByteArray &image, const QString &prompt,
                                                           QPointer<RequestAbort> abort)
{
    return request<QString>(TextActions::analyzeImageBody(image, prompt), &TextActions::textOf, abort);
}

QFuture<GeminiResult<QString>> GeminiService::generateTitle(const QString &content,
                                                            const std::optional<QString> &transcription)
{
    return request<QString>(TextActions::generateTitleBody(content, transcription), &TextActions::titleOf);
}

QJsonArray GeminiService::toolDeclarations(bool googleConnected, bool calendarEnabled)
{
    return ToolDeclarations::forAccount(googleConnected, calendarEnabled);
}

QString GeminiService::cleanResponseText(const QString &text)
{
    return ReplyCleaning::cleanResponseText(text);
}
