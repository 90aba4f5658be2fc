#include "FakeAiProxy.h"
#include "FakeLiveServer.h"
#include "FutureSettled.h"
#include "ManualMainQueue.h"
#include "RequestsEnded.h"
#include "TestWaits.h"
#include "ai/LiveVoiceAudio.h"
#include "ai/LiveVoiceProtocol.h"
#include "ai/LiveVoiceService.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/Translations.h"
#include "shell/AnalyticsService.h"

#include <QDir>
#include <QJsonArray>
#include <QPromise>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kToken = QStringLiteral("tok&en+1/=#x");

// The sound side without sound: records what it is asked to play, and hands
// the service captured blocks when the test says so.
class FakeAudio : public LiveVoiceAudio
{
public:
    bool microphoneAvailable() override { return microphone; }
    bool soundServerAnswers() override { return server; }
    bool start(Handlers given) override
    {
        ++starts;
        handlers = std::move(given);
        running = startSucceeds;
        return startSucceeds;
    }
    void stop() override
    {
        running = false;
        handlers = {};
    }
    void play(const QByteArray &pcm) override { played.append(pcm); }
    void flush() override { ++flushes; }
    bool isHeadphoneOutput() override { return headphones; }

    void capture(double level, char sample = '\x01')
    {
        if (running && handlers.block)
            handlers.block(QByteArray(3200, sample), level);
    }

    bool microphone = true;
    bool server = true;
    bool startSucceeds = true;
    bool headphones = false;
    bool running = false;
    int starts = 0;
    int flushes = 0;
    QList<QByteArray> played;
    Handlers handlers;
};

// The service between the fake proxy, the fake realtime server and the fake
// audio, on a clock the test moves.
class Rig
{
public:
    Rig()
        : preferences(home.filePath(QStringLiteral("Quillet.conf"))), settings(preferences), analytics(preferences),
          live(kToken), service(settings, analytics, audio, queue, [this] { return queue.now(); })
    {
        answerToken(HttpReply::json(200,
                                    QJsonDocument(QJsonObject{{QStringLiteral("token"), kToken},
                                                              {QStringLiteral("model"), QStringLiteral("m1")}})
                                        .toJson(QJsonDocument::Compact)));
        proxy.answer(QString::fromLatin1(LiveVoiceProtocol::UsagePath), HttpReply::json(200, "{}"));
        service.onClose = [this](const std::optional<QString> &reason) { closes.append(reason); };
        service.onModelTranscriptDelta = [this](const QString &text) { modelText.append(text); };
    }

    void answerToken(const HttpReply &reply) { proxy.answer(QString::fromLatin1(LiveVoiceProtocol::TokenPath), reply); }
    void start(bool mute = false)
    {
        service.start(QStringLiteral("Be brief"), QStringLiteral("Puck"),
                      QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("create_note")}}}, mute);
    }
    bool waitForStatus(LiveVoiceService::Status status)
    {
        return TestWaits::until([&] { return service.status() == status; });
    }
    bool startListening(bool mute = false)
    {
        start(mute);
        return waitForStatus(LiveVoiceService::Status::Listening);
    }
    qsizetype tokenRequests()
    {
        return proxy.server().requests("POST", QString::fromLatin1(LiveVoiceProtocol::TokenPath)).size();
    }
    QList<QJsonObject> usageReports()
    {
        QList<QJsonObject> bodies;
        for (const RecordedRequest &request :
             proxy.server().requests("POST", QString::fromLatin1(LiveVoiceProtocol::UsagePath)))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }
    // Sends a server message and waits until the service has handled it
    // (the spy is connected after the service, so it hears of the frame last).
    void serverSays(const QByteArray &json)
    {
        const QList<QWebSocket *> sockets = service.findChildren<QWebSocket *>();
        QVERIFY(!sockets.isEmpty());
        QSignalSpy handled(sockets.constLast(), &QWebSocket::textMessageReceived);
        live.sendText(json);
        QVERIFY(TestWaits::until([&handled] { return !handled.isEmpty(); }));
    }
    // Waits until the sockets of ended conversations are gone: nothing more can come from them.
    bool socketsGone()
    {
        return TestWaits::until([this] { return service.findChildren<QWebSocket *>().isEmpty(); });
    }
    // Sends a block of quiet sound (too quiet to count as speech) and waits until it reaches the server: one
    // socket keeps its order, so whatever the service sent before it has arrived. The microphone must be open.
    bool everythingSentArrived()
    {
        const auto markers = [this] { return live.messages(QStringLiteral("realtimeInput")).size() - sound().size(); };
        const qsizetype before = markers();
        audio.capture(0, kMarkerSample);
        return TestWaits::until([&] { return markers() > before; });
    }
    // The blocks of sound the server got, the quiet markers left out.
    QList<QJsonObject> sound() const
    {
        const QString marker = QString::fromLatin1(QByteArray(3200, kMarkerSample).toBase64());
        QList<QJsonObject> blocks = live.messages(QStringLiteral("realtimeInput"));
        blocks.removeIf([&marker](const QJsonObject &block) { return block[u"audio"][u"data"].toString() == marker; });
        return blocks;
    }

    static constexpr char kMarkerSample = '\x7f';
    QTemporaryDir home;
    Preferences preferences;
    ServiceSettings settings;
    AnalyticsService analytics;
    FakeAiProxy proxy;
    FakeLiveServer live;
    FakeAudio audio;
    ManualMainQueue queue;
    LiveVoiceService service;
    QList<std::optional<QString>> closes;
    QStringList modelText;
};

