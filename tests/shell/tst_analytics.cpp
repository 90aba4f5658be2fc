#include "LocalHttpServer.h"
#include "TestWaits.h"
#include "platform/Preferences.h"
#include "platform/UuidText.h"
#include "shell/AnalyticsSender.h"
#include "shell/AnalyticsService.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QByteArray kToken = "0123456789abcdef0123456789abcdef";

// The one object of a payload, after checking how it travelled: a form POST
// whose only field "data" is percent-encoded Base64 of a one-element array.
QJsonObject decodedPayload(const RecordedRequest &request)
{
    if (request.method != "POST" || !request.rawQuery.isEmpty()
        || request.header("content-type") != "application/x-www-form-urlencoded" || !request.body.startsWith("data=")
        || !QRegularExpression(QStringLiteral("^[A-Za-z0-9%]*$"))
                .match(QString::fromLatin1(request.body.mid(5)))
                .hasMatch())
        return {};
    const QByteArray base64 = QByteArray::fromPercentEncoding(request.body.mid(5));
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const QJsonArray array = QJsonDocument::fromJson(*decoded).array();
    return array.size() == 1 ? array.first().toObject() : QJsonObject();
}

} // namespace

// The analytics reporter against a recording ingestion server on 127.0.0.1.
Q_DECLARE_METATYPE(HttpReply)

class TestAnalytics : public QObject
{
    Q_OBJECT

private:
    // Waits until every event tracked so far has been built and sent, and every payload not yet answered has
    // reached the server: the service is the server's one client, so each request there without an answer is
    // one of the payloads it waits for, and when they are as many, none is still on its way.
    bool nothingOnItsWay()
    {
        return TestWaits::until(
            [this] { return m_service->pendingCount() == m_server->requests().size() - m_server->answered().size(); });
    }
    // The events that reached "/track" since the last call, at least `count`, once nothing more is on its way.
    QList<QJsonObject> sentEvents(int count)
    {
        const auto tracked = [this] { return m_server->requests("POST", QStringLiteral("/track")); };
        if (!TestWaits::until([&] { return tracked().size() >= m_consumed + count; }) || !nothingOnItsWay())
            return {};
        return takeEvents();
    }
    // The events that reached "/track" since the last call.
    QList<QJsonObject> takeEvents()
    {
        QList<QJsonObject> events;
        const auto tracked = [this] { return m_server->requests("POST", QStringLiteral("/track")); };
        const QList<RecordedRequest> requests = tracked();
        for (qsizetype i = m_consumed; i < requests.size(); ++i)
            events.append(decodedPayload(requests.at(i)));
        m_consumed = int(requests.size());
        return events;
    }
    QStringList names(const QList<QJsonObject> &events)
    {
        QStringList out;
        for (const QJsonObject &event : events)
            out.append(event.value(QStringLiteral("event")).toString());
        return out;
    }
    QJsonObject properties(const QJsonObject &event) { return event.value(QStringLiteral("properties")).toObject(); }
    // Nothing (more) reached the server once nothing is on its way.
    bool staysQuiet() { return nothingOnItsWay() && m_server->requests().size() == m_consumed; }
    // What the application does at quit (AppDelegate::applicationWillTerminate).
    void quit()
    {
        m_service->endSessionAtQuit();
        m_service->trackAppClosedAtQuit();
    }
    void initialized()
    {
        m_service->initialize();
        QCOMPARE(names(sentEvents(2)), (QStringList{"app_opened", "session_started"}));
    }

private Q_SLOTS:
    void initTestCase() { qputenv("QUILLET_HOME", m_home.path().toUtf8()); }
    void init()
    {
        m_server = std::make_unique<LocalHttpServer>();
        m_server->setFallback(HttpReply::text(200, "1"));
        m_consumed = 0;
        qputenv("QUILLET_ANALYTICS_URL", m_server->url(QString()).toString().toUtf8());
        qputenv("QUILLET_ANALYTICS_TOKEN", kToken);
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
        m_service = std::make_unique<AnalyticsService>(*m_preferences);
    }
    void cleanup()
    {
        m_service.reset();
        m_server.reset();
    }

