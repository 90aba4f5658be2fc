#include "LocalHttpServer.h"
#include "TestWaits.h"
#include "editor/PageTitleFetcher.h"

#include <QCoreApplication>
#include <QTest>

Q_DECLARE_METATYPE(HttpReply)

namespace {

// The title the fetcher answers with; "<none>" for none.
QString fetchTitle(const QUrl &url)
{
    PageTitleFetcher fetcher;
    std::optional<std::optional<QString>> answer;
    fetcher.fetch(url, [&](const std::optional<QString> &title) { answer = title; });
    if (!TestWaits::until([&] { return answer.has_value(); }))
        return QStringLiteral("<no answer>");
    return answer->value_or(QStringLiteral("<none>"));
}

QByteArray filler(qsizetype size)
{
    return QByteArray(size, 'x');
}

} // namespace

class TestPageTitleFetcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<QString>("title");
        const QByteArray page = "<html><head><title data-x=\"1\">Quillet &amp; notes</title></head></html>";
        QTest::newRow("html with a character set")
            << HttpReply::with(200, page, "text/html; charset=utf-8") << "Quillet & notes";
        QTest::newRow("not found") << HttpReply::with(404, page, "text/html") << "<none>";
        QTest::newRow("xhtml type") << HttpReply::with(200, page, "application/xhtml+xml") << "<none>";
        QTest::newRow("no type") << HttpReply::with(200, page, {}) << "<none>";
        QTest::newRow("title past the limit")
            << HttpReply::with(200, filler(49990) + "<title>Late</title>", "text/html") << "<none>";
        QTest::newRow("title within the limit")
            << HttpReply::with(200, filler(49900) + "<title>Early</title>", "text/html") << "Early";
        // The limit falls inside "ó": the title before it is read as UTF-8, not Latin-1.
        const QByteArray spanish = "<title>Canción</title>";
        const QByteArray body = spanish + filler(50000 - spanish.size() - 3) + "aó" + filler(100);
        QTest::newRow("multibyte text across the cut") << HttpReply::with(200, body, "text/html") << "Canción";
        QTest::newRow("streamed") << HttpReply::streamed(200, {"<tit", "le>Slow</ti", "tle>"},
                                                         std::chrono::milliseconds(20))
                                         .withHeader("Content-Type", "text/html")
                                  << "Slow";
        QTest::newRow("cut short") << HttpReply::with(200, page, "text/html").cutAfter(10) << "<none>";
    }
    void pages()
    {
        QFETCH(HttpReply, reply);
        QFETCH(QString, title);
        LocalHttpServer server;
        server.on("GET", "/page", reply);
        QCOMPARE(fetchTitle(server.url(QStringLiteral("/page"))), title);
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest request = server.requests().first();
        QVERIFY(request.header("user-agent").startsWith("Mozilla/5.0"));
        QCOMPARE(request.header("accept"), QByteArray("text/html"));
    }

    // An endless page is stopped at the byte limit, long before the transfer limit. (The page ends after four
    // times the limit with a title, which a fetcher that reads on would show.)
    void endlessBodyIsStopped()
    {
        LocalHttpServer server;
        server.on("GET", "/endless",
                  HttpReply::endless(200, filler(4096), std::chrono::milliseconds(1))
                      .endingAfter(2 * PageTitleFetcher::MaxBodyBytes, "<title>Far</title>")
                      .withHeader("Content-Type", "text/html"));
        PageTitleFetcher fetcher;
        bool answered = false;
        fetcher.fetch(server.url(QStringLiteral("/endless")), [&](const std::optional<QString> &title) {
            answered = true;
            QVERIFY(!title);
        });
        QVERIFY(TestWaits::until([&answered] { return answered; }));
        QVERIFY(TestWaits::until([&server] { return server.openConnections() == 0; }));
    }

    // A page that trickles in without end, each part well within the transfer limit, is stopped at the whole
    // page's deadline and read as far as it came.
    void aTricklingPageEndsAtTheDeadline_data()
    {
        QTest::addColumn<QByteArray>("part");
        QTest::addColumn<QString>("title");
        QTest::newRow("a title came") << QByteArray("<title>Slow</title>") << "Slow";
        QTest::newRow("no title came") << QByteArray("<p>") << "<none>";
    }
    void aTricklingPageEndsAtTheDeadline()
    {
        QFETCH(QByteArray, part);
        QFETCH(QString, title);
        LocalHttpServer server;
        server.on("GET", "/slow",
                  HttpReply::endless(200, part, std::chrono::milliseconds(20)).withHeader("Content-Type", "text/html"));
        PageTitleFetcher fetcher;
        fetcher.setAnswerDeadline(std::chrono::milliseconds(300));
        std::optional<std::optional<QString>> answer;
        fetcher.fetch(server.url(QStringLiteral("/slow")),
                      [&](const std::optional<QString> &found) { answer = found; });
        QVERIFY(TestWaits::until([&] { return answer.has_value(); }));
        QCOMPARE(answer->value_or(QStringLiteral("<none>")), title);
        QVERIFY(TestWaits::until([&] { return server.openConnections() == 0; }));
    }

    void redirectIsFollowed()
    {
        LocalHttpServer server;
        HttpReply moved = HttpReply::with(302, {}, {});
        moved.headers.append({"Location", server.url(QStringLiteral("/there")).toString().toUtf8()});
        server.on("GET", "/here", moved);
        server.on("GET", "/there", HttpReply::with(200, "<title>There</title>", "text/html"));
        QCOMPARE(fetchTitle(server.url(QStringLiteral("/here"))), QStringLiteral("There"));
    }

    // Addresses that are no web pages send nothing at all.
    void otherSchemesSendNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("data") << "data:text/html,<title>x</title>";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x";
    }
    void otherSchemesSendNothing()
    {
        QFETCH(QString, address);
        QCOMPARE(fetchTitle(QUrl(address)), QStringLiteral("<none>"));
    }
};

QTEST_MAIN(TestPageTitleFetcher)
#include "tst_pagetitlefetcher.moc"