QByteArray speech(int milliseconds)
{
    const QByteArray pcm(milliseconds * 48, '\x02'); // 24 kHz, 2 bytes a frame
    return R"({"serverContent":{"outputTranscription":{"text":"la"},"modelTurn":{"parts":[{"inlineData":{"data":")"
        + pcm.toBase64() + R"("}}]}}})";
}

const QByteArray kTurnComplete = R"({"serverContent":{"turnComplete":true}})";

} // namespace

class LiveVoiceServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Token, socket with the encoded token, set-up, audio up; stop closes once.
    void conversationRunsAndStops()
    {
        Rig rig;
        QSignalSpy statusChanges(&rig.service, &LiveVoiceService::statusChanged);
        rig.start();
        rig.start(); // a second start while connecting changes nothing
        QVERIFY(rig.waitForStatus(LiveVoiceService::Status::Listening));
        rig.start();
        QVERIFY(requestsEnded(rig.service));
        QCOMPARE(rig.tokenRequests(), 1);
        QCOMPARE(rig.live.connectionCount(), 1);
        QCOMPARE(rig.live.refusedCount(), 0);
        QCOMPARE(rig.live.lastPath(), QString::fromLatin1(LiveVoiceProtocol::SocketPath));
        QCOMPARE(statusChanges.size(), 2);

        const QList<QJsonObject> setups = rig.live.messages(QStringLiteral("setup"));
        QCOMPARE(setups.size(), 1);
        QCOMPARE(setups.first().value(QStringLiteral("model")).toString(), QStringLiteral("models/m1"));
        QCOMPARE(rig.service.liveModelName(), QStringLiteral("m1"));
        QCOMPARE(rig.audio.starts, 1);

        rig.audio.capture(12.5);
        QVERIFY(rig.live.waitForMessages(QStringLiteral("realtimeInput"), 1));
        QCOMPARE(rig.live.messages(QStringLiteral("realtimeInput")).first()[u"audio"][u"data"].toString(),
                 QString::fromLatin1(QByteArray(3200, '\x01').toBase64()));
        QCOMPARE(rig.service.micLevel(), 12.5);

        rig.service.stop();
        rig.service.stop();
        QCOMPARE(rig.closes, (QList<std::optional<QString>>{std::nullopt}));
        QCOMPARE(rig.service.status(), LiveVoiceService::Status::Idle);
        QVERIFY(!rig.audio.running);
        QCOMPARE(rig.service.micLevel(), 0.0);
    }

    void stopWhenIdleCallsNothing()
    {
        Rig rig;
        rig.service.stop();
        QVERIFY(rig.closes.isEmpty());
    }

    // The application's one conversation: the same object for everyone; made
    // without a sound side, a start fails for want of a microphone and asks
    // nothing of the proxy.
    void sharedConversationWithoutSound()
    {
        QTemporaryDir home;
        qputenv("QUILLET_HOME", home.path().toUtf8());
        FakeAiProxy proxy;
        LiveVoiceService &shared = LiveVoiceService::shared();
        QCOMPARE(&LiveVoiceService::shared(), &shared);
        std::optional<QString> reason;
        shared.onClose = [&reason](const std::optional<QString> &given) { reason = given; };
        shared.start(QStringLiteral("Be brief"), QStringLiteral("Puck"), QJsonArray(), false);
        shared.onClose = nullptr;
        QCOMPARE(shared.status(), LiveVoiceService::Status::Idle);
        QCOMPARE(reason, std::optional<QString>(qtTrId("voice.error.micPermission")));
        QVERIFY(proxy.server().requests().isEmpty());
        qunsetenv("QUILLET_HOME");
    }

    // Without a sound server the voice button names it, as the launch and the settings do, in the interface's
    // language.
    void noSoundServerIsNamed_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("told");
        QTest::newRow("English") << "en_US"
                                 << "No sound server answers, so the microphone cannot be used. Check that PulseAudio "
                                    "or PipeWire is running.";
        QTest::newRow("Spanish") << "es_ES"
                                 << "No responde ningún servidor de sonido, así que no se puede usar el micrófono. "
                                    "Comprueba que PulseAudio o PipeWire esté en marcha.";
    }
    void noSoundServerIsNamed()
    {
        QFETCH(QString, locale);
        QFETCH(QString, told);
        QVERIFY(Translations::install(QLocale(locale)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QStringLiteral("en_US"))); });
        Rig rig;
        rig.audio.microphone = false;
        rig.audio.server = false;
        rig.start();
        QCOMPARE(rig.closes, (QList<std::optional<QString>>{told}));
        QCOMPARE(rig.service.errorMessage(), told);
        QCOMPARE(rig.tokenRequests(), 0);
    }

    void startFailures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("tokenRequests");
        QTest::newRow("no microphone") << "no microphone" << qtTrId("voice.error.micPermission") << 0;
        QTest::newRow("no sound server") << "no sound server" << qtTrId("voice.error.noSoundServer") << 0;
        // Nothing is tried: the user reads that no AI service is set up and where (%1: the settings file).
        QTest::newRow("proxy not configured")
            << "no key"
            << QStringLiteral("No AI service is set up. Set its address and key as services/AI_PROXY_URL and "
                              "services/AI_PROXY_KEY in %1, or with the environment variables QUILLET_AI_PROXY_URL "
                              "and QUILLET_AI_PROXY_KEY, which win over the file.")
            << 0;
        QTest::newRow("token refused") << "token 403" << qtTrId("voice.error.token") << 1;
        QTest::newRow("token with blanks") << "token blank" << qtTrId("voice.error.token") << 1;
        QTest::newRow("socket refuses the token") << "wrong token" << qtTrId("voice.error.connection") << 1;
        QTest::newRow("socket closes before set-up") << "close early" << qtTrId("voice.error.connection") << 1;
        QTest::newRow("microphone does not start") << "audio fails" << qtTrId("voice.error.microphone") << 1;
    }
    void startFailures()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, error);
        QFETCH(int, tokenRequests);
        Rig rig;
        if (error.contains(u"%1"))
            error = error.arg(QDir::toNativeSeparators(rig.settings.fileName()));
        if (scenario == u"no microphone" || scenario == u"no sound server")
            rig.audio.microphone = false;
        if (scenario == u"no sound server")
            rig.audio.server = false;
        if (scenario == u"no key")
            qputenv("QUILLET_AI_PROXY_KEY", "");
        if (scenario == u"token 403")
            rig.answerToken(HttpReply::json(403, R"({"token":"x"})"));
        if (scenario == u"token blank")
            rig.answerToken(HttpReply::json(200, R"({"token":"a b"})"));
        if (scenario == u"wrong token")
            rig.answerToken(HttpReply::json(200, R"({"token":"other"})"));
        if (scenario == u"close early")
            rig.live.setAnswerSetup(false);
        if (scenario == u"audio fails")
            rig.audio.startSucceeds = false;

        rig.start();
        if (scenario == u"close early") {
            QVERIFY(rig.live.waitForMessages(QStringLiteral("setup"), 1));
            rig.live.closeLatest();
        }
        QVERIFY(TestWaits::until([&] { return !rig.closes.isEmpty(); }));
        QVERIFY(requestsEnded(rig.service));
        QVERIFY(rig.socketsGone());
        QCOMPARE(rig.closes, (QList<std::optional<QString>>{error}));
        QCOMPARE(rig.service.errorMessage(), error);
        QCOMPARE(rig.service.status(), LiveVoiceService::Status::Idle);
        QCOMPARE(rig.tokenRequests(), tokenRequests);
        if (tokenRequests == 0 || scenario.startsWith(u"token"))
            QCOMPARE(rig.live.connectionCount() + rig.live.refusedCount(), 0);
        rig.service.stop();
        QCOMPARE(rig.closes.size(), 1);
    }

    // The service closing the socket mid-conversation ends it quietly.
    void socketClosesAfterSetup()
    {
        Rig rig;
        QVERIFY(rig.startListening());
        rig.live.closeLatest();
        QVERIFY(rig.waitForStatus(LiveVoiceService::Status::Idle));
        QCOMPARE(rig.closes, (QList<std::optional<QString>>{std::nullopt}));
        QVERIFY(rig.service.errorMessage().isEmpty());
    }

    // A message from the service longer than the service reads ends the conversation as a closed socket does;
    // it is not read whole.
    void aHugeMessageEndsTheConversation()
    {
        Rig rig;
        QVERIFY(rig.startListening());
        rig.live.sendBinary(QByteArray(LiveVoiceService::MaxMessageBytes + 1, ' '));
        QVERIFY(rig.waitForStatus(LiveVoiceService::Status::Idle));
        QCOMPARE(rig.closes, (QList<std::optional<QString>>{std::nullopt}));
    }

    void toolCalls_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<QList<QByteArray>>("responses"); // functionResponses of each tool response, in order
        QTest::addColumn<bool>("closes");
        QTest::newRow("call with id") << QByteArray(R"({"toolCall":{"functionCalls":[{"name":"x","id":"a"}]}})") << true
                                      << QList<QByteArray>{R"([{"id":"a","name":"x","response":{"result":"R"}}])"}
                                      << false;
        QTest::newRow("call without id") << QByteArray(R"({"toolCall":{"functionCalls":[{"name":"x"}]}})") << true
                                         << QList<QByteArray>{R"([{"name":"x","response":{"result":"R"}}])"} << false;
        QTest::newRow("no handler") << QByteArray(R"({"toolCall":{"functionCalls":[{"name":"x","id":"a"}]}})") << false
                                    << QList<QByteArray>{R"([{"id":"a","name":"x","response":{"result":"done"}}])"}
                                    << false;
        QTest::newRow("end with id and two others")
            << QByteArray(R"({"toolCall":{"functionCalls":[{"name":"x","id":"a"},{"name":"end_conversation","id":"e"},)"
                          R"({"name":"y"},{"id":"nameless"}]}})")
            << true
            << QList<
                   QByteArray>{R"([{"id":"e","name":"end_conversation","response":{"result":"ok"}}])",
                               R"([{"id":"a","name":"x","response":{"result":"R"}},{"name":"y","response":{"result":"R"}}])"}
            << true;
        QTest::newRow("end without id") << QByteArray(R"({"toolCall":{"functionCalls":[{"name":"end_conversation"}]}})")
                                        << true << QList<QByteArray>{} << true;
        QTest::newRow("empty list") << QByteArray(R"({"toolCall":{"functionCalls":[]}})") << true << QList<QByteArray>{}
                                    << false;
    }
    void toolCalls()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, handler);
        QFETCH(QList<QByteArray>, responses);
        QFETCH(bool, closes);
        Rig rig;
        QList<GeminiFunctionCalls> handled;
        QList<QFuture<QString>> answers;
        if (handler) {
            rig.service.onToolCalls = [&handled, &answers](const GeminiFunctionCalls &calls) {
                handled.append(calls);
                answers.append(QtFuture::makeReadyFuture(QStringLiteral("R")));
                return answers.constLast();
            };
        }
        QVERIFY(rig.startListening());
        rig.serverSays(message);
        rig.queue.runPending(); // answers are sent on a later turn
        for (const QFuture<QString> &answer : std::as_const(answers))
            QVERIFY(futureSettled(answer));
        QVERIFY(rig.everythingSentArrived());
        const QList<QJsonObject> sent = rig.live.messages(QStringLiteral("toolResponse"));
        QCOMPARE(sent.size(), responses.size());
        for (qsizetype i = 0; i < sent.size(); ++i)
            QCOMPARE(sent.at(i).value(QStringLiteral("functionResponses")).toArray(),
                     QJsonDocument::fromJson(responses.at(i)).array());
        for (const GeminiFunctionCalls &calls : std::as_const(handled))
            for (const GeminiFunctionCall &call : calls)
                QVERIFY(call.name != u"end_conversation");

        // Closing waits for the model's turn to complete, then ends.
        rig.serverSays(kTurnComplete);
        rig.queue.advance(1000);
        QCOMPARE(rig.service.status(), closes ? LiveVoiceService::Status::Idle : LiveVoiceService::Status::Listening);
    }

    // Usage goes up as deltas after each turn; an unchanged turn sends
    // nothing and a smaller total is ignored.
    void usageReports()
    {
        Rig rig;
        QVERIFY(rig.startListening());
        rig.serverSays(R"({"usageMetadata":{"promptTokenCount":10,"responseTokenCount":5,"totalTokenCount":15}})");
        rig.serverSays(kTurnComplete);
        rig.serverSays(kTurnComplete);
        rig.serverSays(R"({"usageMetadata":{"promptTokenCount":1,"totalTokenCount":2}})");
        rig.serverSays(
            R"({"usageMetadata":{"promptTokenCount":"20","candidatesTokenCount":10,"cachedContentTokenCount":4}})");
        rig.serverSays(kTurnComplete);
        rig.serverSays(R"({"usageMetadata":{"promptTokenCount":25,"responseTokenCount":10,"totalTokenCount":40}})");
        rig.service.stop();
        QVERIFY(rig.proxy.server().waitForRequests(rig.tokenRequests() + 3));
        const QList<QJsonObject> reports = rig.usageReports();
        QCOMPARE(reports.size(), 3);
        auto figures = [](const QJsonObject &r) {
            return QList<int>{r[u"input_tokens"].toInt(), r[u"output_tokens"].toInt(), r[u"cached_tokens"].toInt(),
                              r[u"total_tokens"].toInt(), r[u"turn_index"].toInt()};
        };
        QCOMPARE(figures(reports[0]), (QList<int>{10, 5, 0, 15, 1}));
        QCOMPARE(figures(reports[1]), (QList<int>{10, 5, 4, 15, 3}));
        QCOMPARE(figures(reports[2]), (QList<int>{5, 0, 0, 10, 4})); // the turn in progress, at stop
        QCOMPARE(reports[0][u"model"].toString(), QStringLiteral("m1"));
        QCOMPARE(reports[0][u"distinct_id"].toString(), rig.analytics.distinctId());
    }

    void idleGoodbye_data()
    {
        QTest::addColumn<bool>("modelSpeaking");
        QTest::newRow("silence") << false;
        QTest::newRow("model speaking") << true;
    }
    // After 20 s of silence the model is asked for a goodbye, and 8 s later
    // the conversation ends even if the model never completes its turn.
    void idleGoodbye()
    {
        QFETCH(bool, modelSpeaking);
        Rig rig;
        rig.audio.headphones = true;
        QVERIFY(rig.startListening());
        if (modelSpeaking)
            rig.serverSays(R"({"serverContent":{"outputTranscription":{"text":"so"}}})");
        rig.queue.advance(19800);
        QCOMPARE(rig.live.messages(QStringLiteral("clientContent")).size(), 0);
        rig.queue.advance(400);
        QVERIFY(rig.everythingSentArrived());
        const QList<QJsonObject> goodbyes = rig.live.messages(QStringLiteral("clientContent"));
        if (modelSpeaking) {
            QCOMPARE(goodbyes.size(), 0);
            rig.queue.advance(10000);
            QCOMPARE(rig.service.status(), LiveVoiceService::Status::Listening);
            return;
        }
        QCOMPARE(goodbyes.size(), 1);
        QCOMPARE(goodbyes.first()[u"turns"][0][u"parts"][0][u"text"].toString(),
                 QString::fromUtf8(LiveVoiceService::GoodbyeInstruction));
        QVERIFY(rig.service.isThinking());
        rig.queue.advance(7700); // the goodbye went at 20.0 s; the clock is at 27.9 s
        QCOMPARE(rig.service.status(), LiveVoiceService::Status::Listening);
        rig.queue.advance(200);
        QCOMPARE(rig.service.status(), LiveVoiceService::Status::Idle);
        QCOMPARE(rig.closes, (QList<std::optional<QString>>{std::nullopt}));
    }

    // After the last turn of a closing conversation nothing more is shown or
    // played, and the end waits for the queued speech.
    void closingDrainsThePlayback()
    {
        Rig rig;
        QVERIFY(rig.startListening());
        rig.serverSays(R"({"toolCall":{"functionCalls":[{"name":"end_conversation"}]}})");
        rig.serverSays(speech(500));
        rig.serverSays(kTurnComplete);
        rig.serverSays(speech(500));
        QCOMPARE(rig.modelText, QStringList{QStringLiteral("la")});
        QCOMPARE(rig.audio.played.size(), 1);
        rig.queue.advance(700);
        QCOMPARE(rig.service.status(), LiveVoiceService::Status::Listening);
        rig.queue.advance(300);
        QCOMPARE(rig.service.status(), LiveVoiceService::Status::Idle);
    }

    void duplex_data()
    {
        QTest::addColumn<bool>("headphones");
        QTest::addColumn<bool>("mute");
        QTest::addColumn<bool>("sentWhileSpeaking");
        QTest::addColumn<int>("played");
        QTest::newRow("speakers") << false << false << false << 1;
        QTest::newRow("headset") << true << false << true << 1;
        QTest::newRow("muted") << false << true << true << 0;
    }
    // On speakers nothing goes up while the reply plays, and sending resumes
    // 0.4 s after it has played; with a headset, or muted, the microphone stays open.
    void duplex()
    {
        QFETCH(bool, headphones);
        QFETCH(bool, mute);
        QFETCH(bool, sentWhileSpeaking);
        QFETCH(int, played);
        Rig rig;
        rig.audio.headphones = headphones;
        QVERIFY(rig.startListening(mute));
        rig.serverSays(speech(500));
        rig.audio.capture(20);
        QCOMPARE(rig.audio.played.size(), played);
        if (!sentWhileSpeaking)
            QCOMPARE(rig.service.micLevel(), 0.0);
        rig.serverSays(kTurnComplete);
        rig.queue.advance(1000);
        // The open microphone's quiet block comes after whatever the block above became.
        QVERIFY(rig.everythingSentArrived());
        QCOMPARE(rig.sound().size(), sentWhileSpeaking ? 1 : 0);
        rig.audio.capture(20);
        QVERIFY(TestWaits::until([&] { return rig.sound().size() == (sentWhileSpeaking ? 2 : 1); }));
    }

    // A quick stop and start: the first conversation's late token opens no
    // socket, and its tool answer and safety close never reach the second.
    void restartDropsTheEarlierConversation()
    {
        Rig rig;
        rig.answerToken(
            HttpReply::json(
                200, QJsonDocument(QJsonObject{{QStringLiteral("token"), kToken}}).toJson(QJsonDocument::Compact))
                .withDelay(std::chrono::milliseconds(300)));
        rig.start();
        rig.service.stop();
        QVERIFY(rig.startListening());
        // Both tokens have come and been handled; the service holds the one socket it opened.
        QVERIFY(requestsEnded(rig.service));
        QCOMPARE(rig.service.findChildren<QWebSocket *>().size(), 1);
        QCOMPARE(rig.tokenRequests(), 2);
        QCOMPARE(rig.live.connectionCount(), 1);
        QCOMPARE(rig.live.messages(QStringLiteral("setup")).size(), 1);

        // A tool call whose answer comes after a restart, and a closing under way.
        QPromise<QString> pending;
        rig.service.onToolCalls = [&pending](const GeminiFunctionCalls &) { return pending.future(); };
        rig.serverSays(R"({"toolCall":{"functionCalls":[{"name":"x","id":"old"},{"name":"end_conversation"}]}})");
        rig.service.stop();
        QVERIFY(rig.startListening());
        pending.start();
        pending.addResult(QStringLiteral("old answer"));
        pending.finish();
        QVERIFY(futureSettled(pending.future()));
        QVERIFY(rig.everythingSentArrived());
        QCOMPARE(rig.live.messages(QStringLiteral("toolResponse")).size(), 0);
        rig.queue.advance(9000);
        QCOMPARE(rig.service.status(), LiveVoiceService::Status::Listening);
        QCOMPARE(rig.closes.size(), 2);
    }
};

QTEST_GUILESS_MAIN(LiveVoiceServiceTest)
#include "tst_livevoiceservice.moc"
