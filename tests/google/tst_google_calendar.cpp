#include "FakeGoogle.h"
#include "GoogleTestClock.h"
#include "TestWaits.h"
#include "google/GoogleCalendarService.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

Q_DECLARE_METATYPE(HttpReply)

class TestGoogleCalendar : public QObject
{
    Q_OBJECT

private:
    struct Client
    {
        QTemporaryDir dir;
        Preferences preferences{dir.filePath(QStringLiteral("Quillet.conf"))};
        ServiceSettings settings{preferences};
        FakeGoogle google;
        GoogleCalendarService service{settings};

        Client()
        {
            settings.setValue(ServiceSettings::Setting::GoogleApiUrl, google.baseUrl().toString());
            google.addAccessToken(QStringLiteral("live"));
            service.setClock([] { return madrid(2025, 3, 5, 10); });
        }

        std::pair<QList<GoogleCalendarEvent>, GoogleError> list(int days, const QString &token = "live")
        {
            std::optional<std::pair<QList<GoogleCalendarEvent>, GoogleError>> result;
            QObject context;
            service.listEvents(days, token, &context, [&](const QList<GoogleCalendarEvent> &events, GoogleError e) {
                result = {events, e};
            });
            (void)TestWaits::until([&] { return result.has_value(); });
            return result.value_or(std::pair{QList<GoogleCalendarEvent>(), GoogleError::Transport});
        }
    };

