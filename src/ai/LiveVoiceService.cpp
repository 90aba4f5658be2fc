#include "LiveVoiceService.h"

#include "LiveVoiceAudio.h"
#include "LiveVoiceProxy.h"
#include "editor/MainQueue.h"
#include "platform/FutureResult.h"
#include "platform/ServiceSettings.h"
#include "shell/AnalyticsService.h"

#include <QLoggingCategory>
#include <QWebSocket>
#include <chrono>

Q_LOGGING_CATEGORY(lcVoice, "quillet.voice")

namespace {

constexpr int PlaybackRate = 24'000;

LiveUsage delta(const LiveUsage &latest, const LiveUsage &reported)
{
    return {qMax<qint64>(0, latest.prompt - reported.prompt), qMax<qint64>(0, latest.output - reported.output),
            qMax<qint64>(0, latest.cached - reported.cached), qMax<qint64>(0, latest.total - reported.total)};
}

// The sound side of a conversation made without one: no microphone.
class NoVoiceAudio final : public LiveVoiceAudio
{
public:
    bool microphoneAvailable() override { return false; }
    bool start(Handlers) override { return false; }
    void stop() override {}
    void play(const QByteArray &) override {}
    void flush() override {}
    bool isHeadphoneOutput() override { return false; }
};

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LiveVoiceService *sharedService = nullptr;

} // namespace

LiveVoiceService &LiveVoiceService::makeShared(LiveVoiceAudio &audio)
{
    if (!sharedService)
        sharedService = new LiveVoiceService(ServiceSettings::shared(), AnalyticsService::shared(), audio,
                                             MainQueue::shared(), &steadyMilliseconds);
    return *sharedService;
}

LiveVoiceService &LiveVoiceService::shared()
{
    if (!sharedService) {
        static auto *noAudio = new NoVoiceAudio;
        return makeShared(*noAudio);
    }
    return *sharedService;
}

LiveVoiceService::LiveVoiceService(ServiceSettings &settings, AnalyticsService &analytics, LiveVoiceAudio &audio,
                                   MainQueue &queue, Clock clock, QObject *parent)
    : QObject(parent), m_settings(settings), m_analytics(analytics), m_audio(audio), m_queue(queue),
      m_now(std::move(clock)), m_proxy(new LiveVoiceProxy(settings, this))
{
}

LiveVoiceService::~LiveVoiceService()
{
    onClose = nullptr;
    stop();
}

void LiveVoiceService::start(const QString &systemInstruction, const QString &voiceName, const QJsonArray &tools,
                             bool muteOutput)
{
    if (m_status != Status::Idle)
        return;
    const quint64 conversation = ++m_conversation;
    m_closed = false;
    m_errorMessage.clear();
    setStatus(Status::Connecting);
    setModelSpeaking(false);
    setThinking(false);
    m_micSuppressed = m_closingAfterTurn = m_finalizing = false;
    m_playbackEndsAt = m_lastUserActivityAt = m_now();
    m_startedAt = 0;
    m_tracked = false;
    m_turnCount = 0;
    m_latestUsage = m_reportedUsage = LiveUsage();
    m_muteOutput = m_fullDuplex = muteOutput;
    m_systemInstruction = systemInstruction;
    m_voiceName = voiceName;
    m_tools = tools;

    if (!m_audio.microphoneAvailable()) {
        const bool server = m_audio.soundServerAnswers();
        qCInfo(lcVoice) << (server ? "no microphone opens" : "no sound server answers: no microphone");
        fail(server ? qtTrId("voice.error.micPermission") : qtTrId("voice.error.noSoundServer"));
        return;
    }
    m_proxy->fetchToken(this, [this, conversation](LiveVoiceProxy::TokenResult result) {
        // A stop, or a stop and a new start, while the token was on its way.
        if (conversation != m_conversation || m_closed)
            return;
        if (const QString *error = std::get_if<QString>(&result))
            fail(*error);
        else
            connectSocket(std::get<LiveToken>(result));
    });
}

