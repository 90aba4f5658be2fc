#include "GranolaTestSupport.h"
#include "RequestsEnded.h"
#include "TestWaits.h"
#include "import/GranolaClient.h"
#include "platform/locale/Translations.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QTest>
#include <QTimeZone>

Q_DECLARE_METATYPE(GranolaError::Kind)

using namespace GranolaTestSupport;
using namespace std::chrono_literals;

namespace {

template<typename T> struct Outcome
{
    bool done = false;
    T value{};
    GranolaError error;
};

template<typename T> GranolaClient::Callback<T> into(Outcome<T> &outcome)
{
    return [&outcome](const T &value, const GranolaError &error) {
        outcome.done = true;
        outcome.value = value;
        outcome.error = error;
    };
}

} // namespace

class TestGranolaClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        captureOutput();
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
    }

    void init()
    {
        m_settings = std::make_unique<FakeSettings>();
        m_server = std::make_unique<LocalHttpServer>();
        m_settings->pointAt(*m_server);
        m_client = std::make_unique<GranolaClient>(m_settings->settings());
        m_client->setPageDelay(0ms);
        capturedOutput().clear();
    }

    void cleanup()
    {
        // Whatever ran, the key itself never reached the output.
        QVERIFY(!outputContains(kApiKey));
        m_client.reset();
        m_server.reset();
    }

    void listingsFollowCursorsAndStop_data()
    {
        QTest::addColumn<QString>("listing"); // "folders" or "notes"
        QTest::addColumn<bool>("filtered");   // notes created after 2024-03-05 14:30 UTC
        QTest::addColumn<QList<QByteArray>>("pages");
        QTest::addColumn<QList<QByteArray>>("targets");
        QTest::addColumn<int>("items");

        QTest::newRow("one page is the whole listing")
            << "folders" << false << QList<QByteArray>{foldersPage(folder("f1", "A"), false)}
            << QList<QByteArray>{"/v1/folders?page_size=30"} << 1;
        QTest::newRow("an empty last page") << "folders" << false << QList<QByteArray>{foldersPage({}, false)}
                                            << QList<QByteArray>{"/v1/folders?page_size=30"} << 0;
        QTest::newRow("a cursor with & and / arrives encoded")
            << "folders" << false
            << QList<QByteArray>{foldersPage(folder("f1", "A"), true, "a&b/c"), foldersPage(folder("f2", "B"), false)}
            << QList<QByteArray>{"/v1/folders?page_size=30", "/v1/folders?page_size=30&cursor=a%26b%2Fc"} << 2;
        QTest::newRow("more announced without a cursor stops")
            << "notes" << false << QList<QByteArray>{notesPage(summary("n1"), true)}
            << QList<QByteArray>{"/v1/notes?page_size=30"} << 1;
        QTest::newRow("no more with a cursor stops")
            << "notes" << false << QList<QByteArray>{notesPage(summary("n1"), false, "next")}
            << QList<QByteArray>{"/v1/notes?page_size=30"} << 1;
        QTest::newRow("filtered: the cursor comes before the date on later pages")
            << "notes" << true
            << QList<QByteArray>{notesPage(summary("n1"), true, "p2"), notesPage(summary("n2"), true, "p3"),
                                 notesPage({}, false)}
            << QList<QByteArray>{"/v1/notes?page_size=30&created_after=2024-03-05T14:30:00Z",
                                 "/v1/notes?page_size=30&cursor=p2&created_after=2024-03-05T14:30:00Z",
                                 "/v1/notes?page_size=30&cursor=p3&created_after=2024-03-05T14:30:00Z"}
            << 2;
    }

    void listingsFollowCursorsAndStop()
    {
        QFETCH(QString, listing);
        QFETCH(bool, filtered);
        QFETCH(QList<QByteArray>, pages);
        QFETCH(QList<QByteArray>, targets);
        QFETCH(int, items);

        for (const QByteArray &page : pages)
            m_server->once("GET", "/v1/" + listing, HttpReply::json(200, page));
        m_server->setFallback(HttpReply::json(500, "unexpected"));
        qsizetype received = -1;
        GranolaError error;
        bool done = false;
        if (listing == u"folders") {
            Outcome<QList<GranolaFolder>> outcome;
            m_client->fetchAllFolders(kApiKey, into(outcome));
            QVERIFY(TestWaits::until([&] { return outcome.done; }));
            received = outcome.value.size();
            error = outcome.error;
            done = true;
        } else {
            Outcome<QList<GranolaNoteSummary>> outcome;
            std::optional<QDateTime> after;
            if (filtered)
                after = QDateTime(QDate(2024, 3, 5), QTime(15, 30), QTimeZone(3600));
            m_client->fetchAllNotes(kApiKey, after, into(outcome));
            QVERIFY(TestWaits::until([&] { return outcome.done; }));
            received = outcome.value.size();
            error = outcome.error;
            done = true;
        }
        QVERIFY(done);
        QVERIFY2(!error.isError(), qPrintable(error.description()));
        QCOMPARE(received, items);
        QList<QByteArray> sent;
        for (const RecordedRequest &request : m_server->requests()) {
            sent.append(request.target);
            QCOMPARE(request.header("Authorization"), "Bearer " + kApiKey.toUtf8());
            QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        }
        QCOMPARE(sent, targets);
        const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
        QVERIFY(outputContains(QStringLiteral("🥣 [Granola] → GET ") + origin
                               + QString::fromLatin1(targets.constFirst())
                               + QStringLiteral(" | key=grn_…stuv (len=41)")));
    }

    void statusesAndBodiesMapToErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("description"); // a prefix for decode errors
        QTest::addColumn<QStringList>("lines");

        const QByteArray good = foldersPage(folder("f1", "A"), false);
        using K = GranolaError::Kind;
        QTest::newRow("200") << 200 << good << int(K::None) << QString()
                             << QStringList{QStringLiteral("← HTTP 200 | %1 bytes | ").arg(good.size()),
                                            "✓ Decoded GranolaFoldersResponse"};
        QTest::newRow("201") << 201 << good << int(K::Network) << "Network error: HTTP 201"
                             << QStringList{QStringLiteral("✗ HTTP 201. Body: %1 bytes").arg(good.size())};
        QTest::newRow("401") << 401 << QByteArray("{\"error\":\"bad key\"}") << int(K::Unauthorized)
                             << "Invalid API Key. Please check your Granola API key."
                             << QStringList{"✗ Unauthorized (401). Body: 19 bytes"};
        QTest::newRow("403") << 403 << QByteArray() << int(K::Network) << "Network error: HTTP 403"
                             << QStringList{"✗ HTTP 403. Body: 0 bytes"};
        QTest::newRow("404") << 404 << QByteArray("gone") << int(K::Network) << "Network error: HTTP 404"
                             << QStringList{"✗ HTTP 404. Body: 4 bytes"};
        QTest::newRow("429") << 429 << QByteArray("slow down") << int(K::RateLimited)
                             << "Rate limited. Please wait a moment and try again."
                             << QStringList{"✗ Rate limited (429). Body: 9 bytes"};
        QTest::newRow("500 with a non-UTF-8 body")
            << 500 << QByteArray("caf\xe9!") << int(K::Network) << "Network error: HTTP 500"
            << QStringList{"✗ HTTP 500. Body: 5 bytes"};
        QTest::newRow("no hasMore") << 200 << QByteArray("{\"folders\":[]}") << int(K::Decode)
                                    << "The data couldn't be read: The key \"hasMore\" is missing"
                                    << QStringList{"✗ Decode failed for GranolaFoldersResponse: ",
                                                   "🥣 [Granola]   Body: 14 bytes"};
        QTest::newRow("empty body") << 200 << QByteArray() << int(K::Decode) << "The data couldn't be read"
                                    << QStringList{"🥣 [Granola]   Body: 0 bytes"};
        QTest::newRow("a wrong type") << 200
                                      << QByteArray("{\"folders\":[{\"id\":7,\"name\":\"A\"}],\"hasMore\":false}")
                                      << int(K::Decode)
                                      << "The data couldn't be read: The key \"id\" has the wrong type"
                                      << QStringList{"✗ Decode failed for GranolaFoldersResponse: "};
        QTest::newRow("a non-UTF-8 200 body")
            << 200 << QByteArray("{\"folders\":[],\"hasMore\":false,\"cursor\":\"\xff\"}") << int(K::Decode)
            << "The data couldn't be read because it isn't valid UTF-8."
            << QStringList{"🥣 [Granola]   Body: 43 bytes"};
    }

    void statusesAndBodiesMapToErrors()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, description);
        QFETCH(QStringList, lines);

        m_server->on("GET", "/v1/folders", HttpReply::json(status, body));
        Outcome<QList<GranolaFolder>> outcome;
        m_client->fetchAllFolders(kApiKey, into(outcome));
        QVERIFY(TestWaits::until([&] { return outcome.done; }));
        QCOMPARE(int(outcome.error.kind), kind);
        QVERIFY2(outcome.error.description().startsWith(description), qPrintable(outcome.error.description()));
        QCOMPARE(m_server->requests().size(), 1);
        for (const QString &line : lines)
            QVERIFY2(outputContains(line), qPrintable(capturedOutput().join(u'\n')));
    }

    // Every failure is told in the interface's language, also where no HTTP answer came.
    void errorsSpeakTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("status"); // 0: nothing listens at the address
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("description");
        QTest::newRow("Spanish, 401") << "es" << 401 << QByteArray()
                                      << "Clave de API no válida. Revisa tu clave de API de Granola.";
        QTest::newRow("Spanish, 429") << "es" << 429 << QByteArray()
                                      << "Demasiadas solicitudes. Espera un momento y vuelve a intentarlo.";
        QTest::newRow("Spanish, 500") << "es" << 500 << QByteArray() << "Error de red: HTTP 500";
        QTest::newRow("Spanish, broken JSON")
            << "es" << 200 << QByteArray("{\"folders\": [")
            << QStringLiteral("No se pudieron leer los datos porque no son JSON válido (en el byte 13).");
        QTest::newRow("Spanish, a missing key")
            << "es" << 200 << QByteArray("{\"folders\":[]}")
            << "No se pudieron leer los datos: Falta la clave \"hasMore\" en GranolaFoldersResponse.";
        QTest::newRow("Spanish, an element that is no object")
            << "es" << 200 << QByteArray("{\"folders\":[7],\"hasMore\":false}")
            << "No se pudieron leer los datos: Se esperaba un objeto en GranolaFoldersResponse.folders[0].";
        QTest::newRow("Spanish, refused")
            << "es" << 0 << QByteArray() << QStringLiteral("El servidor rechazó la conexión.");
        QTest::newRow("English, refused") << "en" << 0 << QByteArray() << "The server refused the connection.";
        QTest::newRow("English, a missing key")
            << "en" << 200 << QByteArray("{\"folders\":[]}")
            << "The data couldn't be read: The key \"hasMore\" is missing at GranolaFoldersResponse.";
    }

    void errorsSpeakTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, description);
        if (status == 0) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            m_settings->settings().setValue(ServiceSettings::Setting::GranolaApiUrl,
                                            QStringLiteral("http://127.0.0.1:%1/v1").arg(port));
        } else {
            m_server->on("GET", "/v1/folders", HttpReply::json(status, body));
        }
        QVERIFY(Translations::install(QLocale(language)));
        Outcome<QList<GranolaFolder>> outcome;
        m_client->fetchAllFolders(kApiKey, into(outcome));
        QVERIFY(TestWaits::until([&] { return outcome.done; }));
        const QString shown = outcome.error.description();
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        QCOMPARE(shown, description);
    }

    // What a note holds never reaches the default log: of a body only its size
    // goes there, and its start only to a category that is off by default.
    void bodiesStayOutOfTheLog_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("bodyCategoryOn");
        QTest::newRow("error status") << 500 << false;
        QTest::newRow("unreadable note") << 200 << false;
        QTest::newRow("error status, body category on") << 500 << true;
    }

    void bodiesStayOutOfTheLog()
    {
        QFETCH(int, status);
        QFETCH(bool, bodyCategoryOn);
        const QByteArray body = R"({"id":"n","summary_markdown":"salary talk with Ana","hasMore":7})";
        if (bodyCategoryOn)
            QLoggingCategory::setFilterRules(QStringLiteral("quillet.granola.body.info=true"));
        m_server->on("GET", "/v1/notes/n", HttpReply::json(status, body));
        Outcome<GranolaNoteDetail> outcome;
        m_client->fetchNoteDetail(kApiKey, QStringLiteral("n"), false, into(outcome));
        QVERIFY(TestWaits::until([&] { return outcome.done; }));
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(outcome.error.isError());
        QVERIFY(outputContains(QStringLiteral("Body: %1 bytes").arg(body.size())));
        QCOMPARE(outputContains(QStringLiteral("salary talk")), bodyCategoryOn);
    }

    void noteDetailIsReadWhole()
    {
        m_server->on("GET", "/v1/notes/x/y", [](const RecordedRequest &) {
            return HttpReply::json(
                200,
                "{\"id\":\"x/y\",\"title\":null,\"summary_markdown\":\"# S\","
                "\"created_at\":\"c\",\"updated_at\":\"u\",\"transcript\":[{\"text\":\"hi\","
                "\"speaker\":{\"source\":\"microphone\"},\"start_time\":\"0\"},{\"text\":\"yo\"}],"
                "\"folder_membership\":[{\"id\":\"f1\",\"name\":\"A\"},{\"id\":\"f2\"}],\"extra\":1}");
        });
        Outcome<GranolaNoteDetail> outcome;
        m_client->fetchNoteDetail(kApiKey, QStringLiteral("x/y"), true, into(outcome));
        QVERIFY(TestWaits::until([&] { return outcome.done; }));
        QVERIFY2(!outcome.error.isError(), qPrintable(outcome.error.description()));
        QCOMPARE(m_server->requests().constFirst().target, QByteArray("/v1/notes/x%2Fy?include=transcript"));
        const GranolaNoteDetail &note = outcome.value;
        QCOMPARE(note.title, std::nullopt);
        QCOMPARE(note.summaryMarkdown, QStringLiteral("# S"));
        QCOMPARE(note.transcript->size(), 2);
        QCOMPARE(note.transcript->at(0).speakerSource, QStringLiteral("microphone"));
        QCOMPARE(note.transcript->at(1).speakerSource, std::nullopt);
        QCOMPARE(note.folderMembership->size(), 2);
        QCOMPARE(note.folderMembership->at(1).name, std::nullopt);

        Outcome<GranolaNoteDetail> bare;
        m_client->fetchNoteDetail(kApiKey, QStringLiteral("x/y"), false, into(bare));
        QVERIFY(TestWaits::until([&] { return bare.done; }));
        QCOMPARE(m_server->requests().last().target, QByteArray("/v1/notes/x%2Fy"));
    }

    void aRedirectToAnotherOriginIsNotFollowed()
    {
        LocalHttpServer other;
        other.setFallback(HttpReply::json(200, foldersPage({}, false)));
        m_server->on("GET", "/v1/folders",
                     HttpReply::text(302).withHeader("Location", other.url(QStringLiteral("/v1/folders")).toEncoded()));
        Outcome<QList<GranolaFolder>> outcome;
        m_client->fetchAllFolders(kApiKey, into(outcome));
        QVERIFY(TestWaits::until([&] { return outcome.done; }));
        QVERIFY(outcome.error.isError());
        QVERIFY(requestsEnded(*m_client));
        QVERIFY(other.requests().isEmpty());
    }

    void aSilentServerTimesOut()
    {
        m_server->on("GET", "/v1/folders", HttpReply::noAnswer());
        m_client->setTransferTimeout(200);
        Outcome<QList<GranolaFolder>> outcome;
        m_client->fetchAllFolders(kApiKey, into(outcome));
        QVERIFY(TestWaits::until([&] { return outcome.done; }));
        QCOMPARE(outcome.error.kind, GranolaError::Kind::Transport);
        QCOMPARE(outcome.error.description(), QStringLiteral("The server did not answer in time."));
        QVERIFY(outputContains(QStringLiteral("✗ Network/transport error for ")));
    }

    // An answer without end is dropped at the size limit, and one that trickles in, never silent for the
    // transfer timeout, is given up at the deadline; each is told in the interface's language.
    void anAnswerEndsAtItsLimits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("trickling");
        QTest::addColumn<GranolaError::Kind>("kind");
        QTest::addColumn<QString>("description");
        QTest::newRow("without end") << "en" << false << GranolaError::Kind::Decode
                                     << "The data couldn't be read because it is larger than 32 MB.";
        QTest::newRow("Spanish, without end") << "es" << false << GranolaError::Kind::Decode
                                              << "No se pudieron leer los datos porque ocupan más de 32 MB.";
        QTest::newRow("trickling") << "en" << true << GranolaError::Kind::Transport
                                   << "The server did not answer in time.";
    }
    void anAnswerEndsAtItsLimits()
    {
        QFETCH(QString, language);
        QFETCH(bool, trickling);
        QFETCH(GranolaError::Kind, kind);
        QFETCH(QString, description);
        m_server->on("GET", "/v1/folders",
                     trickling ? HttpReply::endless(200, " ", 20ms)
                               : HttpReply::endless(200, {"{\"folders\":[]}", QByteArray(64 * 1024, ' ')}, 0ms)
                                     .endingAfter(2 * GranolaClient::kMaxAnswerBytes));
        m_client->setAnswerDeadline(trickling ? 300ms : GranolaClient::kAnswerDeadline);
        QVERIFY(Translations::install(QLocale(language)));
        Outcome<QList<GranolaFolder>> outcome;
        m_client->fetchAllFolders(kApiKey, into(outcome));
        QVERIFY(TestWaits::until([&outcome] { return outcome.done; }));
        const QString shown = outcome.error.description();
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        QCOMPARE(outcome.error.kind, kind);
        QCOMPARE(shown, description);
        QVERIFY(TestWaits::until([this] { return m_server->openConnections() == 0; }));
    }

    void anUnconfiguredAddressSendsNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain http to another host") << QStringLiteral("http://example.com/v1");
    }

    void anUnconfiguredAddressSendsNothing()
    {
        QFETCH(QString, address);
        m_settings->settings().setValue(ServiceSettings::Setting::GranolaApiUrl, address);
        Outcome<QList<GranolaFolder>> outcome;
        m_client->fetchAllFolders(kApiKey, into(outcome));
        QVERIFY(TestWaits::until([&] { return outcome.done; }));
        QCOMPARE(outcome.error.kind, GranolaError::Kind::NotConfigured);
        QVERIFY(requestsEnded(*m_client));
        QVERIFY(m_server->requests().isEmpty());
    }

    void keysAreMasked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("masked");
        QTest::newRow("short") << QStringLiteral(" \tabcdefgh ") << QStringLiteral("len=8");
        QTest::newRow("23 characters") << QString(23, u'k') << QStringLiteral("len=23");
        QTest::newRow("24 characters") << QStringLiteral("abcd0123456789012345wxyz")
                                       << QStringLiteral("abcd…wxyz (len=24)");
    }

    void keysAreMasked()
    {
        QFETCH(QString, key);
        QFETCH(QString, masked);
        QCOMPARE(GranolaClient::maskedKey(key), masked);
    }

private:
    std::unique_ptr<FakeSettings> m_settings;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<GranolaClient> m_client;
};

QTEST_GUILESS_MAIN(TestGranolaClient)
#include "tst_granola_client.moc"
