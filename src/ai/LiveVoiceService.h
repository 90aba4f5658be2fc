#pragma once

#include "GeminiFunctionCall.h"
#include "LiveVoiceProtocol.h"

#include <QFuture>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class AnalyticsService;
class LiveVoiceAudio;
class LiveVoiceProxy;
class MainQueue;
class QWebSocket;
class ServiceSettings;

// The spoken conversation of the assistant's voice mode: fetches a voice
// token from the AI proxy, opens the realtime socket, sets the model up,
// streams the microphone up and plays the model's speech, passes both
// transcripts and the model's tool calls to the handlers the chat panel
// installs, ends the conversation on the model's end_conversation call or
// after a silence, and reports the tokens used after each model turn.
// One conversation at a time; each is numbered, and whatever arrives for an
// earlier one (a late token, a tool answer, a timer, a socket) is dropped.
// Main thread only. The socket address holds a credential and is never
// logged; neither are transcripts, audio or tool arguments.
class LiveVoiceService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool isModelSpeaking READ isModelSpeaking NOTIFY isModelSpeakingChanged)
    Q_PROPERTY(bool isThinking READ isThinking NOTIFY isThinkingChanged)
    Q_PROPERTY(double micLevel READ micLevel NOTIFY micLevelChanged)

public:
    enum class Status { Idle, Connecting, Listening };
    Q_ENUM(Status)

    static constexpr int IdleTimeoutMs = 20000;
    // The largest message read from the realtime service (a part of a reply's sound is far smaller): a longer
    // one, however it comes, ends the conversation as a closed socket does.
    static constexpr qint64 MaxMessageBytes = 16 * 1024 * 1024;
    static constexpr int SafetyCloseMs = 8000;
    static constexpr int WatchdogPeriodMs = 200;
    static constexpr int MicReopenMs = 400;
    static constexpr int ThinkingDelayMs = 300;
    static constexpr int DrainPollMs = 150;
    static constexpr int DrainMarginMs = 300;
    static constexpr double SpeechLevelThreshold = 8;
    static constexpr const char *GoodbyeInstruction =
        "[SYSTEM] The user has been silent for a while. Say EXACTLY ONE short, warm goodbye sentence in the "
        "user's language. Do not ask questions and do NOT call any tool \u2014 the app will close the session "
        "automatically.";

    using Clock = std::function<qint64()>; // milliseconds, only ever compared

    LiveVoiceService(ServiceSettings &settings, AnalyticsService &analytics, LiveVoiceAudio &audio, MainQueue &queue,
                     Clock clock, QObject *parent = nullptr);
    ~LiveVoiceService() override;

    // The application's one conversation, never released. The application
    // makes it at start with its sound side (makeShared); made by a first
    // shared() without one, it has no microphone and every start fails with
    // "voice.error.micPermission".
    static LiveVoiceService &shared();
    // Makes the shared conversation with audio, which must outlive every
    // conversation; once it exists, returns it and audio is not used.
    static LiveVoiceService &makeShared(LiveVoiceAudio &audio);

    Status status() const { return m_status; }
    bool isModelSpeaking() const { return m_modelSpeaking; }
    bool isThinking() const { return m_thinking; }
    double micLevel() const { return m_micLevel; }
    QString errorMessage() const { return m_errorMessage; }
    QString liveModelName() const { return m_modelName; }
    int modelTurnCount() const { return m_turnCount; }
    bool fullDuplex() const { return m_fullDuplex; }
    bool micSuppressed() const { return m_micSuppressed; }

    // Handlers of the chat panel; tool calls are answered with the one text
    // the handler gives (or "done" without a handler).
    std::function<void(const QString &)> onUserTranscriptDelta;
    std::function<void(const QString &)> onModelTranscriptDelta;
    std::function<void()> onModelTurnComplete;
    std::function<QFuture<QString>(const GeminiFunctionCalls &)> onToolCalls;
    std::function<void(const std::optional<QString> &reason)> onClose;

    void start(const QString &systemInstruction, const QString &voiceName, const QJsonArray &tools, bool muteOutput);
    void stop(const std::optional<QString> &reason = std::nullopt);
    void setMuteOutput(bool mute);

Q_SIGNALS:
    void statusChanged();
    void isModelSpeakingChanged();
    void isThinkingChanged();
    void micLevelChanged();

private:
    void fail(const QString &text);
    void connectSocket(const LiveToken &token);
    void socketEnded(QWebSocket *socket);
    void handleMessage(const QByteArray &frame);
    void handleSetupComplete();
    void handleServerContent(const LiveServerMessage &message);
    void handleTurnComplete();
    void handleToolCalls(const QList<LiveToolCall> &calls);
    void answerToolCalls(const GeminiFunctionCalls &calls, const QStringList &ids);
    void sendToolAnswers(const GeminiFunctionCalls &calls, const QStringList &ids, const QString &result);
    void beginClosing(bool afterGoodbye);
    void send(const QByteArray &json);
    void reportUsage(int turnIndex);
    void markModelOutput();
    void playPCM(const QByteArray &pcm);
    void flushPlayback();
    void updateOutputRoute();
    void captured(const QByteArray &pcm, double level);
    // Runs work after delayMs on the main queue, for this conversation only.
    void later(int delayMs, std::function<void()> work);
    void watchdog();
    void drainThenStop();

    void setStatus(Status status);
    void setModelSpeaking(bool speaking);
    void setThinking(bool thinking);
    void setMicLevel(double level);

    ServiceSettings &m_settings;
    AnalyticsService &m_analytics;
    LiveVoiceAudio &m_audio;
    MainQueue &m_queue;
    Clock m_now;
    LiveVoiceProxy *m_proxy = nullptr;
    QPointer<QWebSocket> m_socket;

    quint64 m_conversation = 0; // number of the current (or last) conversation
    Status m_status = Status::Idle;
    bool m_closed = true;
    bool m_streaming = false;
    bool m_modelSpeaking = false;
    bool m_thinking = false;
    bool m_micSuppressed = false;
    bool m_closingAfterTurn = false;
    bool m_finalizing = false;
    bool m_muteOutput = false;
    bool m_fullDuplex = false;
    bool m_tracked = false;
    double m_micLevel = 0;
    quint64 m_thinkingGeneration = 0;
    qint64 m_playbackEndsAt = 0;
    qint64 m_lastUserActivityAt = 0;
    qint64 m_startedAt = 0;
    int m_turnCount = 0;
    LiveUsage m_latestUsage;
    LiveUsage m_reportedUsage;
    QString m_errorMessage;
    QString m_modelName = QString::fromLatin1(LiveVoiceProtocol::DefaultModel);
    QString m_systemInstruction;
    QString m_voiceName;
    QJsonArray m_tools;
};