void LiveVoiceService::connectSocket(const LiveToken &token)
{
    m_modelName = token.model;
    const QUrl base =
        m_settings.url(ServiceSettings::Setting::GeminiLiveUrl, QString::fromLatin1(LiveVoiceProtocol::SocketPath));
    const QUrl url = LiveVoiceProtocol::socketUrl(base, token.token);
    if (url.isEmpty()) {
        qCWarning(lcVoice) << "voice socket address not configured or not allowed";
        fail(qtTrId("voice.error.connection"));
        return;
    }
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
    m_socket = socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket == m_socket && !m_closed)
            send(LiveVoiceProtocol::setupMessage(m_modelName, m_systemInstruction, m_voiceName, m_tools));
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (socket == m_socket)
            handleMessage(text.toUtf8());
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray &bytes) {
        if (socket == m_socket)
            handleMessage(bytes);
    });
    // Qt's error text can hold the address, and with it the token: only the code is logged.
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError error) {
                if (socket == m_socket)
                    qCWarning(lcVoice) << "voice socket error" << error;
                socketEnded(socket);
            });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { socketEnded(socket); });
    socket->open(url);
}

void LiveVoiceService::socketEnded(QWebSocket *socket)
{
    if (socket != m_socket || m_closed)
        return;
    if (m_status == Status::Connecting)
        fail(qtTrId("voice.error.connection"));
    else
        stop();
}

void LiveVoiceService::stop(const std::optional<QString> &reason)
{
    if (m_closed)
        return;
    m_closed = true;
    m_streaming = false;
    m_audio.stop();
    if (QWebSocket *socket = m_socket.data()) {
        m_socket = nullptr;
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        socket->deleteLater();
    }
    setMicLevel(0);
    setModelSpeaking(false);
    setThinking(false);
    m_micSuppressed = m_closingAfterTurn = m_finalizing = false;
    ++m_thinkingGeneration;
    if (m_tracked) {
        reportUsage(m_turnCount + 1);
        const double duration = m_startedAt ? double(m_now() - m_startedAt) / 1000.0 : 0.0;
        m_analytics.trackVoiceConversationEnded(duration, m_turnCount, m_muteOutput);
        m_tracked = false;
    }
    setStatus(Status::Idle);
    if (onClose)
        onClose(reason);
}

void LiveVoiceService::fail(const QString &text)
{
    m_errorMessage = text;
    stop(text);
}

void LiveVoiceService::handleMessage(const QByteArray &frame)
{
    if (m_closed)
        return;
    const std::optional<LiveServerMessage> message = LiveVoiceProtocol::readServerMessage(frame);
    if (!message)
        return;
    if (message->setupComplete) {
        handleSetupComplete();
        return;
    }
    if (message->usage && message->usage->total >= m_latestUsage.total)
        m_latestUsage = *message->usage;
    if (message->hasServerContent)
        handleServerContent(*message);
    if (!message->toolCalls.isEmpty() && !m_closed)
        handleToolCalls(message->toolCalls);
}

void LiveVoiceService::handleSetupComplete()
{
    if (!m_streaming) {
        updateOutputRoute();
        const quint64 conversation = m_conversation;
        LiveVoiceAudio::Handlers handlers;
        handlers.block = [this, conversation](const QByteArray &pcm, double level) {
            if (conversation == m_conversation && !m_closed)
                captured(pcm, level);
        };
        handlers.deviceLost = [this, conversation] {
            if (conversation == m_conversation && !m_closed)
                fail(qtTrId("voice.error.microphone"));
        };
        // Another output may be a headset, or no longer one.
        handlers.outputChanged = [this, conversation] {
            if (conversation == m_conversation && !m_closed)
                updateOutputRoute();
        };
        if (!m_audio.start(std::move(handlers))) {
            qCWarning(lcVoice) << "the microphone did not start";
            fail(qtTrId("voice.error.microphone"));
            return;
        }
        m_streaming = true;
        later(WatchdogPeriodMs, [this] { watchdog(); });
    }
    setStatus(Status::Listening);
    m_lastUserActivityAt = m_now();
    if (!m_tracked) {
        m_tracked = true;
        m_startedAt = m_now();
        m_analytics.trackVoiceConversationStarted(m_muteOutput);
    }
}