    static QJsonObject timed(const QString &id, const QString &start, const QString &end)
    {
        return {{"id", id},
                {"summary", id},
                {"start", QJsonObject{{"dateTime", start}}},
                {"end", QJsonObject{{"dateTime", end}}}};
    }

private Q_SLOTS:
    void dayWindows_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("timeMin");
        QTest::addColumn<QString>("timeMax");
        QTest::newRow("1") << 1 << "2025-03-04T23:00:00Z"
                           << "2025-03-05T23:00:00Z";
        QTest::newRow("0") << 0 << "2025-03-04T23:00:00Z"
                           << "2025-03-05T23:00:00Z";
        QTest::newRow("negative") << -4 << "2025-03-04T23:00:00Z"
                                  << "2025-03-05T23:00:00Z";
        QTest::newRow("2") << 2 << "2025-03-04T23:00:00Z"
                           << "2025-03-06T23:00:00Z";
        QTest::newRow("7") << 7 << "2025-03-04T23:00:00Z"
                           << "2025-03-11T23:00:00Z";
        // Across the change to summer time (30 March): midnights, not 24-hour steps.
        QTest::newRow("over summer time") << 30 << "2025-03-04T23:00:00Z"
                                          << "2025-04-03T22:00:00Z";
    }

    void dayWindows()
    {
        QFETCH(int, days);
        QFETCH(QString, timeMin);
        QFETCH(QString, timeMax);
        Client client;
        const auto [events, error] = client.list(days);
        QCOMPARE(error, GoogleError::None);
        const RecordedRequest request = client.google.requests("GET", FakeGoogle::kEventsPath).first();
        const QUrlQuery query = request.query();
        QCOMPARE(query.queryItemValue("timeMin", QUrl::FullyDecoded), timeMin);
        QCOMPARE(query.queryItemValue("timeMax", QUrl::FullyDecoded), timeMax);
        QStringList names;
        for (const auto &item : query.queryItems())
            names << item.first;
        QCOMPARE(names, QStringList({"timeMin", "timeMax", "singleEvents", "orderBy", "maxResults", "maxAttendees"}));
        QCOMPARE(query.queryItemValue("maxResults"), QStringLiteral("50"));
        QCOMPARE(query.queryItemValue("maxAttendees"), QStringLiteral("100"));
        QCOMPARE(query.queryItemValue("orderBy"), QStringLiteral("startTime"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer live"));
    }

    void listingReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("count");
        QTest::newRow("no items") << 200 << QByteArray("{}") << int(GoogleError::None) << 0;
        QTest::newRow("two items") << 200 << QByteArray(R"({"items":[{"id":"a"},{"id":"b","summary":null}]})")
                                   << int(GoogleError::None) << 2;
        QTest::newRow("401") << 401 << QByteArray("{}") << int(GoogleError::ApiError) << 0;
        QTest::newRow("500") << 500 << QByteArray("{}") << int(GoogleError::ApiError) << 0;
        QTest::newRow("bad JSON") << 200 << QByteArray("{\"items\":[") << int(GoogleError::BadReply) << 0;
        QTest::newRow("event without id")
            << 200 << QByteArray(R"({"items":[{"summary":"x"}]})") << int(GoogleError::BadReply) << 0;
        QTest::newRow("summary of another type")
            << 200 << QByteArray(R"({"items":[{"id":"a","summary":7}]})") << int(GoogleError::BadReply) << 0;
        QTest::newRow("items not a list") << 200 << QByteArray(R"({"items":{}})") << int(GoogleError::BadReply) << 0;
    }

    void listingReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, error);
        QFETCH(int, count);
        Client client;
        client.google.failNext("GET", FakeGoogle::kEventsPath, HttpReply::json(status, body));
        const auto [events, result] = client.list(2);
        QCOMPARE(int(result), error);
        QCOMPARE(events.size(), count);
    }

    // A listing without end is dropped at the answer's size limit, as a bad reply; one that trickles is given up
    // at the deadline, as no answer.
    void aListingEndsAtItsLimits_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<int>("error");
        // A whole (empty) listing, then spaces, ending after four times the limit: read on, it would be no error.
        QTest::newRow("without end") << HttpReply::endless(200, {R"({"items":[]})", QByteArray(4096, ' ')},
                                                           std::chrono::milliseconds(0))
                                            .endingAfter(2 * GoogleCalendarService::kMaxAnswerBytes)
                                     << int(GoogleCalendarService::kAnswerDeadline.count())
                                     << int(GoogleError::BadReply);
        QTest::newRow("trickling") << HttpReply::endless(200, " ", std::chrono::milliseconds(20)) << 300
                                   << int(GoogleError::Transport);
    }
    void aListingEndsAtItsLimits()
    {
        QFETCH(HttpReply, reply);
        QFETCH(int, deadlineMs);
        QFETCH(int, error);
        Client client;
        client.service.setAnswerDeadline(std::chrono::milliseconds(deadlineMs));
        client.google.failNext("GET", FakeGoogle::kEventsPath, reply);
        const auto [events, result] = client.list(2);
        QCOMPARE(int(result), error);
        QVERIFY(events.isEmpty());
        QVERIFY(TestWaits::until([&client] { return client.google.server().openConnections() == 0; }));
    }

    void onlyTheFirstPageIsRead()
    {
        Client client;
        QJsonArray day;
        for (int i = 0; i < 120; ++i)
            day.append(timed(QStringLiteral("e%1").arg(i), "2025-03-05T08:00:00Z", "2025-03-05T08:30:00Z"));
        client.google.setEvents(day);
        const auto [events, error] = client.list(2);
        QCOMPARE(error, GoogleError::None);
        QCOMPARE(events.size(), 50);
        QCOMPARE(events.first().id, QStringLiteral("e0"));
        QCOMPARE(client.google.requests("GET", FakeGoogle::kEventsPath).size(), 1);
    }

    void oneEventByIdIsEncoded()
    {
        Client client;
        client.google.setEvents({timed("a/b@c_d-e", "2025-03-05T08:00:00Z", "2025-03-05T09:00:00Z")});
        std::optional<GoogleCalendarEvent> event;
        GoogleError error = GoogleError::Transport;
        bool done = false;
        client.service.event("a/b@c_d-e", "live", this, [&](const GoogleCalendarEvent &e, GoogleError err) {
            event = e;
            error = err;
            done = true;
        });
        QVERIFY(TestWaits::until([&] { return done; }));
        QCOMPARE(error, GoogleError::None);
        QCOMPARE(event->id, QStringLiteral("a/b@c_d-e"));
        const QByteArray target = client.google.server().requests().first().target;
        QVERIFY2(target.endsWith("/events/a%2Fb%40c_d-e"), target.constData());

        done = false;
        client.service.event("missing", "live", this, [&](const GoogleCalendarEvent &, GoogleError err) {
            error = err;
            done = true;
        });
        QVERIFY(TestWaits::until([&] { return done; }));
        QCOMPARE(error, GoogleError::ApiError);
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime ten = QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC);
        QTest::newRow("Z") << "2025-03-05T10:00:00Z" << ten;
        QTest::newRow("offset") << "2025-03-05T10:00:00+01:00" << ten.addSecs(-3600);
        QTest::newRow("fraction") << "2025-03-05T10:00:00.250Z" << ten.addMSecs(250);
        QTest::newRow("no zone") << "2025-03-05T10:00:00" << QDateTime();
        QTest::newRow("not a time") << "soon" << QDateTime();
    }

    void times()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<Date> parsed = GoogleCalendarEvent::parseDateTime(text);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(parsed->toDateTime().toUTC(), expected.toUTC());
    }

    void allDayDatesWinAndAreLocalMidnights()
    {
        const std::optional<GoogleCalendarEvent> event = GoogleCalendarEvent::fromJson(QJsonObject{
            {"id", "x"},
            {"start", QJsonObject{{"date", "2025-03-05"}, {"dateTime", "2025-03-05T10:00:00Z"}}},
            {"end", QJsonObject{{"date", "2025-03-06"}}},
            {"organizer", QJsonObject{{"email", "o@x.com"}, {"self", true}}},
        });
        QVERIFY(event);
        QCOMPARE(event->startDate()->toDateTime(), madrid(2025, 3, 5, 0));
        QCOMPARE(event->endDate()->toDateTime(), madrid(2025, 3, 6, 0));
        QCOMPARE(event->organizer->isSelf, std::optional<bool>(true));
        QVERIFY(!GoogleCalendarEvent::parseDate(QStringLiteral("2025-13-01")));
    }
};

QUILLET_MADRID_TEST_MAIN(TestGoogleCalendar)
#include "tst_google_calendar.moc"
