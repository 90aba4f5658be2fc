#pragma once

#include "ChatReply.h"
#include "ChatRequest.h"
#include "GeminiResult.h"
#include "RequestAbort.h"
#include "platform/AnswerLimits.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <optional>

class AnalyticsService;
class QNetworkAccessManager;
class QNetworkReply;
class ServiceSettings;

// The one gateway to the AI proxy for every text request: chat with tools,
// generated texts, language checks, image descriptions and note titles.
// Each request is a JSON body posted to the proxy's chat address (the
// AI_PROXY_URL setting) with the AI_PROXY_KEY setting as bearer token; the
// answer arrives on the main thread as a GeminiResult through a QFuture
// (callers take it through FutureResult::onResult). Large chat bodies are built
// and serialised, and answers decoded, on worker threads.
// Without an address or a key a request fails at once with NotConfigured
// (an address that cannot be used: InvalidUrl) and nothing is sent. There
// are no retries. Timeouts and error statuses are reported to the analytics;
// nothing else is, and no body, prompt, reply, word of the proxy's answer or
// key is ever logged. Main thread only; requests run side by side.
class GeminiService : public QObject, public AnswerLimits
{
    Q_OBJECT

public:
    static constexpr const char *ChatPath = "/api/v1/ai/chat";
    static constexpr int DefaultTransferTimeout = 300'000; // ms without data before the transport gives up
    // The largest answer read: a longer one (announced or sent) is dropped as soon as it passes this, and told as
    // an answer that was not right. Replies, tool calls and summaries are a small fraction of it.
    static constexpr qint64 MaxAnswerBytes = 16 * 1024 * 1024;
    // From a request's start to its answer's end: an answer that trickles in, never silent for the transfer
    // timeout, is given up then like a silent one. Any answer that begins within the transfer timeout has at
    // least as long again to come whole.
    static constexpr std::chrono::milliseconds DefaultAnswerDeadline{2 * DefaultTransferTimeout};

    static GeminiService &shared();
    GeminiService(ServiceSettings &settings, AnalyticsService &analytics, QObject *parent = nullptr);
    ~GeminiService() override;

    // The inactivity limit of requests sent from now on.
    void setTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }

    // Posts body with "distinct_id" set to the analytics identity (replacing
    // one the caller put there); gives the answer object, or the error.
    // Once abort is aborted, the reply is aborted and the future cancelled.
    QFuture<GeminiResult<QJsonObject>> serverRequest(QJsonObject body, QPointer<RequestAbort> abort = nullptr);

    // One assistant request; fails with EmptyResponse when the answer holds
    // neither text nor tool calls. Once abort is aborted, the network reply
    // is aborted and the future cancelled.
    QFuture<GeminiResult<ChatReply>> chatWithNote(const ChatRequest &request, QPointer<RequestAbort> abort = nullptr);
    QFuture<GeminiResult<QString>> generateText(const QString &prompt,
                                                const std::optional<QString> &context = std::nullopt);
    // Whether text is coherent speech in language (a locale such as "es-ES"):
    // the two-letter code of the language the model hears, or none.
    QFuture<GeminiResult<std::optional<QString>>> checkLanguageCoherence(const QString &text, const QString &language);
    QFuture<GeminiResult<QString>> analyzeImage(const QByteArray &image, const QString &prompt,
                                                QPointer<RequestAbort> abort = nullptr);
    // A title for a note; "Untitled" when the proxy gives none.
    QFuture<GeminiResult<QString>> generateTitle(const QString &content,
                                                 const std::optional<QString> &transcription = std::nullopt);

    static QJsonArray toolDeclarations(bool googleConnected, bool calendarEnabled);
    static QString cleanResponseText(const QString &text);

private:
    struct Endpoint
    {
        QUrl url;
        QString key;
        GeminiError::SettingsPlace place;
    };
    // What came back: the transport's error, or the status and the body;
    // with where it was sent.
    struct RawReply
    {
        std::optional<GeminiError> transportError;
        std::optional<int> status;
        QByteArray data;
        Endpoint endpoint;
    };

    // Where requests go; NotConfigured without an address or a key,
    // InvalidUrl when the address cannot be used.
    GeminiResult<Endpoint> endpoint() const;
    QFuture<RawReply> post(const Endpoint &endpoint, const QByteArray &json, QPointer<RequestAbort> abort = nullptr);
    void reportStatus(const RawReply &reply);
    // Reads an answer; runs on a worker thread, so that a large answer never
    // holds up the interface. An error answer is logged with its status,
    // its size and its shape (ProxyAnswerShape), never the proxy's words.
    static GeminiResult<QJsonObject> decode(const RawReply &reply);
    static void logRefusal(const RawReply &reply);
    template<typename T, typename Read>
    QFuture<GeminiResult<T>> request(const QJsonObject &body, Read read, QPointer<RequestAbort> abort = nullptr);
    QNetworkAccessManager &network();

    ServiceSettings &m_settings;
    AnalyticsService &m_analytics;
    QNetworkAccessManager *m_network = nullptr;
    int m_transferTimeout = DefaultTransferTimeout;
};