    void nothingBeforeInitialisationAndOnlyOnceAfter()
    {
        m_service->trackSearch(3, 1);
        m_service->startSession();
        m_service->endSessionAtQuit();
        m_service->identify(QStringLiteral("me@example.com"));
        m_service->reset();
        QVERIFY(staysQuiet());
        m_service->initialize();
        m_service->initialize();
        QCOMPARE(names(sentEvents(2)), (QStringList{"app_opened", "session_started"}));
        QVERIFY(staysQuiet());
    }

    void theIdentityIsMadeOnceAndKept()
    {
        initialized();
        const QString id = m_service->distinctId();
        QVERIFY(UuidText::parse(id));
        QCOMPARE(id, id.toUpper());
        QCOMPARE(Preferences(m_preferences->fileName()).stringValue(AnalyticsService::kDistinctIdKey), id);
        AnalyticsService nextLaunch(*m_preferences);
        nextLaunch.initialize();
        QCOMPARE(nextLaunch.distinctId(), id);
    }

    void theSessionEndsOnce()
    {
        m_service->endSessionAtQuit();
        initialized();
        m_service->endSessionAtQuit();
        m_service->endSessionAtQuit();
        const QList<QJsonObject> events = sentEvents(1);
        QCOMPARE(names(events), QStringList{"session_ended"});
        QVERIFY(properties(events.first()).value("duration").toDouble() >= 0.0);
        QVERIFY(staysQuiet());
    }

