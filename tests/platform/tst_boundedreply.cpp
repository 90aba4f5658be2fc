#include "Gzip.h"
#include "LocalHttpServer.h"
#include "LocalHttpServerThread.h"
#include "ProcessMemory.h"
#include "TestWaits.h"
#include "platform/BoundedReply.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <optional>

Q_DECLARE_METATYPE(HttpReply)
Q_DECLARE_METATYPE(BoundedReply::Longer)
Q_DECLARE_METATYPE(BoundedReply::End)

using namespace std::chrono_literals;

namespace {

// What a reader had when it finished.
struct Outcome
{
    BoundedReply::End end = BoundedReply::End::Finished;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    int finishedCount = 0;
};

// Sends one request through a reader and keeps what it finished with.
class Reading
{
public:
    Reading(const QUrl &url, const BoundedReply::Limits &limits, bool post = false)
    {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        timer.start();
        answer = post ? BoundedReply::post(network, request, QByteArrayLiteral("{}"), limits)
                      : BoundedReply::get(network, request, limits);
        QObject::connect(answer, &BoundedReply::finished, &network, [this] {
            Outcome &seen = outcome.emplace();
            seen.end = answer->end();
            seen.error = answer->reply()->error();
            seen.status = answer->status();
            seen.body = answer->body();
            ++finishedCount;
            elapsedMs = timer.elapsed();
        });
    }

    // Waits for the end of the reading.
    bool finished()
    {
        return TestWaits::until([this] { return outcome.has_value(); });
    }

    QNetworkAccessManager network;
    QPointer<BoundedReply> answer;
    std::optional<Outcome> outcome;
    int finishedCount = 0;
    qint64 elapsedMs = 0;
    QElapsedTimer timer;
};

constexpr qint64 kLimit = 256 * 1024;

QByteArray filler(qint64 size)
{
    return QByteArray(size, 'a');
}

// The answer sent compressed, as gzip or as deflate (a zlib stream: qCompress's, after its length).
HttpReply gzipped(int status, const QByteArray &body)
{
    return HttpReply::text(status, Gzip::compressed(body)).withHeader("Content-Encoding", "gzip");
}
HttpReply deflated(int status, const QByteArray &body)
{
    return HttpReply::text(status, qCompress(body).mid(4)).withHeader("Content-Encoding", "deflate");
}
// A gzip stream without end, each part expanding to a megabyte of zeros.
HttpReply endlessGzip()
{
    return HttpReply::endless(200, Gzip::endlessZeros(1024 * 1024), 0ms).withHeader("Content-Encoding", "gzip");
}

} // namespace

class BoundedReplyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Within the limits an answer is read whole, however it comes, with its status.
    void anAnswerWithinTheLimitsIsReadWhole_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<BoundedReply::Longer>("longer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray most = filler(kLimit);
        QTest::newRow("whole") << HttpReply::text(200, "hello") << BoundedReply::Longer::Refused << QByteArray("hello")
                               << 200;
        QTest::newRow("in parts") << HttpReply::streamed(200, {"he", "l", "lo"}, 5ms) << BoundedReply::Longer::Refused
                                  << QByteArray("hello") << 200;
        QTest::newRow("as long as the limit")
            << HttpReply::text(200, most) << BoundedReply::Longer::Refused << most << 200;
        QTest::newRow("as long as the limit, start kept")
            << HttpReply::text(200, most) << BoundedReply::Longer::StartKept << most << 200;
        QTest::newRow("as long as the limit, in parts")
            << HttpReply::streamed(200, {most.left(1000), most.mid(1000)}, 5ms) << BoundedReply::Longer::Refused << most
            << 200;
        QTest::newRow("an error status") << HttpReply::text(404, "gone") << BoundedReply::Longer::Refused
                                         << QByteArray("gone") << 404;
        QTest::newRow("gzip") << gzipped(200, "hello") << BoundedReply::Longer::Refused << QByteArray("hello") << 200;
        QTest::newRow("gzip, as long as the limit")
            << gzipped(200, most) << BoundedReply::Longer::Refused << most << 200;
        QTest::newRow("deflate, as long as the limit")
            << deflated(200, most) << BoundedReply::Longer::Refused << most << 200;
    }
    void anAnswerWithinTheLimitsIsReadWhole()
    {
        QFETCH(HttpReply, reply);
        QFETCH(BoundedReply::Longer, longer);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        LocalHttpServer server;
        server.setFallback(reply);
        Reading reading(server.url(), {kLimit, 60s, longer});
        QVERIFY(reading.finished());
        QCOMPARE(reading.outcome->end, BoundedReply::End::Finished);
        QCOMPARE(reading.outcome->status, status);
        QCOMPARE(reading.outcome->body.size(), body.size());
        QCOMPARE(reading.outcome->body, body);
        QCOMPARE(reading.finishedCount, 1);
        // The reply goes with its reader once it has been told.
        QVERIFY(TestWaits::until([&reading] { return reading.answer.isNull(); }));
    }

    // Longer than the limit, announced or sent, with an end or without: the request ends there, with nothing
    // kept or with its start kept, and the server sees the client go.
    void aLongerAnswerEndsAtTheLimit_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<BoundedReply::Longer>("longer");
        QTest::addColumn<BoundedReply::End>("end");
        QTest::addColumn<QByteArray>("kept");
        using L = BoundedReply::Longer;
        using E = BoundedReply::End;
        const QByteArray tooLong = filler(kLimit + 1);
        QTest::newRow("announced") << HttpReply::text(200, tooLong).cutAfter(1024) << L::Refused << E::TooLarge
                                   << QByteArray();
        QTest::newRow("sent whole") << HttpReply::text(200, tooLong) << L::Refused << E::TooLarge << QByteArray();
        QTest::newRow("sent in parts") << HttpReply::streamed(200, {filler(kLimit), "b"}, 5ms) << L::Refused
                                       << E::TooLarge << QByteArray();
        QTest::newRow("without end") << HttpReply::endless(200, filler(4096), 0ms) << L::Refused << E::TooLarge
                                     << QByteArray();
        QTest::newRow("an error page without end")
            << HttpReply::endless(500, filler(4096), 0ms) << L::Refused << E::TooLarge << QByteArray();
        QTest::newRow("announced, start kept")
            << HttpReply::text(200, tooLong) << L::StartKept << E::Cut << filler(kLimit);
        QTest::newRow("without end, start kept")
            << HttpReply::endless(200, filler(4096), 0ms) << L::StartKept << E::Cut << filler(kLimit);
        // Compressed, an answer is as long as what it expands to, whatever length is announced.
        QTest::newRow("gzip, expanding past the limit")
            << gzipped(200, filler(64 * kLimit)) << L::Refused << E::TooLarge << QByteArray();
        QTest::newRow("gzip, one byte past the limit")
            << gzipped(200, tooLong) << L::Refused << E::TooLarge << QByteArray();
        QTest::newRow("deflate, expanding past the limit")
            << deflated(200, filler(64 * kLimit)) << L::Refused << E::TooLarge << QByteArray();
        QTest::newRow("gzip, expanding past the limit, start kept")
            << gzipped(200, filler(64 * kLimit)) << L::StartKept << E::Cut << filler(kLimit);
        QTest::newRow("gzip without end") << endlessGzip() << L::Refused << E::TooLarge << QByteArray();
        QTest::newRow("gzip without end, start kept")
            << endlessGzip() << L::StartKept << E::Cut << QByteArray(kLimit, '\0');
    }
    void aLongerAnswerEndsAtTheLimit()
    {
        QFETCH(HttpReply, reply);
        QFETCH(BoundedReply::Longer, longer);
        QFETCH(BoundedReply::End, end);
        QFETCH(QByteArray, kept);
        LocalHttpServer server;
        server.setFallback(reply);
        Reading reading(server.url(), {kLimit, 60s, longer});
        QVERIFY(reading.finished());
        QCOMPARE(reading.outcome->end, end);
        QCOMPARE(reading.outcome->error, QNetworkReply::OperationCanceledError);
        QCOMPARE(reading.outcome->body.size(), kept.size());
        QCOMPARE(reading.outcome->body, kept);
        QCOMPARE(reading.finishedCount, 1);
        QVERIFY(TestWaits::until([&server] { return server.openConnections() == 0; }));
    }

    // An answer without end from a server that sends as fast as the line takes it, read by a client that falls
    // behind (Qt's HTTP thread reads on while the client's thread works): the request ends at the limit, and the
    // process's memory grows by a few times the limit at most, however long the answer would go on. The client's
    // thread here works, each time it has read, until the server waits for it (its line full), which it never
    // does while Qt's HTTP thread reads on: then the server stops at 8 times the limit, so that a reader that
    // holds everything fails here without taking the machine's memory. A request with data to upload starts
    // later in Qt than one without; a compressed answer expands a thousandfold.
    void anEndlessAnswerTakesAFewTimesTheLimit_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<HttpReply>("reply");
        const HttpReply plain = HttpReply::endless(200, filler(64 * 1024), 0ms);
        QTest::newRow("GET") << false << plain;
        QTest::newRow("POST") << true << plain;
        QTest::newRow("gzip") << false << endlessGzip();
    }
    void anEndlessAnswerTakesAFewTimesTheLimit()
    {
        QFETCH(bool, post);
        QFETCH(HttpReply, reply);
        constexpr qint64 limit = 16 * 1024 * 1024;
        LocalHttpServerThread server(
            [reply](LocalHttpServer &http) { http.setFallback(reply.pausedAfter(8 * limit)); });
        const qint64 before = ProcessMemory::residentBytes();
        QVERIFY2(before > 0 && ProcessMemory::resetPeak(), "the process's memory cannot be read");
        Reading reading(server.url(), {limit, 300s}, post);
        QObject::connect(reading.answer->reply(), &QNetworkReply::readyRead, reading.answer,
                         [&reading, waiting = server.waitingForClient()] {
                             if (!reading.answer->reply()->isFinished())
                                 waiting->wait(false);
                         });
        QVERIFY(reading.finished());
        const qint64 grown = ProcessMemory::peakResidentBytes() - before;
        QCOMPARE(reading.outcome->end, BoundedReply::End::TooLarge);
        QVERIFY2(grown <= 3 * limit, qPrintable(QStringLiteral("grew by %1 MB").arg(grown >> 20)));
    }

    // An answer that trickles, each part well within the transfer timeout, ends at the deadline counted from the
    // request's start, with what came kept; so does an answer that never begins.
    void aTrickleEndsAtTheDeadline_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<bool>("someCame");
        QTest::newRow("a trickle") << HttpReply::endless(200, "a", 20ms) << true;
        QTest::newRow("no answer") << HttpReply::noAnswer() << false;
    }
    void aTrickleEndsAtTheDeadline()
    {
        QFETCH(HttpReply, reply);
        QFETCH(bool, someCame);
        constexpr int deadline = 400;
        LocalHttpServer server;
        server.setFallback(reply);
        Reading reading(server.url(), {kLimit, std::chrono::milliseconds(deadline)});
        QVERIFY(reading.finished());
        QCOMPARE(reading.outcome->end, BoundedReply::End::TooSlow);
        QCOMPARE(reading.outcome->error, QNetworkReply::OperationCanceledError);
        QVERIFY(reading.elapsedMs >= deadline);
        QCOMPARE(!reading.outcome->body.isEmpty(), someCame);
        QVERIFY(reading.outcome->body.size() < kLimit);
        QVERIFY(TestWaits::until([&server] { return server.openConnections() == 0; }));
    }

    // A body that does not expand as its encoding says, or sent in an encoding that was not offered, is no
    // answer: nothing of it is kept.
    void aBodyThatDoesNotExpandIsDropped_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::newRow("not gzip") << HttpReply::text(200, "plain words").withHeader("Content-Encoding", "gzip");
        QTest::newRow("gzip cut short")
            << HttpReply::text(200, Gzip::compressed(filler(1000)).left(12)).withHeader("Content-Encoding", "gzip");
        QTest::newRow("not offered") << HttpReply::text(200, "words").withHeader("Content-Encoding", "br");
    }
    void aBodyThatDoesNotExpandIsDropped()
    {
        QFETCH(HttpReply, reply);
        LocalHttpServer server;
        server.setFallback(reply);
        Reading reading(server.url(), {kLimit, 60s});
        QVERIFY(reading.finished());
        QCOMPARE(reading.outcome->end, BoundedReply::End::Undecodable);
        QCOMPARE(reading.outcome->status, 200);
        QVERIFY(reading.outcome->body.isEmpty());
    }

    // The request offers only the encodings the reader expands itself.
    void theEncodingsOfferedAreThoseExpanded()
    {
        LocalHttpServer server;
        server.setFallback(HttpReply::text(200, "hello"));
        Reading reading(server.url(), {kLimit, 60s});
        QVERIFY(reading.finished());
        QCOMPARE(server.requests().first().header("accept-encoding"), QByteArray("gzip, deflate"));
    }

    // The caller's abort is no limit: the reply's own end, told once.
    void anAbortIsTheCallersOwn()
    {
        LocalHttpServer server;
        server.setFallback(HttpReply::noAnswer());
        Reading reading(server.url(), {kLimit, 60s});
        QVERIFY(server.waitForRequests(1));
        reading.answer->abort();
        QVERIFY(reading.finished());
        QCOMPARE(reading.outcome->end, BoundedReply::End::Finished);
        QCOMPARE(reading.outcome->error, QNetworkReply::OperationCanceledError);
        QCOMPARE(reading.finishedCount, 1);
    }
};

QTEST_GUILESS_MAIN(BoundedReplyTest)
#include "tst_boundedreply.moc"
