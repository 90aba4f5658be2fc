#include "DashboardFixture.h"
#include "FakeAiProxy.h"
#include "RequestsEnded.h"
#include "ai/GeminiService.h"
#include "dashboard/DashboardSummary.h"
#include "dashboard/SummaryPrompt.h"
#include "dashboard/SummaryText.h"
#include "platform/ServiceSettings.h"
#include "platform/UuidText.h"
#include "shell/AnalyticsService.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

namespace {

// A dashboard's summary on a real store, talking to the gateway, which the
// test points at a fake proxy (or at nothing).
class SummaryFixture : public DashboardFixture
{
public:
    explicit SummaryFixture(bool withProxy = true)
        : proxy(withProxy ? std::make_unique<FakeAiProxy>() : nullptr), settings(preferences), analytics(preferences),
          gateway(settings, analytics), summary(&model, preferences, gateway)
    {
    }

    // Two notes: one changed an hour ago with an open task due today and a
    // done one; one changed ten days ago with a task due next week.
    void addTwoNotes()
    {
        recent =
            addNote(QStringLiteral("Plan"), QStringLiteral("- [ ] Call Ana @p(high) @due(2026-10-28)\n- [x] Book room"),
                    now.addDays(-20), now.addSecs(-3600));
        old = addNote(QStringLiteral("Old"), QStringLiteral("- [ ] Later @due(2026-11-02)"), now.addDays(-30),
                      now.addDays(-10));
    }

    void storeCache(const QString &text, const QDateTime &date, const QString &signature)
    {
        preferences.setValue(DashboardSummary::kTextKey, text);
        preferences.setDateValue(DashboardSummary::kDateKey, Date::fromDateTime(date));
        preferences.setValue(DashboardSummary::kSignatureKey, signature);
    }

    qsizetype requests() const { return proxy ? proxy->chatRequests().size() : 0; }
    bool finished()
    {
        return TestWaits::until([this] { return !summary.isLoading(); });
    }

    std::unique_ptr<FakeAiProxy> proxy;
    ServiceSettings settings;
    AnalyticsService analytics;
    GeminiService gateway;
    DashboardSummary summary;
    Note *recent = nullptr;
    Note *old = nullptr;
};

QString seconds(const QDateTime &dateTime)
{
    return SummaryPrompt::secondsText(Date::fromDateTime(dateTime).timeIntervalSince1970());
}

} // namespace

class DashboardSummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DashboardFixture::useMadridTime();
        cleanup();
    }
    void cleanup() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void promptAndSignatureOfASmallStore()
    {
        SummaryFixture fixture;
        fixture.addTwoNotes();
        fixture.proxy->answerChatJson({{"text", "  **Busy** week with <strong>Ana</strong>  "}});
        fixture.summary.generate();
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.requests(), 1);

        const QString expectedSignature = UuidText::format(fixture.recent->id()) + u':'
            + seconds(fixture.now.addSecs(-3600)) + QStringLiteral("#Call Ana|Plan|high|")
            + seconds(QDate(2026, 10, 28).startOfDay()) + QStringLiteral("|Later|Old|none|")
            + seconds(QDate(2026, 11, 2).startOfDay());
        QCOMPARE(SummaryPrompt::signature(fixture.model.figures()), expectedSignature);

        const QString expectedPrompt = QStringLiteral(
            "Respond in the same language as the user's locale, concisely and friendly.\n\nGenerate a brief, "
            "friendly summary (2-3 sentences max) about the user's recent work:\n\n- Notes worked on this week: "
            "1\n- Recent note titles:\n- Plan\n\n- Total tasks: 3\n- Completed tasks: 1\n- Pending tasks: 2\n- "
            "Overdue tasks: 0\n- Tasks due today: 1\n- Tasks due tomorrow: 0\n\nImportant task context, "
            "especially things the user may need to do today or tomorrow:\n- Call Ana [Plan] | high priority | "
            "due today\n\nFocus on:\n1. What topics they've been working on (based on note titles)\n2. Their task "
            "completion progress\n3. Mention overdue, due-today, or due-tomorrow tasks if there are any, "
            "especially high priority items.\n\nKeep it encouraging and brief. No bullet points, just flowing "
            "text.\nDo not use Markdown formatting. If emphasis is absolutely necessary, use only HTML bold tags: "
            "<b>text</b>. Do not use **bold**, headings, lists, code ticks, links, underscores, or any other "
            "Markdown characters.");
        const QJsonObject body = fixture.proxy->lastChatBody();
        QCOMPARE(body.value("action").toString(), QStringLiteral("generateText"));
        QCOMPARE(body.value("prompt").toString(), expectedPrompt);
        QVERIFY(!body.contains("context"));

        QCOMPARE(fixture.summary.text(), QStringLiteral("<b>Busy</b> week with <b>Ana</b>"));
        QCOMPARE(fixture.preferences.stringValue(DashboardSummary::kTextKey), fixture.summary.text());
        QCOMPARE(fixture.preferences.stringValue(DashboardSummary::kSignatureKey), expectedSignature);
        QCOMPARE(fixture.preferences.dateValue(DashboardSummary::kDateKey), Date::fromDateTime(fixture.now));
    }

    void aValidCacheSendsNothing()
    {
        SummaryFixture fixture;
        fixture.addTwoNotes();
        fixture.storeCache(QStringLiteral("Stored **summary**"), fixture.now.addSecs(-7200),
                           SummaryPrompt::signature(fixture.figures()));
        fixture.summary.appear();
        QVERIFY(requestsEnded(fixture.gateway));
        QCOMPARE(fixture.requests(), 0);
        QVERIFY(!fixture.summary.isLoading());
        QCOMPARE(fixture.summary.text(), QStringLiteral("Stored <b>summary</b>"));
        QVERIFY(fixture.summary.showsFooter());
        QCOMPARE(fixture.summary.updatedText(), QStringLiteral("Updated 2 hours ago"));
    }

    void aStaleCacheAsksOnce_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("sameSignature");
        QTest::newRow("yesterday's") << 1 << true;
        QTest::newRow("today's, other notes") << 0 << false;
    }
    void aStaleCacheAsksOnce()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, sameSignature);
        SummaryFixture fixture;
        fixture.addTwoNotes();
        fixture.proxy->answerChat(
            HttpReply::json(200, R"({"text":"Fresh"})").withDelay(std::chrono::milliseconds(150)));
        const QString signature = SummaryPrompt::signature(fixture.figures());
        fixture.storeCache(QStringLiteral("Old summary"), fixture.now.addDays(-daysAgo).addSecs(-60),
                           sameSignature ? signature : signature + u'x');
        fixture.summary.appear();
        // The old summary stays on screen while the new one is made.
        QVERIFY(fixture.summary.isLoading());
        QCOMPARE(fixture.summary.text(), QStringLiteral("Old summary"));
        // Showing the dashboard again meanwhile starts nothing more.
        fixture.summary.appear();
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.requests(), 1);
        QCOMPARE(fixture.summary.text(), QStringLiteral("Fresh"));
    }

    void refreshingTwiceSendsOneRequest()
    {
        SummaryFixture fixture;
        fixture.addTwoNotes();
        fixture.proxy->answerChat(HttpReply::json(200, R"({"text":"One"})").withDelay(std::chrono::milliseconds(150)));
        fixture.summary.generate();
        fixture.summary.generate();
        QVERIFY(fixture.finished());
        QVERIFY(requestsEnded(fixture.gateway));
        QCOMPARE(fixture.requests(), 1);
    }

    // Notes changed while the request runs are not in the summary: the
    // signature stored is the one of the prompt, so the next check asks again.
    void aChangeDuringTheRequestIsNotTakenAsSummarised()
    {
        SummaryFixture fixture;
        fixture.addTwoNotes();
        fixture.proxy->answerChat(HttpReply::json(200, R"({"text":"Done"})").withDelay(std::chrono::milliseconds(150)));
        const QString before = SummaryPrompt::signature(fixture.figures());
        fixture.summary.appear();
        QVERIFY(fixture.summary.isLoading());
        fixture.recent->setContent(QStringLiteral("- [x] Call Ana @p(high) @due(2026-10-28)\n- [x] Book room"));
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.preferences.stringValue(DashboardSummary::kSignatureKey), before);
        fixture.model.refresh();
        QVERIFY(!fixture.summary.isCacheValid());
        fixture.summary.appear();
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.requests(), 2);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text"); // %1: the settings file
        QTest::newRow("error, English") << true << "en_US"
                                        << "Could not generate summary.";
        QTest::newRow("error, Spanish") << true << "es_MX"
                                        << "No se pudo generar el resumen.";
        QTest::newRow("refused, English") << true << "en_US"
                                          << "Could not generate summary.";
        // What trying again cannot mend is said as the assistant says it, with where the setting is: no service
        // set up, a refused key, an address not found. Never the service's own words.
        QTest::newRow("not configured, English")
            << false << "en_GB"
            << "No AI service is set up. Set its address and key as services/AI_PROXY_URL and services/AI_PROXY_KEY "
               "in %1, or with the environment variables QUILLET_AI_PROXY_URL and QUILLET_AI_PROXY_KEY, which win "
               "over the file.";
        QTest::newRow("not configured, Spanish")
            << false << "es_ES"
            << QStringLiteral("No hay ningún servicio de IA configurado. Define su dirección y su clave como "
                              "services/AI_PROXY_URL y services/AI_PROXY_KEY en %1, o con las variables de entorno "
                              "QUILLET_AI_PROXY_URL y QUILLET_AI_PROXY_KEY, que tienen prioridad sobre el archivo.");
        QTest::newRow("key refused, English")
            << true << "en_US"
            << "The AI service refused its key. The key is set by the environment variable QUILLET_AI_PROXY_KEY.";
        QTest::newRow("key refused, Spanish")
            << true << "es_ES"
            << QStringLiteral("El servicio de IA rechazó su clave. La clave se define con la variable de entorno "
                              "QUILLET_AI_PROXY_KEY.");
        QTest::newRow("address not found, English") << true << "en_US"
                                                    << "The AI service's address was not found. The address is set "
                                                       "by the environment variable QUILLET_AI_PROXY_URL.";
    }
    void failures()
    {
        QFETCH(bool, configured);
        QFETCH(QString, language);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(language));
        SummaryFixture fixture(configured);
        fixture.addTwoNotes();
        const bool refused = QByteArray(QTest::currentDataTag()).startsWith("refused");
        const QByteArray tag(QTest::currentDataTag());
        if (refused)
            fixture.proxy->refuseConnections();
        else if (tag.startsWith("key refused"))
            fixture.proxy->answerChat(HttpReply::json(401, R"({"error":"Invalid API key"})"));
        else if (tag.startsWith("address not found"))
            fixture.proxy->answerChat(HttpReply::text(404, "Not Found"));
        else if (configured)
            fixture.proxy->answerChat(HttpReply::json(500, R"({"error":"down"})"));
        fixture.summary.appear();
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.requests(), configured && !refused ? 1 : 0);
        QCOMPARE(fixture.summary.text(),
                 QString(text).replace(QStringLiteral("%1"), QDir::toNativeSeparators(fixture.settings.fileName())));
        QVERIFY(!fixture.summary.showsFooter());
        QVERIFY(!fixture.preferences.contains(DashboardSummary::kTextKey));
        QVERIFY(!fixture.preferences.contains(DashboardSummary::kDateKey));
        QVERIFY(!fixture.preferences.contains(DashboardSummary::kSignatureKey));
    }

    void aFailureLeavesAShownSummary()
    {
        SummaryFixture fixture;
        fixture.addTwoNotes();
        fixture.storeCache(QStringLiteral("Kept"), fixture.now.addDays(-1), QString());
        fixture.proxy->answerChat(HttpReply::json(500, R"({"error":"down"})"));
        fixture.summary.appear();
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.summary.text(), QStringLiteral("Kept"));
        QCOMPARE(fixture.preferences.stringValue(DashboardSummary::kSignatureKey), QString());
    }

    void noNotesWelcome_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("spanish");
        QTest::newRow("English") << "en_US" << false;
        QTest::newRow("Spanish") << "es_MX" << true;
        QTest::newRow("no language") << "C" << false;
    }
    void noNotesWelcome()
    {
        QFETCH(QString, language);
        QFETCH(bool, spanish);
        QLocale::setDefault(QLocale(language));
        SummaryFixture fixture;
        fixture.summary.appear();
        QVERIFY(requestsEnded(fixture.gateway));
        QCOMPARE(fixture.requests(), 0);
        QCOMPARE(fixture.summary.text(), DashboardSummary::welcomeText(spanish));
        QVERIFY(fixture.summary.text().startsWith(spanish ? QStringLiteral("¡Bienvenido a Quillet!")
                                                          : QStringLiteral("Welcome to Quillet!")));
        QVERIFY(!fixture.summary.showsFooter());
        // Shown, never stored as the day's summary.
        QVERIFY(!fixture.preferences.contains(DashboardSummary::kTextKey));
        QVERIFY(!fixture.preferences.contains(DashboardSummary::kDateKey));
        QVERIFY(!fixture.preferences.contains(DashboardSummary::kSignatureKey));
    }

    // The card follows the library at once between empty and not: the welcome goes when notes come (an import,
    // a restore) and a summary is made for them; it comes back when every note is deleted, over any summary.
    void theWelcomeFollowsTheLibrary_data()
    {
        QTest::addColumn<bool>("replies");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown"); // once notes came
        QTest::newRow("a summary is made") << true << "en_US"
                                           << "Fresh";
        QTest::newRow("no summary can be made") << false << "en_US"
                                                << "Could not generate summary.";
        QTest::newRow("no summary can be made, Spanish") << false << "es_ES"
                                                         << "No se pudo generar el resumen.";
    }
    void theWelcomeFollowsTheLibrary()
    {
        QFETCH(bool, replies);
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(language));
        const bool spanish = language.startsWith(QLatin1String("es"));
        SummaryFixture fixture;
        fixture.proxy->answerChat(replies ? HttpReply::json(200, R"({"text":"Fresh"})")
                                          : HttpReply::json(500, R"({"error":"down"})"));
        fixture.summary.appear();
        QCOMPARE(fixture.summary.text(), DashboardSummary::welcomeText(spanish));

        fixture.addTwoNotes(); // the library changes while Home shows
        QVERIFY(TestWaits::until([&] { return fixture.requests() == 1 && !fixture.summary.isLoading(); }));
        QCOMPARE(fixture.summary.text(), shown);
        QCOMPARE(fixture.summary.showsFooter(), replies);
        QCOMPARE(fixture.summary.updatedText().isEmpty(), !replies);
        QCOMPARE(fixture.preferences.contains(DashboardSummary::kTextKey), replies);

        // Delete all: the welcome again, with no footer and no request.
        fixture.store.context()->remove(QList<Record *>{fixture.recent, fixture.old});
        QVERIFY(TestWaits::until([&] { return fixture.summary.text() == DashboardSummary::welcomeText(spanish); }));
        QVERIFY(!fixture.summary.showsFooter());
        QVERIFY(requestsEnded(fixture.gateway));
        QCOMPARE(fixture.requests(), 1);
        // Shown again, the empty library keeps the welcome.
        fixture.summary.appear();
        QCOMPARE(fixture.summary.text(), DashboardSummary::welcomeText(spanish));
    }

    // Every note deleted, then a note (or an import) while the AI service fails: the summary of the deleted notes
    // never comes back, on the card or after a restart; nor does one that was on its way when they went, or one
    // stored while Home was not on screen.
    void aSummaryOfDeletedNotesNeverComesBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("when"); // how the summary of the deleted notes came
        QTest::newRow("shown, English") << "en_US"
                                        << "shown";
        QTest::newRow("shown, Spanish") << "es_ES"
                                        << "shown";
        QTest::newRow("stored, Home not shown") << "en_US"
                                                << "stored";
        QTest::newRow("on its way") << "en_US"
                                    << "on its way";
    }
    void aSummaryOfDeletedNotesNeverComesBack()
    {
        QFETCH(QString, language);
        QFETCH(QString, when);
        QLocale::setDefault(QLocale(language));
        const QString failure = DashboardSummary::failureText(language.startsWith(QLatin1String("es")));
        SummaryFixture fixture;
        fixture.addTwoNotes();
        if (when == u"shown") {
            fixture.proxy->answerChatJson({{"text", "Of the deleted notes"}});
            fixture.summary.appear();
            QVERIFY(fixture.finished());
            QCOMPARE(fixture.summary.text(), QStringLiteral("Of the deleted notes"));
        } else if (when == u"stored") {
            fixture.storeCache(QStringLiteral("Of the deleted notes"), fixture.now.addSecs(-60),
                               SummaryPrompt::signature(fixture.figures()));
        } else {
            fixture.proxy->server().once("POST", QString::fromLatin1(FakeAiProxy::ChatPath),
                                         HttpReply::json(200, R"({"text":"Of the deleted notes"})").held());
            fixture.summary.appear();
            QVERIFY(fixture.proxy->waitForRequests(1));
        }
        fixture.proxy->answerChat(HttpReply::json(500, R"({"error":"down"})"));

        fixture.store.context()->remove(QList<Record *>{fixture.recent, fixture.old});
        QCOMPARE(fixture.figures().noteCount, 0);
        fixture.addNote(QStringLiteral("After"));
        if (when == u"on its way")
            fixture.proxy->server().releaseHeld();
        if (when == u"stored")
            fixture.summary.appear();
        const qsizetype asked = when == u"stored" ? 1 : 2;
        QVERIFY(TestWaits::until([&] { return fixture.requests() == asked && !fixture.summary.isLoading(); }));
        QCOMPARE(fixture.summary.text(), failure);
        QVERIFY(!fixture.summary.showsFooter());
        QVERIFY(!fixture.preferences.contains(DashboardSummary::kTextKey));

        // After a restart: the same preferences, a new summary.
        DashboardSummary restarted(&fixture.model, fixture.preferences, fixture.gateway);
        restarted.appear();
        QVERIFY(TestWaits::until([&] { return fixture.requests() == asked + 1 && !restarted.isLoading(); }));
        QCOMPARE(restarted.text(), failure);
        QVERIFY(!restarted.showsFooter());
    }

    // An answer that trickles in without end is given up at the gateway's deadline: Home stops saying
    // "Generating summary..." and says that no summary could be made.
    void aTricklingAnswerEndsTheLoading()
    {
        SummaryFixture fixture;
        fixture.addTwoNotes();
        fixture.gateway.setAnswerDeadline(std::chrono::milliseconds(300));
        fixture.proxy->answerChat(HttpReply::endless(200, "{", std::chrono::milliseconds(20)));
        fixture.summary.appear();
        QVERIFY(fixture.summary.isLoading());
        QCOMPARE(DashboardSummary::loadingText(), QStringLiteral("Generating summary..."));
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.summary.text(), DashboardSummary::failureText(false));
        QTRY_COMPARE(fixture.proxy->server().openConnections(), 0);
    }

    // A welcome stored as the summary by an older version is as if none were stored: beside notes, the card
    // says when no summary can be made, with no "Updated" footer.
    void aStoredWelcomeIsNoSummary_data()
    {
        QTest::addColumn<bool>("spanish");
        QTest::newRow("English welcome") << false;
        QTest::newRow("Spanish welcome") << true;
    }
    void aStoredWelcomeIsNoSummary()
    {
        QFETCH(bool, spanish);
        SummaryFixture fixture;
        fixture.addTwoNotes();
        fixture.storeCache(DashboardSummary::welcomeText(spanish), fixture.now.addSecs(-60),
                           SummaryPrompt::signature(fixture.figures()));
        fixture.proxy->answerChat(HttpReply::json(500, R"({"error":"down"})"));
        fixture.summary.appear();
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.requests(), 1);
        QCOMPARE(fixture.summary.text(), DashboardSummary::failureText(false));
        QVERIFY(!fixture.summary.showsFooter());
    }

    // A reply of any size is kept, stored and shown only as far as the card shows it: the work of showing
    // Home stays that of a normal summary, whether the reply has just come or was stored before.
    void aHugeReplyIsKeptAsFarAsTheCardShows_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("reply") << false;
        QTest::newRow("stored before") << true;
    }
    void aHugeReplyIsKeptAsFarAsTheCardShows()
    {
        QFETCH(bool, stored);
        const QString huge = QStringLiteral("Busy **week** with notes and tasks. ").repeated(36000); // about 1.3 MB
        SummaryFixture fixture;
        fixture.addTwoNotes();
        if (stored)
            fixture.storeCache(huge, fixture.now.addSecs(-60), SummaryPrompt::signature(fixture.figures()));
        else
            fixture.proxy->answerChatJson({{"text", huge}});
        fixture.summary.appear();
        QVERIFY(fixture.finished());
        QCOMPARE(fixture.requests(), stored ? 0 : 1);
        const QString text = fixture.summary.text();
        QVERIFY(text.startsWith(QStringLiteral("Busy <b>week</b> with notes and tasks. Busy <b>week</b>")));
        QVERIFY(text.endsWith(QChar(0x2026)));
        qsizetype words = 0;
        for (const SummaryText::Run &run : SummaryText::runs(text))
            words += run.text.size();
        QVERIFY2(words <= SummaryText::kShownLength, qPrintable(QString::number(words)));
        // What is stored is what is shown, a summary stored before as well.
        QCOMPARE(fixture.preferences.stringValue(DashboardSummary::kTextKey), text);
    }

    void sanitizing_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("clean");
        QTest::newRow("bold stars") << "A **great** day"
                                    << "A <b>great</b> day";
        QTest::newRow("bold underscores") << "A __great__ day"
                                          << "A <b>great</b> day";
        QTest::newRow("strong") << "<strong>Yes</strong> indeed"
                                << "<b>Yes</b> indeed";
        QTest::newRow("heading") << "## Summary\nText"
                                 << "Summary\nText";
        QTest::newRow("bullets") << "- one\n* two\n+ three"
                                 << "one\ntwo\nthree";
        QTest::newRow("link") << "See [the note](https://x.test/a)"
                              << "See the note";
        QTest::newRow("code") << "Run `make` now"
                              << "Run make now";
        QTest::newRow("italic element") << "<i>soft</i> words"
                                        << "soft words";
        QTest::newRow("hash in a word") << "C# and F#"
                                        << "C and F";
        QTest::newRow("image") << "Look <img src=\"https://x.test/p.png\" onerror=\"alert(1)\"> here"
                               << "Look  here";
        QTest::newRow("anchor") << "Open <a href=\"javascript:alert(1)\">this</a>"
                                << "Open this";
        QTest::newRow("script") << "<script>alert(1)</script>Hi"
                                << "alert(1)Hi";
        QTest::newRow("break is not bold") << "a<br>b"
                                           << "ab";
        QTest::newRow("trimmed") << "  \n text \n "
                                 << "text";
        QTest::newRow("heading after wide spaces")
            << QStringLiteral("Intro\n\u3000## Summary\u00A0\nText") << QStringLiteral("Intro\nSummary\u00A0\nText");
        QTest::newRow("bullet after a no-break space") << QStringLiteral("\u00A0-\u2003one\n\u2002* two") << "one\ntwo";
        QTest::newRow("list marks one over another") << "- - milk"
                                                     << "milk";
        QTest::newRow("a rule of stars") << "* * *"
                                         << "*";
        QTest::newRow("a mark joined by a mark taken out") << "*`*one"
                                                           << "one";
        QTest::newRow("a list mark under a tag") << "<i>- one</i>"
                                                 << "one";
        QTest::newRow("lines apart by a line separator")
            << QStringLiteral("intro\u2028## Summary\r- one") << QStringLiteral("intro\u2028Summary\rone");
    }
    void sanitizing()
    {
        QFETCH(QString, reply);
        QFETCH(QString, clean);
        QCOMPARE(SummaryText::sanitize(reply), clean);
        QCOMPARE(SummaryText::sanitize(clean), clean);
    }

    // Cleaning a clean text, and cutting a cut one, changes nothing: over many replies made of the marks, tags
    // and spaces the cleaning works on, short and long (cut), the second pass gives what the first gave.
    void cleaningTwiceChangesNothing()
    {
        const QStringList pieces{"*",
                                 "-",
                                 "+",
                                 "#",
                                 "_",
                                 "`",
                                 "[",
                                 "]",
                                 "(",
                                 ")",
                                 "<",
                                 ">",
                                 "/",
                                 "b",
                                 "strong",
                                 "i",
                                 "a",
                                 "word",
                                 " ",
                                 " ",
                                 "\n",
                                 QStringLiteral("\u00A0"),
                                 QStringLiteral("\u2028"),
                                 "**",
                                 "__",
                                 "<b>",
                                 "</b>",
                                 "<strong>",
                                 "</strong>",
                                 "<i>",
                                 "<b ",
                                 "- ",
                                 "* ",
                                 "## ",
                                 "[x](y)",
                                 QStringLiteral("\U0001F600"),
                                 "\t"};
        QRandomGenerator random(20261028);
        for (int i = 0; i < 20000; ++i) {
            // Mostly short replies; one in ten long enough to be cut.
            const int count = i % 10 == 0 ? int(random.bounded(800, 4000)) : int(random.bounded(0, 24));
            QString reply;
            for (int piece = 0; piece < count; ++piece)
                reply += pieces.at(int(random.bounded(qsizetype(pieces.size()))));
            const QString clean = SummaryText::sanitize(reply);
            QVERIFY2(SummaryText::sanitize(clean) == clean, qPrintable(reply.left(400).toUtf8().toPercentEncoding()));
            const QString shown = SummaryText::shownForm(reply);
            QVERIFY2(SummaryText::shownForm(shown) == shown, qPrintable(reply.left(400).toUtf8().toPercentEncoding()));
        }
    }

    // Cut to what the card shows, at a space, ended with "…", a bold run closed; shorter texts as they are.
    void shownForm_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("begins"); // the shown form's beginning; all of it when it is not cut
        QTest::addColumn<bool>("cut");
        const qsizetype most = SummaryText::kShownLength;
        QTest::newRow("short") << "A **good** week."
                               << "A <b>good</b> week." << false;
        QTest::newRow("as long as shown") << QString(most, u'a') << QString(most, u'a') << false;
        QTest::newRow("one more than shown") << QString(most + 1, u'a') << QString(most - 1, u'a') << true;
        QTest::newRow("words") << QStringLiteral("twelve chars ").repeated(200) << "twelve chars twelve" << true;
        QTest::newRow("one huge word") << QString(1300000, u'x') << QString(most - 1, u'x') << true;
        QTest::newRow("bold throughout") << QStringLiteral("**bold words** ").repeated(20000) << "<b>bold words</b> "
                                         << true;
        QTest::newRow("marks only") << QStringLiteral("## ").repeated(400000) << QString() << true;
        // Bold words one after another take more room in tags than in words: read back, all of it is read.
        QTest::newRow("one-letter bold words")
            << QStringLiteral("**a**").repeated(960) << QStringLiteral("<b>a</b>").repeated(960) << false;
        QTest::newRow("emoji at the edge")
            << QString(most - 2, u'a') + QStringLiteral("😀😀 tail") << QString(most - 2, u'a') << true;
    }
    void shownForm()
    {
        QFETCH(QString, reply);
        QFETCH(QString, begins);
        QFETCH(bool, cut);
        const QString shown = SummaryText::shownForm(reply);
        QVERIFY2(shown.startsWith(begins), qPrintable(shown.left(80)));
        QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
        if (!cut)
            QCOMPARE(shown, begins);
        qsizetype words = 0;
        for (const SummaryText::Run &run : SummaryText::runs(shown)) {
            words += run.text.size();
            QVERIFY(!run.text.back().isHighSurrogate());
        }
        QVERIFY(!shown.contains(QStringLiteral(" \u2026")));
        QVERIFY2(words <= SummaryText::kShownLength, qPrintable(QString::number(words)));
        // Read back from the store, it stays as it is.
        QCOMPARE(SummaryText::shownForm(shown), shown);
    }

    void boldRuns()
    {
        const QList<SummaryText::Run> runs = SummaryText::runs(QStringLiteral("a <b>b</b> c <b>d"));
        QCOMPARE(runs.size(), 4);
        QCOMPARE(runs.at(0).text, QStringLiteral("a "));
        QVERIFY(!runs.at(0).bold);
        QCOMPARE(runs.at(1).text, QStringLiteral("b"));
        QVERIFY(runs.at(1).bold);
        QCOMPARE(runs.at(2).text, QStringLiteral(" c "));
        QVERIFY(!runs.at(2).bold);
        QCOMPARE(runs.at(3).text, QStringLiteral("d"));
        QVERIFY(runs.at(3).bold);
    }

    void taskContextHoldsTenTasks()
    {
        DashboardFixture fixture;
        QString content;
        for (int i = 0; i < 11; ++i)
            content += QStringLiteral("- [ ] late %1 @due(2026-10-0%2)\n").arg(i).arg(1 + i % 9);
        fixture.addNote(QStringLiteral("N"), content);
        const QString context = SummaryPrompt::taskContext(fixture.figures(), false);
        QCOMPARE(context.count(u'\n'), 9);
        QVERIFY(context.startsWith(QStringLiteral("- late 0 [N] | no priority | overdue")));
    }

    void taskContextWithoutUrgentTasks_data()
    {
        QTest::addColumn<bool>("spanish");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << false << "There are no overdue tasks, tasks due today, or tasks due tomorrow.";
        QTest::newRow("Spanish") << true << "No hay tareas vencidas, tareas para hoy ni tareas para mañana.";
    }
    void taskContextWithoutUrgentTasks()
    {
        QFETCH(bool, spanish);
        QFETCH(QString, text);
        DashboardFixture fixture;
        fixture.addNote(QStringLiteral("N"), QStringLiteral("- [ ] in three days @due(2026-10-31)"));
        const DashboardFigures &figures = fixture.figures();
        QCOMPARE(SummaryPrompt::taskContext(figures, spanish), text);
        QVERIFY(SummaryPrompt::prompt(figures, spanish).contains(QStringLiteral("- Pending tasks: 1")));
        QVERIFY(SummaryPrompt::signature(figures).contains(QStringLiteral("in three days|N|none|")));
    }

    void secondsText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1700000000.0 << "1700000000.0";
        QTest::newRow("fraction") << 1700000000.25 << "1700000000.25";
        QTest::newRow("zero") << 0.0 << "0.0";
    }
    void secondsText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(SummaryPrompt::secondsText(seconds), text);
    }
};

QTEST_MAIN(DashboardSummaryTest)
#include "tst_dashboard_summary.moc"
