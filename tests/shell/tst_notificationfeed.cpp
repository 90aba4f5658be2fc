#include "FakeNotificationServer.h"
#include "LocalHttpServer.h"
#include "TestWaits.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "shell/DeviceIdentifier.h"
#include "shell/NotificationFeed.h"
#include "shell/NotificationService.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

Q_DECLARE_METATYPE(HttpReply)

namespace {

QByteArray answerWith(const QList<QJsonObject> &items)
{
    QJsonArray array;
    for (const QJsonObject &item : items)
        array.append(item);
    return QJsonDocument(QJsonObject{{QStringLiteral("notifications"), array}}).toJson(QJsonDocument::Compact);
}

QJsonObject newsItem(const QString &id)
{
    return {{"id", id}, {"title_en", "Title " + id}, {"body_en", "Body " + id}};
}

} // namespace

// The news feed end to end: a recording backend on 127.0.0.1 and a fake
// notification server on a private bus.
class TestNotificationFeed : public QObject
{
    Q_OBJECT

private:
    QString path() const { return NotificationFeed::kPath; }
    void answer(const QByteArray &body, int status = 200)
    {
        m_backend->on("POST", path(), HttpReply::json(status, body));
    }
    // Runs one pass to its end.
    bool pass()
    {
        QSignalSpy finished(m_feed.get(), &NotificationFeed::syncFinished);
        m_feed->syncServerNotifications();
        return TestWaits::until([&finished] { return !finished.isEmpty(); }) && postsAnswered() && !m_feed->isSyncing();
    }
    // Posts leave from later event-loop turns and then travel over the bus: waits until every post has been
    // handed to the server and has its answer.
    bool postsAnswered()
    {
        return TestWaits::until(
            [this] { return m_notifications->queuedPosts() == 0 && m_notifications->postsAwaitingAnswer() == 0; });
    }
    QStringList delivered() const { return m_preferences->stringListValue(NotificationFeed::kDeliveredKey); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("QUILLET_HOME", m_home.path().toUtf8());
        qRegisterMetaType<NotificationResponse>();
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    }
    void init()
    {
        m_backend = std::make_unique<LocalHttpServer>();
        answer(answerWith({}));
        qputenv("QUILLET_NOTIFICATIONS_URL", m_backend->url(QString()).toString().toUtf8());
        qputenv("QUILLET_NOTIFICATIONS_ANON_KEY", "anon-key");
        qputenv("QUILLET_NOTIFICATIONS_APP_SECRET", "app-secret");
        PreferredLanguages::setOverride(QStringList{QStringLiteral("en-US")});
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
        m_settings = std::make_unique<ServiceSettings>(*m_preferences);
        m_desktop = std::make_unique<FakeNotificationServer>();
        m_notifications = std::make_unique<NotificationService>(new FreedesktopNotifications());
        m_notifications->registerCategories();
        m_feed = std::make_unique<NotificationFeed>(*m_notifications, *m_preferences, *m_settings);
    }
    void cleanup()
    {
        m_feed.reset();
        m_notifications.reset();
        m_desktop.reset();
        m_backend.reset();
        PreferredLanguages::setOverride(std::nullopt);
    }

    void aPassSendsExactlyTheRequestAndPostsTheNews()
    {
        answer(answerWith({newsItem(QStringLiteral("n1"))}));
        QVERIFY(pass());
        QCOMPARE(m_backend->requests().size(), 1);
        const RecordedRequest request = m_backend->requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, path().toUtf8());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer anon-key"));
        QCOMPARE(request.header("apikey"), QByteArray("anon-key"));
        QCOMPARE(request.header("x-app-secret"), QByteArray("app-secret"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.keys(), QStringList{"device_hash"});
        QCOMPARE(body.value("device_hash").toString(), deviceHash());
        QCOMPARE(deviceHash().size(), 64);

        QCOMPARE(m_desktop->notifyCalls().size(), 1);
        QCOMPARE(m_desktop->notifyCalls().constFirst().summary, QStringLiteral("Title n1"));
        QCOMPARE(m_desktop->notifyCalls().constFirst().body, QStringLiteral("Body n1"));
        QVERIFY(TestWaits::until([this] { return delivered() == QStringList{"n1"}; }));
    }

