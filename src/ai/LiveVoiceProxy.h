#pragma once

#include "LiveVoiceProtocol.h"
#include "platform/AnswerLimits.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <variant>

class QNetworkAccessManager;
class ServiceSettings;

// The voice conversation's two requests to the AI proxy: the short-lived
// token (answered on the main thread with the token or the text the user
// sees) and the fire-and-forget usage report. Both post to the proxy of the
// AI_PROXY_URL setting with the AI_PROXY_KEY setting as bearer token; without
// either nothing is sent. An answer is read up to MaxAnswerBytes and for
// AnswerDeadline at most. Main thread only.
class LiveVoiceProxy : public QObject, public AnswerLimits
{
    Q_OBJECT

public:
    using TokenResult = std::variant<LiveToken, QString>;

    // A token and its model's name are a few hundred bytes; the usage report's answer is not read.
    static constexpr qint64 MaxAnswerBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds AnswerDeadline{30'000};

    explicit LiveVoiceProxy(ServiceSettings &settings, QObject *parent = nullptr);

    // done runs once, later, unless context is gone by then.
    void fetchToken(QObject *context, std::function<void(TokenResult)> done);
    // Sent and forgotten: the answer and any failure are ignored.
    void reportUsage(const LiveUsage &delta, int turnIndex, const QString &model, const QString &distinctId);

private:
    QNetworkAccessManager &network();

    ServiceSettings &m_settings;
    QNetworkAccessManager *m_network = nullptr;
};