void LiveVoiceService::handleServerContent(const LiveServerMessage &message)
{
    if (m_finalizing)
        return;
    if (message.interrupted) {
        flushPlayback();
        setModelSpeaking(false);
    }
    if (!message.inputTranscript.isEmpty()) {
        m_lastUserActivityAt = m_now();
        setThinking(false);
        if (onUserTranscriptDelta)
            onUserTranscriptDelta(message.inputTranscript);
        const quint64 generation = ++m_thinkingGeneration;
        later(ThinkingDelayMs, [this, generation] {
            if (generation == m_thinkingGeneration && !m_modelSpeaking && m_status == Status::Listening)
                setThinking(true);
        });
    }
    if (!message.outputTranscript.isEmpty()) {
        markModelOutput();
        if (onModelTranscriptDelta)
            onModelTranscriptDelta(message.outputTranscript);
    }
    for (const QByteArray &pcm : message.audio) {
        markModelOutput();
        if (!m_muteOutput)
            playPCM(pcm);
    }
    if (message.turnComplete && !m_closed)
        handleTurnComplete();
}

void LiveVoiceService::handleTurnComplete()
{
    setModelSpeaking(false);
    setThinking(false);
    ++m_turnCount;
    reportUsage(m_turnCount);
    if (onModelTurnComplete)
        onModelTurnComplete();
    if (m_closed)
        return;
    updateOutputRoute();
    if (m_closingAfterTurn) {
        m_finalizing = true;
        drainThenStop();
    } else {
        m_lastUserActivityAt = m_now();
    }
}

void LiveVoiceService::handleToolCalls(const QList<LiveToolCall> &calls)
{
    bool endNoted = false;
    GeminiFunctionCalls others;
    QStringList ids;
    for (const LiveToolCall &call : calls) {
        if (call.call.name == QLatin1String(LiveVoiceProtocol::EndConversation)) {
            endNoted = true;
            if (!call.id.isEmpty())
                send(LiveVoiceProtocol::toolResponseMessage({{call.id, call.call.name, QStringLiteral("ok")}}));
            continue;
        }
        others.append(call.call);
        ids.append(call.id);
    }
    if (endNoted)
        beginClosing(true);
    if (!others.isEmpty())
        answerToolCalls(others, ids);
}

void LiveVoiceService::answerToolCalls(const GeminiFunctionCalls &calls, const QStringList &ids)
{
    const quint64 conversation = m_conversation;
    if (!onToolCalls) {
        later(0, [this, calls, ids] { sendToolAnswers(calls, ids, QStringLiteral("done")); });
        return;
    }
    FutureResult::onResult(onToolCalls(calls), this, [this, conversation, calls, ids](const QString &result) {
        // An answer that outlived its conversation is not sent into the next one.
        if (conversation == m_conversation && !m_closed)
            sendToolAnswers(calls, ids, result);
    });
}

void LiveVoiceService::sendToolAnswers(const GeminiFunctionCalls &calls, const QStringList &ids, const QString &result)
{
    QList<LiveToolAnswer> answers;
    for (qsizetype i = 0; i < calls.size(); ++i)
        answers.append({ids.value(i), calls.at(i).name, result});
    send(LiveVoiceProtocol::toolResponseMessage(answers));
}

void LiveVoiceService::beginClosing(bool afterGoodbye)
{
    if (m_closingAfterTurn || m_closed)
        return;
    m_closingAfterTurn = true;
    if (!afterGoodbye) {
        setThinking(true);
        send(LiveVoiceProtocol::clientTextMessage(QString::fromUtf8(GoodbyeInstruction)));
    }
    later(SafetyCloseMs, [this] {
        if (m_closingAfterTurn)
            stop();
    });
}