    void eachEventIsOneFormPostWithTheSuperProperties()
    {
        initialized();
        m_service->trackSearch(4, 2);
        const QList<QJsonObject> events = sentEvents(1);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().keys(), (QStringList{"event", "properties"}));
        const QJsonObject p = properties(events.first());
        QCOMPARE(p.value("token").toString(), QString::fromLatin1(kToken));
        QCOMPARE(p.value("distinct_id").toString(), m_service->distinctId());
        QVERIFY(qAbs(p.value("time").toInteger() - QDateTime::currentSecsSinceEpoch()) < 60);
        QCOMPARE(p.value("query_length").toInt(), 4);
        QCOMPARE(p.value("platform").toString(), QStringLiteral("Linux"));
        QCOMPARE(p.value("app_version").toString(), QStringLiteral(QUILLET_VERSION));
        QCOMPARE(p.value("build_number").toString(), QStringLiteral("unknown"));
        QVERIFY(!p.value("device_model").toString().isEmpty());
        for (const char *key : {"os_version", "locale", "timezone"})
            QVERIFY2(p.contains(QLatin1String(key)), key);
        QVERIFY(UuidText::parse(p.value("$insert_id").toString()));
        QCOMPARE(m_server->requests().constLast().path, QStringLiteral("/track"));
    }

    void defaultsAndPrecedence_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("note without folder") << 0 << "note_created"
                                             << "folder_id"
                                             << "none";
        QTest::newRow("note in folder") << 1 << "note_created"
                                        << "folder_id"
                                        << "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
        QTest::newRow("error without context") << 2 << "error_occurred"
                                               << "error_context"
                                               << "unknown";
        QTest::newRow("extension lower-cased") << 3 << "attachment_import_failed"
                                               << "file_extension"
                                               << "pdf";
        QTest::newRow("pinned") << 4 << "note_pinned"
                                << "note_id"
                                << "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
        QTest::newRow("unpinned") << 5 << "note_unpinned"
                                  << "note_id"
                                  << "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
        QTest::newRow("own token wins") << 6 << "chat_tool_used"
                                        << "token"
                                        << "mine";
        QTest::newRow("own identity wins") << 7 << "chat_tool_used"
                                           << "distinct_id"
                                           << "someone";
        QTest::newRow("own super property wins") << 8 << "chat_tool_used"
                                                 << "platform"
                                                 << "other";
        QTest::newRow("own time wins") << 9 << "chat_tool_used"
                                       << "time"
                                       << "then";
    }
    void defaultsAndPrecedence()
    {
        QFETCH(int, operation);
        QFETCH(QString, event);
        QFETCH(QString, key);
        QFETCH(QString, value);
        initialized();
        const QUuid id = QUuid::fromString(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));
        switch (operation) {
        case 0: m_service->trackNoteCreated(false, std::nullopt); break;
        case 1: m_service->trackNoteCreated(true, id); break;
        case 2: m_service->trackError(QStringLiteral("ai_timeout"), QStringLiteral("slow")); break;
        case 3: m_service->trackAttachmentImportFailed(QStringLiteral("PDF"), QStringLiteral("too large")); break;
        case 4: m_service->trackNotePinToggled(id, true); break;
        case 5: m_service->trackNotePinToggled(id, false); break;
        default:
            m_service->track(AnalyticsEvent::ChatToolUsed,
                             {{key, value}, {QStringLiteral("$insert_id"), QStringLiteral("fixed")}});
        }
        const QList<QJsonObject> events = sentEvents(1);
        QCOMPARE(names(events).constLast(), event);
        const QJsonObject p = properties(events.constLast());
        QCOMPARE(p.value(key).toVariant().toString(), value);
        QVERIFY(p.value("$insert_id").toString() != QStringLiteral("fixed"));
    }

    void identifySendsTheProfileThenTheAlias()
    {
        initialized();
        const QString anonymous = m_service->distinctId();
        m_server->on("POST", QStringLiteral("/engage"), HttpReply::text(200, "1").withDelay(300ms));
        m_service->track(AnalyticsEvent::GoogleConnected);
        m_service->identify(QStringLiteral("me@example.com"));
        const auto aliases = [this] {
            QList<QJsonObject> out;
            for (const RecordedRequest &request : m_server->requests("POST", QStringLiteral("/track"))) {
                if (decodedPayload(request).value("event").toString() == u"$create_alias")
                    out.append(decodedPayload(request));
            }
            return out;
        };
        QVERIFY(TestWaits::until([&] { return aliases().size() == 1; }));
        // The alias waited for the profile's answer: the server had sent it when the alias came.
        const QList<RecordedRequest> &requests = m_server->requests();
        const auto isAlias = [](const RecordedRequest &request) {
            return decodedPayload(request).value("event").toString() == u"$create_alias";
        };
        const qsizetype engage = std::find_if(requests.cbegin(), requests.cend(),
                                              [](const RecordedRequest &request) { return request.path == u"/engage"; })
            - requests.cbegin();
        const qsizetype aliasRequest = std::find_if(requests.cbegin(), requests.cend(), isAlias) - requests.cbegin();
        QVERIFY(engage < aliasRequest);
        const qsizetype engageAnswered = m_server->answered().indexOf(engage);
        QVERIFY(engageAnswered >= 0);
        QVERIFY2(engageAnswered < requests.at(aliasRequest).answersSentBefore,
                 qPrintable(QString::number(requests.at(aliasRequest).answersSentBefore)));

        const QJsonObject profile = decodedPayload(m_server->requests("POST", QStringLiteral("/engage")).constFirst());
        QCOMPARE(profile.value("$token").toString(), QString::fromLatin1(kToken));
        QCOMPARE(profile.value("$distinct_id").toString(), QStringLiteral("me@example.com"));
        const QJsonObject set = profile.value("$set").toObject();
        QCOMPARE(set.value("$email").toString(), QStringLiteral("me@example.com"));
        QCOMPARE(set.value("google_connected").toBool(), true);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                    .match(set.value("connected_at").toString())
                    .hasMatch());
        const QJsonObject alias = properties(aliases().constFirst());
        QCOMPARE(alias.keys(), (QStringList{"alias", "distinct_id", "token"}));
        QCOMPARE(alias.value("distinct_id").toString(), anonymous);
        QCOMPARE(alias.value("alias").toString(), QStringLiteral("me@example.com"));

        // "google_connected" was built after the identity changed; the address is in no URL.
        bool connectedUnderAddress = false;
        for (const RecordedRequest &request : m_server->requests()) {
            QVERIFY(!request.target.contains("example.com") && !request.target.contains("%40"));
            const QJsonObject payload = decodedPayload(request);
            if (payload.value("event").toString() == u"google_connected")
                connectedUnderAddress = properties(payload).value("distinct_id").toString() == u"me@example.com";
        }
        QVERIFY(connectedUnderAddress);
        AnalyticsService nextLaunch(*m_preferences);
        QTest::ignoreMessage(QtInfoMsg, "📊 [Analytics] Initialized with ID: m***@example.com");
        nextLaunch.initialize();
        QCOMPARE(nextLaunch.distinctId(), QStringLiteral("me@example.com"));
    }

    void resetSendsUnderTheNewIdentity()
    {
        initialized();
        const QString anonymous = m_service->distinctId();
        m_service->reset();
        const QList<QJsonObject> events = sentEvents(1);
        QCOMPARE(names(events), QStringList{"google_disconnected"});
        const QString fresh = m_service->distinctId();
        QVERIFY(UuidText::parse(fresh));
        QVERIFY(fresh != anonymous);
        QCOMPARE(properties(events.first()).value("distinct_id").toString(), fresh);
        QCOMPARE(m_preferences->stringValue(AnalyticsService::kDistinctIdKey), fresh);
        QVERIFY(m_server->requests("POST", QStringLiteral("/engage")).isEmpty());
    }

    void unconfiguredSendsNothing_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("no token") << QByteArray("server") << QByteArray();
        QTest::newRow("no host") << QByteArray() << kToken;
        QTest::newRow("plain http elsewhere") << QByteArray("http://example.com") << kToken;
    }
    void unconfiguredSendsNothing()
    {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, token);
        if (url != "server")
            qputenv("QUILLET_ANALYTICS_URL", url);
        qputenv("QUILLET_ANALYTICS_TOKEN", token);
        QSignalSpy prepared(m_service.get(), &AnalyticsService::eventPrepared);
        m_service->initialize();
        m_service->identify(QStringLiteral("me@example.com"));
        quit();
        QVERIFY(staysQuiet());
        QVERIFY(prepared.isEmpty());
    }

    void quitSendsAtOnceAndASilentServerBlocksNothing()
    {
        m_server->setFallback(HttpReply::noAnswer());
        initialized();
        QElapsedTimer timer;
        timer.start();
        m_service->trackSearch(1, 1);
        m_service->trackSearch(2, 2);
        QCoreApplication::processEvents();
        QVERIFY(timer.elapsed() < 500);
        QVERIFY(m_server->waitForRequests(4));

        // At quit nothing queued runs any more: the last two events leave at
        // once, and the wait for answers that never come ends after a second.
        timer.restart();
        quit();
        QVERIFY2(timer.elapsed() < 1500, QByteArray::number(timer.elapsed()));
        m_consumed = 4;
        QVERIFY(nothingOnItsWay());
        const QList<QJsonObject> events = takeEvents();
        QCOMPARE(names(events), (QStringList{"session_ended", "app_closed"}));
        QVERIFY(properties(events.first()).value("duration").toDouble() >= 0.0);
    }

    // An answer without end stops at its limit, and one that trickles at twice the silence limit after its post:
    // the sender's thread is free for the next event either way.
    void anAnswerEndsAtItsLimits_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<int>("leastMs");
        constexpr int silenceMs = 200;
        QTest::newRow("without end")
            << HttpReply::endless(200, QByteArray(4096, '1'), 0ms).endingAfter(2 * AnalyticsSender::kMaxAnswerBytes)
            << 0;
        QTest::newRow("trickling") << HttpReply::endless(200, "1", 20ms) << 2 * silenceMs;
    }
    void anAnswerEndsAtItsLimits()
    {
        QFETCH(HttpReply, reply);
        QFETCH(int, leastMs);
        m_server->setFallback(reply);
        AnalyticsSender sender(200);
        QElapsedTimer timer;
        timer.start();
        sender.send(
            {{m_server->url(QStringLiteral("/track")), "data=1"}, {m_server->url(QStringLiteral("/track")), "data=2"}});
        QVERIFY(TestWaits::until([&sender] { return sender.pendingCount() == 0; }));
        QVERIFY(timer.elapsed() >= 2 * leastMs);
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(TestWaits::until([this] { return m_server->openConnections() == 0; }));
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<LocalHttpServer> m_server;
    int m_consumed = 0;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AnalyticsService> m_service;
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
