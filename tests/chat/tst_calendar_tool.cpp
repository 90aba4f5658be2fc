#include "ChatFixture.h"
#include "ChatReplies.h"
#include "FakeAiProxy.h"
#include "FakeEmailOpener.h"
#include "FakeGoogle.h"
#include "ai/GeminiService.h"
#include "chat/ChatEngine.h"
#include "chat/ChatGateway.h"
#include "chat/GoogleCalendarTool.h"
#include "google/GoogleAuthService.h"
#include "google/GoogleCalendarEvent.h"
#include "google/GoogleCalendarService.h"
#include "model/AppSettings.h"
#include "model/ChatMessage.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "shell/AnalyticsService.h"

#include <QTest>
#include <ctime>

using ToolCallArguments = QHash<QString, QString>;

namespace {

using ChatReplies::call;
using ChatReplies::reply;

// Google's side of the assistant: FakeGoogle behind the real clients, a
// settings record holding a live token, and the tool on the fixture's
// workspace (Friday 2026-12-11 10:00, Madrid).
struct Calendar
{
    Calendar()
        : settings(fixture.preferences), auth(settings), service(settings), tool(fixture.workspace, auth, service)
    {
        const QString base = google.baseUrl().toString();
        for (auto setting : {ServiceSettings::Setting::GoogleApiUrl, ServiceSettings::Setting::GoogleTokenUrl})
            settings.setValue(setting, base);
        settings.setValue(ServiceSettings::Setting::GoogleClientId, google.clientId);
        settings.setValue(ServiceSettings::Setting::GoogleClientSecret, google.clientSecret);
        record = new AppSettings;
        fixture.context()->insert(record);
        record->setGoogleAccessToken(QStringLiteral("live"));
        record->setGoogleRefreshToken(QStringLiteral("1//refresh"));
        record->setGoogleTokenExpiry(Date::fromDateTime(fixture.workspace.now().addSecs(600)));
        fixture.context()->save();
        google.addAccessToken(QStringLiteral("live"));
        google.addRefreshToken(QStringLiteral("1//refresh"));
    }

    // An expired token that a refresh must replace.
    void expire() { record->setGoogleTokenExpiry(Date::fromDateTime(fixture.workspace.now().addSecs(-60))); }

    QString run(const QString &name, const QHash<QString, QString> &arguments = {})
    {
        QFuture<QString> answer = tool.execute(name, arguments.isEmpty() ? ToolArgumentMap() : arguments);
        if (!TestWaits::until([&] { return answer.isFinished(); }))
            return QStringLiteral("(no answer)");
        return answer.result();
    }
    QString list(const QHash<QString, QString> &arguments = {})
    {
        return run(QStringLiteral("list_calendar_events"), arguments);
    }

    QList<RecordedRequest> listings() const
    {
        return google.requests("GET", QString::fromLatin1(FakeGoogle::kEventsPath));
    }
    QString lastQuery(const QString &key) const
    {
        return listings().constLast().query().queryItemValue(key, QUrl::FullyDecoded);
    }

    ChatFixture fixture;
    FakeGoogle google;
    ServiceSettings settings;
    GoogleAuthService auth;
    GoogleCalendarService service;
    GoogleCalendarTool tool;
    AppSettings *record = nullptr;
};

QJsonObject timed(const QString &id, const QString &summary, const QString &start, const QString &end)
{
    return {{"id", id},
            {"summary", summary},
            {"start", QJsonObject{{"dateTime", start}}},
            {"end", QJsonObject{{"dateTime", end}}}};
}

// The moment a local midnight is in Google's query.
QString utcMidnight(const QDate &day)
{
    return GoogleCalendarService::isoText(day.startOfDay());
}

} // namespace

class CalendarToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>()); }
    void cleanupTestCase() { KeychainStore::setBackend(nullptr); }

    // The period asked of Google and its label, from the call's arguments.
    void periods_data()
    {
        QTest::addColumn<ToolCallArguments>("arguments");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("label");
        const QDate today(2026, 12, 11);
        using Args = ToolCallArguments;
        QTest::newRow("nothing: today") << Args{} << today << today.addDays(1) << "today";
        QTest::newRow("tomorrow") << Args{{"start_date", "tomorrow"}} << today.addDays(1) << today.addDays(2)
                                  << "2026-12-12";
        QTest::newRow("reversed range") << Args{{"start_date", "2025-03-10"}, {"end_date", "2025-03-05"}}
                                        << QDate(2025, 3, 5) << QDate(2025, 3, 11) << "2025-03-05 → 2025-03-10";
        QTest::newRow("date and until") << Args{{"date", "2025-03-05"}, {"until", "2025-03-10"}} << QDate(2025, 3, 5)
                                        << QDate(2025, 3, 11) << "2025-03-05 → 2025-03-10";
        QTest::newRow("start_date wins over date") << Args{{"start_date", "2025-03-05"}, {"date", "2025-04-01"}}
                                                   << QDate(2025, 3, 5) << QDate(2025, 3, 6) << "2025-03-05";
        QTest::newRow("no such day: days instead")
            << Args{{"start_date", "2025-02-30"}, {"days", "2"}} << today << today.addDays(2) << "next 2 days";
        // A date that is no real day is no end: the start day alone, also in the text.
        QTest::newRow("end no day: start day only") << Args{{"start_date", "2025-03-10"}, {"end_date", "2025-13-01"}}
                                                    << QDate(2025, 3, 10) << QDate(2025, 3, 11) << "2025-03-10";
        QTest::newRow("three days") << Args{{"days", "3"}} << today << today.addDays(3) << "next 3 days";
        QTest::newRow("signed days") << Args{{"days", "+3"}} << today << today.addDays(3) << "next 3 days";
        QTest::newRow("zero days") << Args{{"days", "0"}} << today << today.addDays(1) << "today";
        QTest::newRow("negative days") << Args{{"days", "-2"}} << today << today.addDays(1) << "today";
        QTest::newRow("words for days") << Args{{"days", "abc"}} << today << today.addDays(1) << "today";
        QTest::newRow("days untrimmed") << Args{{"days", " 3"}} << today << today.addDays(1) << "today";
        QTest::newRow("days beyond any number")
            << Args{{"days", "99999999999999999999"}} << today << today.addDays(1) << "today";
        QTest::newRow("huge days are clamped")
            << Args{{"days", "2000000000"}} << today << today.addDays(GoogleCalendarTool::kMaxDays)
            << QStringLiteral("next %1 days").arg(GoogleCalendarTool::kMaxDays);
    }
    void periods()
    {
        QFETCH(ToolCallArguments, arguments);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, label);
        Calendar calendar;
        QCOMPARE(calendar.list(arguments), "chat.tool.google.noEvents (" + label + ")");
        QCOMPARE(calendar.listings().size(), 1);
        QCOMPARE(calendar.lastQuery("timeMin"), utcMidnight(from));
        QCOMPARE(calendar.lastQuery("timeMax"), utcMidnight(to));
        QCOMPARE(calendar.listings().constLast().header("authorization"), "Bearer live");
    }

    // One line per event, in Google's order, in local time.
    void eventLines()
    {
        Calendar calendar;
        QJsonObject standup = timed("e1", "Standup", "2026-12-11T09:30:00+01:00", "2026-12-11T10:00:00+01:00");
        standup.insert("attendees",
                       QJsonArray{QJsonObject{{"email", "a@x.com"}}, QJsonObject{{"displayName", "No Mail"}},
                                  QJsonObject{{"email", "b@x.com"}, {"displayName", "Bea"}}});
        standup.insert("organizer", QJsonObject{{"email", "boss@x.com"}});
        QJsonObject allDay{
            {"id", "e2"}, {"start", QJsonObject{{"date", "2026-12-12"}}}, {"end", QJsonObject{{"date", "2026-12-13"}}}};
        QJsonObject nameless = timed("e3", "Review", "2026-12-11T15:00:00Z", "2026-12-11T16:15:00Z");
        nameless.insert("attendees", QJsonArray{QJsonObject{{"displayName", "Only a name"}}});
        QJsonObject undated{{"id", "e4"}, {"summary", "Someday"}};
        calendar.google.setEvents({standup, allDay, nameless, undated});
        QCOMPARE(calendar.list({{"days", "2"}}),
                 "calendar_events (next 2 days):\n"
                 "• [id:e1] 2026-12-11 09:30-10:00: Standup [attendees: a@x.com, "
                 "b@x.com]\n"
                 "• [id:e2] 2026-12-12 00:00-00:00: (no title)\n"
                 "• [id:e3] 2026-12-11 16:00-17:15: Review\n"
                 "• [id:e4] ? ?-?: Someday");
    }

    void withoutSignInGoogleIsNotAsked_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("no settings record") << "no record";
        QTest::newRow("no access token") << "no token";
        QTest::newRow("expired without refresh token") << "no refresh";
        QTest::newRow("refresh refused") << "refused";
    }
    void withoutSignInGoogleIsNotAsked()
    {
        QFETCH(QString, situation);
        Calendar calendar;
        if (situation == "no record") {
            calendar.fixture.context()->remove(calendar.record);
            calendar.fixture.context()->save();
        } else if (situation == "no token") {
            calendar.record->setGoogleAccessToken(std::nullopt);
        } else {
            calendar.expire();
            calendar.record->setGoogleRefreshToken(situation == "no refresh" ? std::nullopt
                                                                             : std::optional<QString>("1//revoked"));
        }
        QCOMPARE(calendar.list(), "chat.tool.google.notAuthenticated");
        QCOMPARE(calendar.run("create_event"), "chat.tool.google.notAuthenticated");
        QCOMPARE(calendar.listings().size(), 0);
        if (situation == "refused")
            QCOMPARE(calendar.record->googleAccessToken(), "live"); // nothing stored
    }

    // An expired token is refreshed first; the new token, its expiry and a
    // rotated refresh token are kept, and the listing uses the new token.
    void expiredTokenIsRefreshedAndStored()
    {
        Calendar calendar;
        calendar.google.rotateRefreshTokens = true;
        calendar.expire();
        calendar.google.setEvents({timed("e1", "Standup", "2026-12-11T09:30:00+01:00", "2026-12-11T10:00:00+01:00")});
        QCOMPARE(calendar.list(), "calendar_events (today):\n• [id:e1] 2026-12-11 09:30-10:00: Standup");
        const QString fresh = calendar.google.lastIssuedAccessToken();
        QCOMPARE(calendar.listings().constLast().header("authorization"), "Bearer " + fresh.toUtf8());
        QCOMPARE(calendar.record->googleAccessToken(), fresh);
        QCOMPARE(calendar.record->googleRefreshToken(), calendar.google.lastIssuedRefreshToken());
        QVERIFY(calendar.record->googleRefreshToken() != QStringLiteral("1//refresh"));
        QCOMPARE(*calendar.record->googleTokenExpiry(),
                 Date::fromDateTime(calendar.fixture.workspace.now()).addingTimeInterval(3600));
        QVERIFY(!calendar.fixture.context()->hasChanges());
    }

    void failuresBecomeTheAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << 403 << QByteArray(R"({"error":{"code":403}})")
                                 << "Google API error: Google API error";
        QTest::newRow("server error") << 500 << QByteArray("{}") << "Google API error: Google API error";
        QTest::newRow("unreadable") << 200 << QByteArray(R"({"items":[{"summary":"no id"}]})")
                                    << "Google API error: The reply could not be read";
    }
    void failuresBecomeTheAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        Calendar calendar;
        calendar.google.failNext("GET", QString::fromLatin1(FakeGoogle::kEventsPath), HttpReply::json(status, body));
        QCOMPARE(calendar.list(), text);
    }

    void unknownToolIsNamed()
    {
        Calendar calendar;
        QCOMPARE(calendar.run("create_event"), "Unknown Google tool: create_event");
        QCOMPARE(calendar.listings().size(), 0);
    }

    // The model calls the tool through the real gateway: Google is read with a
    // refreshed token, which the store keeps; the next request carries the
    // events as tool results and the stored reply the changing tool's line.
    void endToEnd()
    {
        Calendar calendar;
        calendar.expire();
        calendar.google.setEvents({timed("e1", "Standup", "2026-12-11T09:30:00+01:00", "2026-12-11T10:00:00+01:00")});
        FakeAiProxy proxy;
        AnalyticsService analytics(calendar.fixture.preferences);
        GeminiService gemini(calendar.settings, analytics);
        GeminiChatGateway gateway(gemini);
        FakeEmailOpener email;
        ChatEngine engine(calendar.fixture.context(), &calendar.fixture.state,
                          {&gateway, &calendar.tool, &email, &analytics});
        engine.workspace().setClock([&calendar] { return calendar.fixture.workspace.now(); });
        Note *note = calendar.fixture.note("Monday", "- [ ] Buy milk");
        engine.setPanelNote(note);
        proxy.server().once("POST", FakeAiProxy::ChatPath,
                            reply("",
                                  {call("list_calendar_events", {{"start_date", "today"}}),
                                   call("create_task", {{"title", "Prepare standup"}})}));
        proxy.server().once("POST", FakeAiProxy::ChatPath, reply("You have a standup at 9:30."));
        QVERIFY(engine.send("What is on today?"));
        QVERIFY(TestWaits::until([&] { return !engine.isLoading(); }));

        QCOMPARE(proxy.chatRequests().size(), 2);
        const QString pass = "chat.tool.done calendar_events (2026-12-11):\n"
                             "• [id:e1] 2026-12-11 09:30-10:00: Standup chat.tool.taskCreated Prepare standup";
        const QJsonArray turns =
            QJsonDocument::fromJson(proxy.chatRequests().at(1).body).object().value("messages").toArray();
        QCOMPARE(turns.last().toObject().value("parts").toArray().first().toObject().value("text").toString(),
                 "Tool results:\n" + pass
                     + "\n\nContinue with the NEXT pending items. Do NOT repeat anything already completed.");
        QCOMPARE(engine.currentMessages().last()->content(), "You have a standup at 9:30.\n\n" + pass);
        QCOMPARE(note->content(), "- [ ] Buy milk\n- [ ] Prepare standup");
        QCOMPARE(calendar.record->googleAccessToken(), calendar.google.lastIssuedAccessToken());
        QCOMPARE(calendar.listings().size(), 1);
        QCOMPARE(calendar.lastQuery("timeMin"), utcMidnight(QDate(2026, 12, 11)));
    }
};

int main(int argc, char **argv)
{
    // Local midnights an hour away from UTC, as for most users.
    qputenv("TZ", "Europe/Madrid");
    tzset();
    QCoreApplication app(argc, argv);
    CalendarToolTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_calendar_tool.moc"
