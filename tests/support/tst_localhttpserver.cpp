#include "LocalHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(HttpReply)

// The scripted fake answers each kind of reply the way a real server would,
// as seen through QNetworkAccessManager, and records what it was sent.
class TestLocalHttpServer : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_network;

    QNetworkReply *get(const QUrl &url, int timeoutMs = 0)
    {
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs);
        return m_network.get(request);
    }

private Q_SLOTS:
    void answersAsScripted_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::newRow("whole") << HttpReply::json(201, "{\"a\":1}") << 201 << QByteArray("{\"a\":1}")
                               << QNetworkReply::NoError;
        QTest::newRow("delayed") << HttpReply::text(200, "late").withDelay(50ms) << 200 << QByteArray("late")
                                 << QNetworkReply::NoError;
        QTest::newRow("no content") << HttpReply::json(204) << 204 << QByteArray() << QNetworkReply::NoError;
        QTest::newRow("server error") << HttpReply::json(500, "{}") << 500 << QByteArray("{}")
                                      << QNetworkReply::InternalServerError;
        QTest::newRow("streamed") << HttpReply::streamed(200, {"data: a\n\n", "data: b\n\n"}, 10ms) << 200
                                  << QByteArray("data: a\n\ndata: b\n\n") << QNetworkReply::NoError;
        QTest::newRow("cut whole") << HttpReply::json(200, "0123456789").cutAfter(4) << 200 << QByteArray("0123")
                                   << QNetworkReply::RemoteHostClosedError;
        QTest::newRow("cut stream") << HttpReply::streamed(200, {"abc", "def", "ghi"}, 10ms).cutAfter(4) << 200
                                    << QByteArray("abcd") << QNetworkReply::RemoteHostClosedError;
    }
    void answersAsScripted()
    {
        QFETCH(HttpReply, reply);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QNetworkReply::NetworkError, error);
        LocalHttpServer server;
        server.on("GET", QStringLiteral("/x"), reply.withHeader("X-Extra", "yes"));
        std::unique_ptr<QNetworkReply> answer(get(server.url(QStringLiteral("/x"))));
        QByteArray received;
        connect(answer.get(), &QNetworkReply::readyRead, this, [&] { received += answer->readAll(); });
        QTRY_VERIFY(answer->isFinished());
        received += answer->readAll();
        QCOMPARE(answer->error(), error);
        QCOMPARE(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(answer->rawHeader("X-Extra"), QByteArray("yes"));
        QCOMPARE(received, body);
    }

    void recordsEveryPartOfARequest()
    {
        LocalHttpServer server;
        server.on("POST", QStringLiteral("/track"), HttpReply::json(200, "1"));
        QNetworkRequest request(server.url(QStringLiteral("/track?verbose=1&b=a%2Bb")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        request.setRawHeader("Authorization", "Bearer t");
        std::unique_ptr<QNetworkReply> answer(m_network.post(request, "data=a%2Bb%3D&x=1+2"));
        QVERIFY(server.waitForRequests(1));
        QTRY_VERIFY(answer->isFinished());
        const RecordedRequest recorded = server.requests().constFirst();
        QCOMPARE(recorded.method, QByteArray("POST"));
        QCOMPARE(recorded.path, QStringLiteral("/track"));
        QCOMPARE(recorded.rawQuery, QByteArray("verbose=1&b=a%2Bb"));
        QCOMPARE(recorded.query().queryItemValue(QStringLiteral("b"), QUrl::FullyDecoded), QStringLiteral("a+b"));
        QCOMPARE(recorded.header("authorization"), QByteArray("Bearer t"));
        QCOMPARE(recorded.header("CONTENT-TYPE"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(!recorded.hasHeader("apikey"));
        QCOMPARE(recorded.body, QByteArray("data=a%2Bb%3D&x=1+2"));
        QCOMPARE(recorded.form().queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded), QStringLiteral("a+b="));
        QCOMPARE(recorded.form().queryItemValue(QStringLiteral("x"), QUrl::FullyDecoded), QStringLiteral("1 2"));
        QCOMPARE(answer->readAll(), QByteArray("1"));
    }

    void routesByMethodAndPathWithOneTimeAnswersFirst()
    {
        LocalHttpServer server;
        server.on("GET", QStringLiteral("/a"), HttpReply::text(200, "standing"));
        server.once("GET", QStringLiteral("/a"), HttpReply::text(503, "first"));
        server.on("*", QStringLiteral("/echo"), [](const RecordedRequest &request) {
            return HttpReply::text(200, request.method + ' ' + request.body);
        });
        const auto fetch = [&](const QByteArray &method, const QString &path, const QByteArray &body = {}) {
            std::unique_ptr<QNetworkReply> answer(
                m_network.sendCustomRequest(QNetworkRequest(server.url(path)), method, body));
            if (!QTest::qWaitFor([&] { return answer->isFinished(); }, 5000))
                return QByteArray("timeout");
            return QByteArray::number(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()) + ' '
                + answer->readAll();
        };
        QCOMPARE(fetch("GET", QStringLiteral("/a")), QByteArray("503 first"));
        QCOMPARE(fetch("GET", QStringLiteral("/a")), QByteArray("200 standing"));
        QCOMPARE(fetch("POST", QStringLiteral("/a")), QByteArray("404 not found"));
        QCOMPARE(fetch("PUT", QStringLiteral("/echo"), "hi"), QByteArray("200 PUT hi"));
        QCOMPARE(server.requests("GET", QStringLiteral("/a")).size(), 2);
        QCOMPARE(server.requestLines().constLast(), QByteArray("PUT /echo HTTP/1.1"));
    }

    // The answers are recorded in the order they begin to go out, and each request knows how many had when it
    // came: what a test needs to tell that a request waited for an earlier answer.
    void recordsTheOrderOfAnswers()
    {
        LocalHttpServer server;
        server.on("GET", QStringLiteral("/slow"), HttpReply::text(200, "slow").withDelay(60s));
        server.on("GET", QStringLiteral("/fast"), HttpReply::text(200, "fast"));
        std::unique_ptr<QNetworkReply> slow(get(server.url(QStringLiteral("/slow"))));
        QVERIFY(server.waitForRequests(1));
        std::unique_ptr<QNetworkReply> fast(get(server.url(QStringLiteral("/fast"))));
        QTRY_VERIFY(fast->isFinished());
        std::unique_ptr<QNetworkReply> last(get(server.url(QStringLiteral("/fast"))));
        QTRY_VERIFY(last->isFinished());
        QVERIFY(!slow->isFinished());
        QCOMPARE(server.answered(), (QList<qsizetype>{1, 2}));
        QCOMPARE(server.requests().at(0).answersSentBefore, 0);
        QCOMPARE(server.requests().at(1).answersSentBefore, 0);
        QCOMPARE(server.requests().at(2).answersSentBefore, 1);
        slow->abort();
        server.clearRequests();
        QVERIFY(server.answered().isEmpty());
    }

    // A held answer waits for the test to release it, while other requests are answered as they come.
    void aHeldAnswerGoesOutOnceReleased()
    {
        LocalHttpServer server;
        server.on("GET", QStringLiteral("/held"), HttpReply::text(200, "held").held());
        server.on("GET", QStringLiteral("/next"), HttpReply::text(200, "next"));
        std::unique_ptr<QNetworkReply> held(get(server.url(QStringLiteral("/held"))));
        QVERIFY(server.waitForRequests(1));
        std::unique_ptr<QNetworkReply> next(get(server.url(QStringLiteral("/next"))));
        QTRY_VERIFY(next->isFinished());
        QVERIFY(!held->isFinished());
        QCOMPARE(server.answered(), QList<qsizetype>{1});
        server.releaseHeld();
        QTRY_VERIFY(held->isFinished());
        QCOMPARE(held->readAll(), QByteArray("held"));
        QCOMPARE(server.answered(), (QList<qsizetype>{1, 0}));
    }

    void noAnswerAndEndlessStreamsHoldTheLineUntilTheClientLeaves_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<bool>("answered");
        QTest::newRow("no answer") << HttpReply::noAnswer() << false;
        QTest::newRow("endless") << HttpReply::endless(200, "data: tick\n\n", 5ms) << true;
    }
    void noAnswerAndEndlessStreamsHoldTheLineUntilTheClientLeaves()
    {
        QFETCH(HttpReply, reply);
        QFETCH(bool, answered);
        LocalHttpServer server;
        server.on("GET", QStringLiteral("/hang"), reply);
        server.on("GET", QStringLiteral("/next"), HttpReply::text(200, "next"));
        std::unique_ptr<QNetworkReply> answer(get(server.url(QStringLiteral("/hang"))));
        QVERIFY(server.waitForRequests(1));
        // A later request answered at once: by then the server has begun whatever answer it gives the first.
        std::unique_ptr<QNetworkReply> next(get(server.url(QStringLiteral("/next"))));
        QTRY_VERIFY(next->isFinished());
        QCOMPARE(server.answered().contains(0), answered);
        if (answered) // the stream goes on, tick after tick
            QTRY_VERIFY(answer->bytesAvailable() >= 20 * qsizetype(sizeof("data: tick\n\n") - 1));
        QVERIFY(!answer->isFinished());
        QCOMPARE(server.openConnections(), 1);
        answer->abort();
        QTRY_COMPARE(server.openConnections(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLocalHttpServer)
#include "tst_localhttpserver.moc"