    void noRequestUnlessEnabledAllowedAndConfigured_data()
    {
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QByteArray>("variable"); // emptied
        QTest::addColumn<bool>("requested");
        QTest::newRow("switch absent") << QVariant() << true << QByteArray() << true;
        QTest::newRow("switched on") << QVariant(true) << true << QByteArray() << true;
        QTest::newRow("switched off") << QVariant(false) << true << QByteArray() << false;
        QTest::newRow("switched off as text") << QVariant("false") << true << QByteArray() << false;
        QTest::newRow("no notification service") << QVariant() << false << QByteArray() << false;
        QTest::newRow("no address") << QVariant() << true << QByteArray("QUILLET_NOTIFICATIONS_URL") << false;
        QTest::newRow("no anon key") << QVariant() << true << QByteArray("QUILLET_NOTIFICATIONS_ANON_KEY") << false;
        QTest::newRow("no app secret") << QVariant() << true << QByteArray("QUILLET_NOTIFICATIONS_APP_SECRET") << false;
    }
    void noRequestUnlessEnabledAllowedAndConfigured()
    {
        QFETCH(QVariant, enabled);
        QFETCH(bool, service);
        QFETCH(QByteArray, variable);
        QFETCH(bool, requested);
        if (enabled.isValid())
            m_preferences->setValue(NotificationFeed::kEnabledKey, enabled);
        if (!service)
            m_desktop.reset();
        if (!variable.isEmpty())
            qputenv(variable.constData(), "");
        QVERIFY(pass());
        QCOMPARE(m_backend->requests().size(), requested ? 1 : 0);
    }

    void keysGoOnlyToSafeAddresses()
    {
        qputenv("QUILLET_NOTIFICATIONS_URL", "http://example.com");
        QVERIFY(!m_feed->isConfigured());
        QVERIFY(pass());
        QVERIFY(m_backend->requests().isEmpty());
    }