void LiveVoiceService::send(const QByteArray &json)
{
    if (!m_socket || !m_socket->isValid())
        return;
    m_socket->sendTextMessage(QString::fromUtf8(json));
}

void LiveVoiceService::reportUsage(int turnIndex)
{
    const LiveUsage used = delta(m_latestUsage, m_reportedUsage);
    if (used.total <= 0)
        return;
    m_reportedUsage = m_latestUsage;
    m_proxy->reportUsage(used, turnIndex, m_modelName, m_analytics.distinctId());
}

void LiveVoiceService::markModelOutput()
{
    setModelSpeaking(true);
    setThinking(false);
    ++m_thinkingGeneration;
    m_lastUserActivityAt = m_now();
    if (!m_fullDuplex)
        m_micSuppressed = true;
}

void LiveVoiceService::playPCM(const QByteArray &pcm)
{
    if (!m_streaming || pcm.size() < 2)
        return;
    const qint64 frames = pcm.size() / 2;
    m_audio.play(pcm.left(frames * 2));
    m_playbackEndsAt = qMax(m_playbackEndsAt, m_now()) + frames * 1000 / PlaybackRate;
}

void LiveVoiceService::flushPlayback()
{
    if (m_streaming)
        m_audio.flush();
    m_playbackEndsAt = m_now();
}

void LiveVoiceService::updateOutputRoute()
{
    const bool fullDuplex = m_muteOutput || m_audio.isHeadphoneOutput();
    if (fullDuplex != m_fullDuplex)
        qCInfo(lcVoice) << "output route:" << (fullDuplex ? "headset, full duplex" : "speakers, half duplex");
    m_fullDuplex = fullDuplex;
}

void LiveVoiceService::setMuteOutput(bool mute)
{
    if (mute == m_muteOutput)
        return;
    m_muteOutput = mute;
    if (mute) {
        flushPlayback();
        m_fullDuplex = true;
        m_micSuppressed = false;
    } else {
        updateOutputRoute();
    }
}

void LiveVoiceService::captured(const QByteArray &pcm, double level)
{
    if (!m_streaming)
        return;
    if (m_micSuppressed) {
        setMicLevel(0);
        return;
    }
    if (level >= SpeechLevelThreshold)
        m_lastUserActivityAt = m_now();
    setMicLevel(level);
    send(LiveVoiceProtocol::audioMessage(pcm));
}

void LiveVoiceService::later(int delayMs, std::function<void()> work)
{
    const quint64 conversation = m_conversation;
    m_queue.schedule(delayMs, this, [this, conversation, work = std::move(work)] {
        if (conversation == m_conversation && !m_closed)
            work();
    });
}

void LiveVoiceService::watchdog()
{
    const qint64 now = m_now();
    if (m_micSuppressed && !m_modelSpeaking && now - m_playbackEndsAt > MicReopenMs)
        m_micSuppressed = false;
    if (m_status == Status::Listening && !m_modelSpeaking && !m_micSuppressed && !m_closingAfterTurn && !m_finalizing
        && now - m_lastUserActivityAt >= IdleTimeoutMs)
        beginClosing(false);
    later(WatchdogPeriodMs, [this] { watchdog(); });
}

void LiveVoiceService::drainThenStop()
{
    if (m_now() < m_playbackEndsAt + DrainMarginMs) {
        later(DrainPollMs, [this] { drainThenStop(); });
        return;
    }
    stop();
}

void LiveVoiceService::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void LiveVoiceService::setModelSpeaking(bool speaking)
{
    if (speaking == m_modelSpeaking)
        return;
    m_modelSpeaking = speaking;
    Q_EMIT isModelSpeakingChanged();
}

void LiveVoiceService::setThinking(bool thinking)
{
    if (thinking == m_thinking)
        return;
    m_thinking = thinking;
    Q_EMIT isThinkingChanged();
}

void LiveVoiceService::setMicLevel(double level)
{
    if (level == m_micLevel)
        return;
    m_micLevel = level;
    Q_EMIT micLevelChanged();
}
