#include "FakeAiProxy.h"
#include "TestWaits.h"
#include "ai/LiveVoiceProtocol.h"
#include "ai/LiveVoiceProxy.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/NetworkErrorText.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <optional>

Q_DECLARE_METATYPE(HttpReply)

namespace {

QJsonObject parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// A token request against the fake proxy; the token (or the error text) and the model.
struct TokenOutcome
{
    QString tokenOrError;
    QString model;
    bool ok = false;
};

TokenOutcome fetchToken(LiveVoiceProxy &proxy)
{
    std::optional<LiveVoiceProxy::TokenResult> result;
    QObject context;
    proxy.fetchToken(&context, [&result](LiveVoiceProxy::TokenResult r) { result = std::move(r); });
    if (!TestWaits::until([&result] { return result.has_value(); }))
        return {QStringLiteral("no answer"), {}, false};
    if (const LiveToken *token = std::get_if<LiveToken>(&*result))
        return {token->token, token->model, true};
    return {std::get<QString>(*result), {}, false};
}

} // namespace

class LiveVoiceProtocolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected"); // the token, or the error text
        QTest::addColumn<QString>("model");

        const QString tokenError = qtTrId("voice.error.token");
        const QString defaultModel = QString::fromLatin1(LiveVoiceProtocol::DefaultModel);
        QTest::newRow("token without model") << 200 << QByteArray(R"({"token":"t1"})") << true << "t1" << defaultModel;
        QTest::newRow("token and model") << 200 << QByteArray(R"({"token":"t2","model":"models/m","x":1})") << true
                                         << "t2"
                                         << "models/m";
        QTest::newRow("model not text") << 200 << QByteArray(R"({"token":"t3","model":5})") << true << "t3"
                                        << defaultModel;
        QTest::newRow("status 201") << 201 << QByteArray(R"({"token":"t"})") << false << tokenError << "";
        QTest::newRow("status 500") << 500 << QByteArray(R"({"error":"x"})") << false << tokenError << "";
        QTest::newRow("not json") << 200 << QByteArray("token=t") << false << tokenError << "";
        QTest::newRow("array") << 200 << QByteArray(R"([u"t"])") << false << tokenError << "";
        QTest::newRow("token not text") << 200 << QByteArray(R"({"token":12})") << false << tokenError << "";
        QTest::newRow("empty token") << 200 << QByteArray(R"({"token":""})") << false << tokenError << "";
        QTest::newRow("token with a blank") << 200 << QByteArray(R"({"token":"a b"})") << false << tokenError << "";
        QTest::newRow("token with a control")
            << 200 << QByteArray(R"({"token":"a\u0001b"})") << false << tokenError << "";
        QTest::newRow("token with a newline") << 200 << QByteArray(R"({"token":"ab\n"})") << false << tokenError << "";
    }

    // The token request posts "{}" with the proxy key to the token path and
    // reads the reply.
    void tokenReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QString, model);

        QTemporaryDir home;
        Preferences preferences(home.filePath(QStringLiteral("Quillet.conf")));
        ServiceSettings settings(preferences);
        FakeAiProxy fake;
        fake.answer(QString::fromLatin1(LiveVoiceProtocol::TokenPath), HttpReply::json(status, body));
        LiveVoiceProxy proxy(settings);

        const TokenOutcome outcome = fetchToken(proxy);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.tokenOrError, expected);
        QCOMPARE(outcome.model, model);

        const QList<RecordedRequest> requests =
            fake.server().requests("POST", QString::fromLatin1(LiveVoiceProtocol::TokenPath));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().body, QByteArray("{}"));
        QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer ") + FakeAiProxy::DummyKey);
        QCOMPARE(requests.first().header("content-type"), QByteArray("application/json"));
    }

    // A token answer without end is dropped at its limit, and one that trickles is given up at its deadline:
    // the start fails with the text of a token refused, or of a server that did not answer in time.
    void aTokenAnswerEndsAtItsLimits_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<QString>("expected");
        // A whole token, then spaces, ending after four times the limit: read on, it would give the token.
        QTest::newRow("without end") << HttpReply::endless(200, {R"({"token":"t1"})", QByteArray(4096, ' ')},
                                                           std::chrono::milliseconds(0))
                                            .endingAfter(2 * LiveVoiceProxy::MaxAnswerBytes)
                                     << int(LiveVoiceProxy::AnswerDeadline.count()) << qtTrId("voice.error.token");
        QTest::newRow("trickling") << HttpReply::endless(200, " ", std::chrono::milliseconds(20)) << 300
                                   << NetworkErrorText::describe(QNetworkReply::OperationCanceledError);
    }
    void aTokenAnswerEndsAtItsLimits()
    {
        QFETCH(HttpReply, reply);
        QFETCH(int, deadlineMs);
        QFETCH(QString, expected);
        QTemporaryDir home;
        Preferences preferences(home.filePath(QStringLiteral("Quillet.conf")));
        ServiceSettings settings(preferences);
        FakeAiProxy fake;
        fake.answer(QString::fromLatin1(LiveVoiceProtocol::TokenPath), reply);
        LiveVoiceProxy proxy(settings);
        proxy.setAnswerDeadline(std::chrono::milliseconds(deadlineMs));
        const TokenOutcome outcome = fetchToken(proxy);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.tokenOrError, expected);
        QVERIFY(TestWaits::until([&fake] { return fake.server().openConnections() == 0; }));
    }

    // Without the proxy settings the start sends nothing and fails with the text that no AI service is set up,
    // naming where it is set.
    void tokenNotConfigured()
    {
        QTemporaryDir home;
        Preferences preferences(home.filePath(QStringLiteral("Quillet.conf")));
        ServiceSettings settings(preferences);
        LocalHttpServer server;
        qputenv("QUILLET_AI_PROXY_URL", server.url(QString()).toString().toUtf8());
        qputenv("QUILLET_AI_PROXY_KEY", "");
        LiveVoiceProxy proxy(settings);
        const TokenOutcome outcome = fetchToken(proxy);
        qunsetenv("QUILLET_AI_PROXY_URL");
        qunsetenv("QUILLET_AI_PROXY_KEY");
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.tokenOrError,
                 QStringLiteral("No AI service is set up. Set its address and key as services/AI_PROXY_URL and "
                                "services/AI_PROXY_KEY in %1, or with the environment variables QUILLET_AI_PROXY_URL "
                                "and QUILLET_AI_PROXY_KEY, which win over the file.")
                     .arg(QDir::toNativeSeparators(preferences.fileName())));
        QVERIFY(server.requests().isEmpty());
    }

    // The token travels percent-encoded, so no character of it changes the request.
    void socketUrlEncodesTheToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("plain") << "abc.DEF_123-x";
        QTest::newRow("ampersand, hash, plus") << "a&b=c#d+e/f?g%h";
        QTest::newRow("non-ASCII") << "tök€n";
    }
    void socketUrlEncodesTheToken()
    {
        QFETCH(QString, token);
        const QUrl base(QStringLiteral("wss://live.example/ws/x"));
        const QUrl url = LiveVoiceProtocol::socketUrl(base, token);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("wss"));
        QCOMPARE(url.path(), QStringLiteral("/ws/x"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 1);
        QCOMPARE(query.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded), token);
        QVERIFY(url.fragment().isEmpty());
        QVERIFY(LiveVoiceProtocol::socketUrl(QUrl(), token).isEmpty());
    }

    void setupMessage_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("sentModel");
        QTest::addColumn<int>("declarations");
        QTest::newRow("default model, no tools") << QString::fromLatin1(LiveVoiceProtocol::DefaultModel)
                                                 << QStringLiteral("models/gemini-3.1-flash-live-preview") << 0;
        QTest::newRow("prefixed model, three tools") << "models/m1"
                                                     << "models/m1" << 3;
    }
    void setupMessage()
    {
        QFETCH(QString, model);
        QFETCH(QString, sentModel);
        QFETCH(int, declarations);
        QJsonArray tools;
        for (int i = 0; i < declarations; ++i)
            tools.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("tool%1").arg(i)}});

        const QByteArray json =
            LiveVoiceProtocol::setupMessage(model, QStringLiteral("Be kind"), QStringLiteral("Puck"), tools);
        QVERIFY(!json.contains('\n'));
        const QJsonObject root = parsed(json);
        QCOMPARE(root.keys(), QStringList{QStringLiteral("setup")});
        const QJsonObject setup = root.value(QStringLiteral("setup")).toObject();
        QCOMPARE(setup.size(), 7);
        QCOMPARE(setup.value(QStringLiteral("model")).toString(), sentModel);
        const QJsonObject generation = setup.value(QStringLiteral("generationConfig")).toObject();
        QCOMPARE(generation.value(QStringLiteral("responseModalities")).toArray(), QJsonArray{QStringLiteral("AUDIO")});
        QCOMPARE(generation[u"speechConfig"][u"voiceConfig"][u"prebuiltVoiceConfig"][u"voiceName"].toString(),
                 QStringLiteral("Puck"));
        QCOMPARE(setup[u"systemInstruction"][u"parts"][0][u"text"].toString(), QStringLiteral("Be kind"));
        const QJsonArray sent = setup[u"tools"][0][u"functionDeclarations"].toArray();
        QCOMPARE(sent.size(), declarations + 1);
        for (int i = 0; i < declarations; ++i)
            QCOMPARE(sent.at(i), tools.at(i));
        QCOMPARE(sent.last()[u"name"].toString(), QStringLiteral("end_conversation"));
        QCOMPARE(sent.last()[u"parameters"][u"type"].toString(), QStringLiteral("object"));
        QVERIFY(setup.value(QStringLiteral("inputAudioTranscription")).toObject().isEmpty());
        QVERIFY(setup.value(QStringLiteral("outputAudioTranscription")).toObject().isEmpty());
        QVERIFY(setup[u"realtimeInputConfig"][u"automaticActivityDetection"].isObject());
    }

    void clientMessages()
    {
        const QJsonObject audio = parsed(LiveVoiceProtocol::audioMessage(QByteArray("\x01\x02\x03\x04", 4)));
        QCOMPARE(audio[u"realtimeInput"][u"audio"][u"mimeType"].toString(), QStringLiteral("audio/pcm;rate=16000"));
        QCOMPARE(audio[u"realtimeInput"][u"audio"][u"data"].toString(), QStringLiteral("AQIDBA=="));

        const QJsonObject text = parsed(LiveVoiceProtocol::clientTextMessage(QStringLiteral("bye")));
        QCOMPARE(text[u"clientContent"][u"turns"][0][u"role"].toString(), QStringLiteral("user"));
        QCOMPARE(text[u"clientContent"][u"turns"][0][u"parts"][0][u"text"].toString(), QStringLiteral("bye"));
        QCOMPARE(text[u"clientContent"][u"turnComplete"].toBool(), true);

        const QJsonObject answer = parsed(
            LiveVoiceProtocol::toolResponseMessage({{QStringLiteral("c1"), QStringLiteral("a"), QStringLiteral("r")},
                                                    {QString(), QStringLiteral("b"), QStringLiteral("r")}}));
        const QJsonArray responses = answer[u"toolResponse"][u"functionResponses"].toArray();
        QCOMPARE(responses.size(), 2);
        QCOMPARE(responses[0][u"id"].toString(), QStringLiteral("c1"));
        QCOMPARE(responses[0][u"name"].toString(), QStringLiteral("a"));
        QCOMPARE(responses[0][u"response"].toObject(), (QJsonObject{{QStringLiteral("result"), QStringLiteral("r")}}));
        QVERIFY(!responses[1].toObject().contains(QStringLiteral("id")));
    }

    void counts_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray(R"({"a":12})") << qint64(12);
        QTest::newRow("fraction truncates") << QByteArray(R"({"a":3.9})") << qint64(3);
        // A token count is never negative: such a value reads as none.
        QTest::newRow("negative fraction tries next") << QByteArray(R"({"a":-3.9,"b":2})") << qint64(2);
        QTest::newRow("text of negative tries next") << QByteArray(R"({"a":"-4","b":3})") << qint64(3);
        QTest::newRow("past the bound tries next") << QByteArray(R"({"a":1099511627777,"b":4})") << qint64(4);
        QTest::newRow("text with plus") << QByteArray(R"({"a":"+8"})") << qint64(8);
        QTest::newRow("trailing blank tries next") << QByteArray(R"({"a":"5 ","b":6})") << qint64(6);
        QTest::newRow("missing tries next") << QByteArray(R"({"b":"7"})") << qint64(7);
        QTest::newRow("too big tries next") << QByteArray(R"({"a":"99999999999999999999","b":1})") << qint64(1);
        QTest::newRow("Boolean tries next") << QByteArray(R"({"a":true,"b":2})") << qint64(2);
        QTest::newRow("none") << QByteArray(R"({"a":"x","b":null})") << qint64(0);
    }
    void counts()
    {
        QFETCH(QByteArray, object);
        QFETCH(qint64, expected);
        QCOMPARE(LiveVoiceProtocol::intValue({QStringLiteral("a"), QStringLiteral("b")}, parsed(object)), expected);
    }

    void usage_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QList<qint64>>("expected"); // prompt, output, cached, total
        QTest::newRow("candidates count")
            << QByteArray(R"({"promptTokenCount":10,"candidatesTokenCount":7})") << QList<qint64>{10, 7, 0, 17};
        QTest::newRow("response count as text") << QByteArray(
            R"({"promptTokenCount":1,"responseTokenCount":"9","candidatesTokenCount":7,"totalTokenCount":30})")
                                                << QList<qint64>{1, 9, 0, 30};
        QTest::newRow("total zero is the sum") << QByteArray(
            R"({"promptTokenCount":2,"responseTokenCount":3,"cachedContentTokenCount":1,"totalTokenCount":0})")
                                               << QList<qint64>{2, 3, 1, 5};
        // Counts from outside are bounded, so that adding and subtracting them cannot overflow.
        QTest::newRow("huge counts read as none")
            << QByteArray(R"({"promptTokenCount":9e18,"responseTokenCount":9e18,"totalTokenCount":1e300})")
            << QList<qint64>{0, 0, 0, 0};
        QTest::newRow("huge count as text")
            << QByteArray(R"({"promptTokenCount":"9223372036854775807","responseTokenCount":"99999999999999999999"})")
            << QList<qint64>{0, 0, 0, 0};
        QTest::newRow("negative counts read as none") << QByteArray(
            R"({"promptTokenCount":-9e18,"responseTokenCount":"-5","candidatesTokenCount":4,"cachedContentTokenCount":-1})")
                                                      << QList<qint64>{0, 4, 0, 4};
        QTest::newRow("largest count") << QByteArray(R"({"promptTokenCount":1099511627776,"responseTokenCount":1})")
                                       << QList<qint64>{1099511627776, 1, 0, 1099511627777};
    }
    void usage()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QList<qint64>, expected);
        const LiveUsage usage = LiveVoiceProtocol::readUsage(parsed(metadata));
        QCOMPARE((QList<qint64>{usage.prompt, usage.output, usage.cached, usage.total}), expected);
        for (const qint64 count : {usage.prompt, usage.output, usage.cached, usage.total})
            QVERIFY(count >= 0 && count <= 2 * LiveVoiceProtocol::MaxTokenCount);
    }

    void serverMessages()
    {
        QVERIFY(!LiveVoiceProtocol::readServerMessage("{nope"));
        QVERIFY(!LiveVoiceProtocol::readServerMessage("[1]"));

        const auto setup = LiveVoiceProtocol::readServerMessage(
            R"({"setupComplete":{},"serverContent":{"turnComplete":true},"toolCall":{"functionCalls":[{"name":"a"}]}})");
        QVERIFY(setup && setup->setupComplete);
        QVERIFY(!setup->hasServerContent);
        QVERIFY(setup->toolCalls.isEmpty());

        const auto content = LiveVoiceProtocol::readServerMessage(
            R"({"serverContent":{"interrupted":true,"inputTranscription":{"text":"hi"},)"
            R"("outputTranscription":{"text":"yo"},"modelTurn":{"parts":[{"inlineData":{"data":"AQI="}},)"
            R"({"text":"skip"},{"inlineData":{"data":"!!bad"}},{"inlineData":{"data":7}}]},"turnComplete":true},)"
            R"("usageMetadata":{"totalTokenCount":4},"goAway":{}})");
        QVERIFY(content && content->hasServerContent && content->interrupted && content->turnComplete);
        QCOMPARE(content->inputTranscript, QStringLiteral("hi"));
        QCOMPARE(content->outputTranscript, QStringLiteral("yo"));
        QCOMPARE(content->audio, QList<QByteArray>{QByteArray("\x01\x02", 2)});
        QVERIFY(content->usage && content->usage->total == 4);

        const auto calls = LiveVoiceProtocol::readServerMessage(
            R"({"toolCall":{"functionCalls":[{"name":"create_note","id":"c1","args":{"n":2,"t":"two","b":true}},)"
            R"({"id":"nameless"},{"name":"list","args":"not an object"}]}})");
        QVERIFY(calls);
        QCOMPARE(calls->toolCalls.size(), 2);
        QCOMPARE(calls->toolCalls[0].id, QStringLiteral("c1"));
        const QHash<QString, QString> args = calls->toolCalls[0].call.args.value();
        QCOMPARE(args.value(QStringLiteral("n")), QStringLiteral("2"));
        QCOMPARE(args.value(QStringLiteral("t")), QStringLiteral("two"));
        QCOMPARE(args.value(QStringLiteral("b")), QStringLiteral("true"));
        QCOMPARE(calls->toolCalls[1].call.name, QStringLiteral("list"));
        QVERIFY(calls->toolCalls[1].id.isEmpty());
        QVERIFY(calls->toolCalls[1].call.args.value().isEmpty());
    }

    // The usage report posts its ten fields with the proxy key.
    void usageReport()
    {
        QTemporaryDir home;
        Preferences preferences(home.filePath(QStringLiteral("Quillet.conf")));
        ServiceSettings settings(preferences);
        FakeAiProxy fake;
        const QString path = QString::fromLatin1(LiveVoiceProtocol::UsagePath);
        fake.answer(path, HttpReply::json(500));
        LiveVoiceProxy proxy(settings);
        proxy.reportUsage({1, 2, 3, 6}, 4, QStringLiteral("m"), QStringLiteral("user-1"));
        QVERIFY(fake.waitForRequests(1));
        const RecordedRequest request = fake.server().requests("POST", path).value(0);
        QCOMPARE(request.header("authorization"), QByteArray("Bearer ") + FakeAiProxy::DummyKey);
        const QJsonObject body = parsed(request.body);
        QCOMPARE(body,
                 (QJsonObject{{QStringLiteral("channel"), QStringLiteral("voice")},
                              {QStringLiteral("action"), QStringLiteral("voice_turn")},
                              {QStringLiteral("provider"), QStringLiteral("google")},
                              {QStringLiteral("model"), QStringLiteral("m")},
                              {QStringLiteral("input_tokens"), 1},
                              {QStringLiteral("output_tokens"), 2},
                              {QStringLiteral("cached_tokens"), 3},
                              {QStringLiteral("total_tokens"), 6},
                              {QStringLiteral("turn_index"), 4},
                              {QStringLiteral("distinct_id"), QStringLiteral("user-1")}}));
    }
};

QTEST_GUILESS_MAIN(LiveVoiceProtocolTest)
#include "tst_livevoiceprotocol.moc"