    void aBadAnswerChangesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray good = answerWith({newsItem(QStringLiteral("n1"))});
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("500") << 500 << good;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>");
        QTest::newRow("an array") << 200 << QByteArray("[]");
        QTest::newRow("no list") << 200 << QByteArray("{\"notifications\":{}}");
        QTest::newRow("an element not an object")
            << 200 << QByteArray(R"({"notifications":[{"id":"n1","title_en":"T","body_en":"B"},"n2"]})");
    }
    void aBadAnswerChangesNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_preferences->setValue(NotificationFeed::kDeliveredKey, QStringList{"old1", "old2"});
        answer(body, status);
        QVERIFY(pass());
        QCOMPARE(m_backend->requests().size(), 1);
        QVERIFY(m_desktop->notifyCalls().isEmpty());
        QCOMPARE(delivered(), (QStringList{"old1", "old2"}));
        QVERIFY(!m_feed->isSyncing());
    }

    // An answer without end stops at the feed's size limit, and one that trickles at the pass's deadline: the
    // pass ends, nothing is posted and nothing remembered.
    void anAnswerEndsAtItsLimits_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<int>("deadlineMs");
        const QByteArray start = R"({"notifications":[{"id":"n1","title_en":"T","body_en":"B"},)";
        // A whole feed, then spaces, ending after four times the limit: a feed without a limit would post n1.
        const QByteArray whole = R"({"notifications":[{"id":"n1","title_en":"T","body_en":"B"}]})";
        QTest::newRow("without end") << HttpReply::endless(200, {whole, QByteArray(4096, ' ')},
                                                           std::chrono::milliseconds(0))
                                            .endingAfter(2 * NotificationFeed::kMaxAnswerBytes)
                                     << int(NotificationFeed::kAnswerDeadline.count());
        QTest::newRow("trickling") << HttpReply::endless(200, start, std::chrono::milliseconds(20)) << 300;
    }
    void anAnswerEndsAtItsLimits()
    {
        QFETCH(HttpReply, reply);
        QFETCH(int, deadlineMs);
        m_preferences->setValue(NotificationFeed::kDeliveredKey, QStringList{"old1"});
        m_backend->on("POST", path(), reply);
        m_feed->setAnswerDeadline(std::chrono::milliseconds(deadlineMs));
        QVERIFY(pass());
        QCOMPARE(m_backend->requests().size(), 1);
        QVERIFY(m_desktop->notifyCalls().isEmpty());
        QCOMPARE(delivered(), QStringList{"old1"});
        QVERIFY(TestWaits::until([this] { return m_backend->openConnections() == 0; }));
    }

    void languageOfTheTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("title"); // empty: skipped and not remembered
        QTest::addColumn<QString>("body");
        QTest::newRow("English") << "en-GB"
                                 << QJsonObject{{"id", "a"}, {"title_en", "Hi"}, {"body_en", "B"}, {"title_es", "Hola"}}
                                 << "Hi"
                                 << "B";
        QTest::newRow("Spanish")
            << "es-MX"
            << QJsonObject{{"id", "a"}, {"title_en", "Hi"}, {"body_en", "B"}, {"title_es", "Hola"}, {"body_es", "C"}}
            << "Hola"
            << "C";
        QTest::newRow("Spanish, empty title_es, no body_es")
            << "es" << QJsonObject{{"id", "a"}, {"title_en", "Hi"}, {"body_en", "B"}, {"title_es", ""}} << "Hi"
            << "B";
        QTest::newRow("English, empty title_en")
            << "en" << QJsonObject{{"id", "a"}, {"title_en", ""}, {"title_es", "Hola"}} << ""
            << "";
        QTest::newRow("title not a text") << "en" << QJsonObject{{"id", "a"}, {"title_en", 7}} << ""
                                          << "";
        QTest::newRow("id not a text") << "en" << QJsonObject{{"id", 7}, {"title_en", "Hi"}} << ""
                                       << "";
    }
    void languageOfTheTexts()
    {
        QFETCH(QString, language);
        QFETCH(QJsonObject, item);
        QFETCH(QString, title);
        QFETCH(QString, body);
        PreferredLanguages::setOverride(QStringList{language});
        answer(answerWith({item}));
        QVERIFY(pass());
        if (title.isEmpty()) {
            QVERIFY(m_desktop->notifyCalls().isEmpty());
            QVERIFY(delivered().isEmpty());
            return;
        }
        QCOMPARE(m_desktop->notifyCalls().size(), 1);
        QCOMPARE(m_desktop->notifyCalls().constFirst().summary, title);
        QCOMPARE(m_desktop->notifyCalls().constFirst().body, body);
    }

    void categoryAndLink_data()
    {
        QTest::addColumn<QJsonValue>("category");
        QTest::addColumn<QJsonValue>("link");
        QTest::addColumn<QString>("expectedCategory");
        QTest::addColumn<QString>("expectedLink");
        const QString announcement = NotificationService::kAnnouncementCategory;
        const QString update = NotificationService::kUpdateAvailableCategory;
        const QString web = QStringLiteral("https://quillet.example/download");
        QTest::newRow("Update without link") << QJsonValue("Update") << QJsonValue() << announcement << "";
        QTest::newRow("update with link") << QJsonValue("update") << QJsonValue(web) << update << web;
        QTest::newRow("UPDATE with link") << QJsonValue("UPDATE") << QJsonValue(web) << update << web;
        QTest::newRow("news with link") << QJsonValue("news") << QJsonValue(web) << announcement << web;
        QTest::newRow("no category, link") << QJsonValue() << QJsonValue(web) << announcement << web;
        QTest::newRow("update, empty link") << QJsonValue("update") << QJsonValue("") << announcement << "";
        QTest::newRow("update, script link")
            << QJsonValue("update") << QJsonValue("javascript:alert(1)") << announcement << "";
        QTest::newRow("update, file link") << QJsonValue("update") << QJsonValue("file:///etc") << announcement << "";
        QTest::newRow("link not a text") << QJsonValue("update") << QJsonValue(5) << announcement << "";
    }
    void categoryAndLink()
    {
        QFETCH(QJsonValue, category);
        QFETCH(QJsonValue, link);
        QFETCH(QString, expectedCategory);
        QFETCH(QString, expectedLink);
        QJsonObject item = newsItem(QStringLiteral("n1"));
        if (!category.isNull())
            item.insert("category", category);
        if (!link.isNull())
            item.insert("deep_link", link);
        answer(answerWith({item}));
        QVERIFY(pass());
        QCOMPARE(m_desktop->notifyCalls().size(), 1);
        const bool hasButton = m_desktop->notifyCalls().constFirst().actions.contains(QStringLiteral("OPEN_LINK"));
        QCOMPARE(hasButton, expectedCategory == NotificationService::kUpdateAvailableCategory);

        // A click answers with the item's category and link.
        QSignalSpy responses(m_notifications.get(), &NotificationService::responseReceived);
        m_desktop->emitActionInvoked(m_desktop->notifyCalls().constFirst().id, QStringLiteral("default"));
        QVERIFY(TestWaits::until([&responses] { return !responses.isEmpty(); }));
        const auto response = responses.constFirst().constFirst().value<NotificationResponse>();
        QCOMPARE(response.category, expectedCategory);
        QCOMPARE(response.userInfo.value(NotificationService::kNotificationIdKey).toString(), QStringLiteral("n1"));
        QCOMPARE(response.userInfo.value(NotificationService::kDeepLinkKey).toString(), expectedLink);
        QCOMPARE(response.userInfo.contains(NotificationService::kDeepLinkKey), !expectedLink.isEmpty());
    }

    void eachIdIsPostedOnce()
    {
        answer(answerWith({newsItem("a"), newsItem("b"), newsItem("a")}));
        QVERIFY(pass());
        QCOMPARE(m_desktop->notifyCalls().size(), 2);
        QVERIFY(pass());
        QCOMPARE(m_desktop->notifyCalls().size(), 2);
        QVERIFY(TestWaits::until([this] { return delivered() == QStringList{"a", "b"}; }));
    }

    void aFullSetKeepsTheNewest()
    {
        QStringList old;
        for (int i = 0; i < 495; ++i)
            old << QStringLiteral("old-%1").arg(i);
        m_preferences->setValue(NotificationFeed::kDeliveredKey, old);
        QList<QJsonObject> items;
        for (int i = 0; i < 10; ++i)
            items << newsItem(QStringLiteral("new-%1").arg(i));
        items << newsItem(QStringLiteral("old-7")); // still served, already shown
        answer(answerWith(items));
        QVERIFY(pass());
        QCOMPARE(m_desktop->notifyCalls().size(), 10);
        QVERIFY(TestWaits::until([this] { return delivered().contains(QStringLiteral("new-9")); }));
        const QStringList now = delivered();
        QCOMPARE(now.size(), 500);
        QCOMPARE(now.first(), QStringLiteral("old-5"));
        QCOMPARE(now.last(), QStringLiteral("new-9"));
        QVERIFY(now.contains(QStringLiteral("old-7")));

        // What was dropped is the oldest; the ones the feed still serves stay.
        QVERIFY(pass());
        QCOMPARE(m_desktop->notifyCalls().size(), 10);
    }

    void activationPassesAreThrottledOnTheClock()
    {
        QDateTime now = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        m_feed->setClock([&now] { return now; });
        QSignalSpy finished(m_feed.get(), &NotificationFeed::syncFinished);
        m_feed->startPolling();
        QVERIFY(m_feed->isPolling());
        QVERIFY(TestWaits::until([&finished] { return finished.size() >= 1; }));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_backend->requests().size(), 1);

        const QList<std::pair<int, int>> activations{{0, 2}, {60, 2}, {130, 3}, {200, 3}, {251, 4}};
        const QDateTime start = now;
        for (const auto &[seconds, requests] : activations) {
            now = start.addSecs(seconds);
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
            // The activation has started a pass or not: one started has ended.
            QVERIFY(TestWaits::until([this] { return !m_feed->isPassUnderWay(); }));
            QVERIFY(!m_feed->isSyncing());
            QVERIFY2(m_backend->requests().size() == requests, qPrintable(QString::number(seconds)));
        }
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<LocalHttpServer> m_backend;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<ServiceSettings> m_settings;
    std::unique_ptr<FakeNotificationServer> m_desktop;
    std::unique_ptr<NotificationService> m_notifications;
    std::unique_ptr<NotificationFeed> m_feed;
};

QTEST_MAIN(TestNotificationFeed)
#include "tst_notificationfeed.moc"
