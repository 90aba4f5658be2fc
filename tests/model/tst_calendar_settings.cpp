#include "TestStore.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

Date madrid(int hour, int minute, int second = 0)
{
    return Date::fromDateTime(QDateTime(QDate(2025, 3, 7), QTime(hour, minute, second), QTimeZone("Europe/Madrid")));
}

// A meeting on 7 March 2025 from 09:00 to 10:00, Madrid time.
std::unique_ptr<CalendarEvent> meeting(const std::optional<QString> &description = std::nullopt,
                                       const std::optional<QString> &link = std::nullopt)
{
    return std::make_unique<CalendarEvent>("evt-1", "Planning", description, madrid(9, 0), madrid(10, 0), std::nullopt,
                                           link);
}

QStringList lines(const QString &text)
{
    return text.split(u'\n');
}

} // namespace

class TestCalendarSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        qputenv("TZ", "Europe/Madrid");
        useLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    }
    void cleanup()
    {
        useLocale(QLocale(QLocale::Spanish, QLocale::Spain));
        PreferredLanguages::setOverride(std::nullopt);
    }

    // Calendar events

    void isOngoingIncludesBothEnds_data()
    {
        QTest::addColumn<Date>("now");
        QTest::addColumn<bool>("ongoing");
        QTest::newRow("one second before") << madrid(8, 59, 59) << false;
        QTest::newRow("at the start") << madrid(9, 0) << true;
        QTest::newRow("halfway") << madrid(9, 30) << true;
        QTest::newRow("at the end") << madrid(10, 0) << true;
        QTest::newRow("one second after") << madrid(10, 0, 1) << false;
    }
    void isOngoingIncludesBothEnds()
    {
        QFETCH(Date, now);
        QFETCH(bool, ongoing);
        QCOMPARE(meeting()->isOngoing(now), ongoing);
    }

    void isOngoingDefaultsToNow()
    {
        const Date now = Date::now();
        CalendarEvent event("e", "Now", std::nullopt, now.addingTimeInterval(-60), now.addingTimeInterval(60),
                            std::nullopt, std::nullopt);
        QVERIFY(event.isOngoing());
        event.setEndDate(now.addingTimeInterval(-1));
        QVERIFY(!event.isOngoing());
    }

    void attendeeListReadsStoredBytes_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("stored");
        QTest::addColumn<QList<CalendarAttendee>>("expected");
        using List = QList<CalendarAttendee>;
        QTest::newRow("absent") << std::optional<QByteArray>() << List{};
        QTest::newRow("participants") << std::optional<QByteArray>(
            R"([{"displayName":"Ana","email":"ana@x.es"},{"email":"bob@x.es"}])")
                                      << List{{"Ana", "ana@x.es"}, {std::nullopt, "bob@x.es"}};
        QTest::newRow("null name") << std::optional<QByteArray>(R"([{"displayName":null,"email":"a@x.es","extra":1}])")
                                   << List{{std::nullopt, "a@x.es"}};
        QTest::newRow("e-mail texts") << std::optional<QByteArray>(R"(["a@x.es","b@x.es"])")
                                      << List{{std::nullopt, "a@x.es"}, {std::nullopt, "b@x.es"}};
        QTest::newRow("empty array") << std::optional<QByteArray>("[]") << List{};
        QTest::newRow("not JSON") << std::optional<QByteArray>("\x01\x02 not json") << List{};
        QTest::newRow("missing e-mail") << std::optional<QByteArray>(R"([{"displayName":"Ana"}])") << List{};
        QTest::newRow("mixed array") << std::optional<QByteArray>(R"([{"email":"a@x.es"},"b@x.es"])") << List{};
        QTest::newRow("numeric e-mail") << std::optional<QByteArray>(R"([{"email":42}])") << List{};
        QTest::newRow("object, not array") << std::optional<QByteArray>(R"({"email":"a@x.es"})") << List{};
    }
    void attendeeListReadsStoredBytes()
    {
        QFETCH(std::optional<QByteArray>, stored);
        QFETCH(QList<CalendarAttendee>, expected);
        auto event = meeting();
        event->setAttendees(stored);
        QVERIFY(event->attendeeList() == expected);
    }

    void setAttendeesStoresJson()
    {
        auto event = meeting();
        QSignalSpy changed(event.get(), &CalendarEvent::attendeesChanged);
        event->setAttendees(QList<CalendarAttendee>{{"Ana", "ana@x.es"}, {std::nullopt, "bob@x.es"}});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(event->attendees(),
                 std::optional<QByteArray>(R"([{"displayName":"Ana","email":"ana@x.es"},{"email":"bob@x.es"}])"));
        QCOMPARE(event->attendeeList().size(), 2);

        event->setAttendees(QList<CalendarAttendee>{});
        QCOMPARE(event->attendees(), std::optional<QByteArray>("[]"));
        QVERIFY(event->attendeeList().isEmpty());
    }

    void hasMeetingLink_data()
    {
        QTest::addColumn<std::optional<QString>>("link");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>("") << false;
        QTest::newRow("spaces") << std::optional<QString>("   ") << true;
        QTest::newRow("address") << std::optional<QString>("https://meet.example.com/abc") << true;
    }
    void hasMeetingLink()
    {
        QFETCH(std::optional<QString>, link);
        QFETCH(bool, expected);
        QCOMPARE(meeting(std::nullopt, link)->hasMeetingLink(), expected);
    }

    void timeRangeText()
    {
        QCOMPARE(meeting()->timeRangeText(), QStringLiteral("9:00 - 10:00"));
        useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString start =
            DateTimeFormat::withStyles(madrid(9, 0), DateTimeFormat::Style::None, DateTimeFormat::Style::Short);
        QVERIFY2(start.startsWith(u"9:00") && start.endsWith(u"AM"), qPrintable(start));
        const QString end =
            DateTimeFormat::withStyles(madrid(10, 0), DateTimeFormat::Style::None, DateTimeFormat::Style::Short);
        QCOMPARE(meeting()->timeRangeText(), start + " - " + end);
    }

    void noteContentOfABareEvent()
    {
        const QStringList expected = {
            "**Fecha:** 7 de marzo de 2025", "**Horario:** 9:00 - 10:00", "", "---", "", "## Notas", "", "- [ ] ",
        };
        QCOMPARE(lines(meeting()->noteContent()), expected);
    }

    void noteContentInEnglish()
    {
        useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        const QStringList content = lines(meeting()->noteContent());
        QCOMPARE(content.size(), 8);
        QCOMPARE(content.at(0), QStringLiteral("**Date:** March 7, 2025"));
        QCOMPARE(content.at(1), "**Time:** " + meeting()->timeRangeText());
        QCOMPARE(content.at(5), QStringLiteral("## Notes"));
    }

    void noteContentWithEverything()
    {
        auto event =
            meeting(QStringLiteral("\n  Agenda:\n1. Budget  \n"), QStringLiteral("  https://meet.example.com/abc \n"));
        event->setAttendees(QList<CalendarAttendee>{
            {"  Ana García ", "ana@example.com"},
            {"BOB@EXAMPLE.COM", "bob@example.com"},
            {std::nullopt, "carl@example.com"},
            {"   ", "dee@example.com"},
            {"Eve", " eve@example.com"},
        });
        const QString expected =
            QStringLiteral("**Fecha:** 7 de marzo de 2025\n"
                           "**Horario:** 9:00 - 10:00\n"
                           "\n"
                           "**Participantes:**\n"
                           "- Ana García \u2014 ana@example.com\n"
                           "- bob@example.com\n"
                           "- carl@example.com\n"
                           "- dee@example.com\n"
                           "- Eve \u2014  eve@example.com\n"
                           "\n"
                           "**Enlace de la reunión:** [https://meet.example.com/abc](https://meet.example.com/abc)\n"
                           "\n"
                           "**Descripción:**\n"
                           "Agenda: 1. Budget\n"
                           "\n"
                           "---\n"
                           "\n"
                           "## Notas\n"
                           "\n"
                           "- [ ] ");
        QCOMPARE(event->noteContent(), expected);
    }

    // A name or address holding a line break stays on its participant's one line.
    void participantsStayOnOneLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("line");
        const QString dash = QStringLiteral(" \u2014 ");
        QTest::newRow("line feed") << "n\nrest"
                                   << "n@example.com"
                                   << "- n rest" + dash + "n@example.com";
        QTest::newRow("carriage return and line feed")
            << "Ana\r\nGarc\u00eda"
            << "ana@example.com" << QStringLiteral("- Ana Garc\u00eda") + dash + "ana@example.com";
        QTest::newRow("line and paragraph separators") << QStringLiteral("A\u2028B\u2029C") << "abc@example.com"
                                                       << "- A B C" + dash + "abc@example.com";
        QTest::newRow("vertical tab, form feed, next line")
            << QStringLiteral("A\u000BB\u000CC\u0085D") << "d@example.com"
            << "- A B C D" + dash + "d@example.com";
        QTest::newRow("break at the end") << "Bo\n"
                                          << "bo@example.com"
                                          << "- Bo" + dash + "bo@example.com";
        QTest::newRow("only breaks") << "\n\r\n"
                                     << "x@example.com"
                                     << "- x@example.com";
        QTest::newRow("a break in the address") << "Eve"
                                                << "eve@\nexample.com"
                                                << "- Eve" + dash + "eve@ example.com";
    }
    void participantsStayOnOneLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, line);
        auto event = meeting();
        event->setAttendees(QList<CalendarAttendee>{{name, email}, {std::nullopt, "last@example.com"}});
        const QStringList content = lines(event->noteContent());
        const qsizetype heading = content.indexOf(QStringLiteral("**Participantes:**"));
        QVERIFY(heading > 0);
        QCOMPARE(content.mid(heading + 1, 3), (QStringList{line, "- last@example.com", ""}));
    }

    void noteContentSkipsBlankParts()
    {
        auto event = meeting(QStringLiteral(" \n\t "), QStringLiteral("   "));
        event->setAttendees(std::optional<QByteArray>("not json"));
        QVERIFY(event->hasMeetingLink());
        QCOMPARE(lines(event->noteContent()).size(), 8);
    }

    void deletingAnEventKeepsItsNote()
    {
        TestStore store;
        auto *note = new Note("Planning", "", std::nullopt);
        auto *event = meeting().release();
        store.context()->insert(note);
        store.context()->insert(event);
        event->setLinkedNote(note);
        QVERIFY(store.context()->save());
        store.context()->remove(event);
        QVERIFY(store.context()->save());
        QVERIFY(store.reopen());
        QCOMPARE(store.context()->fetch<Note>().size(), 1);
        QCOMPARE(store.context()->fetch<CalendarEvent>().size(), 0);
    }

    // Settings record

    void newRecordValues()
    {
        AppSettings settings;
        QCOMPARE(settings.defaultTranscriptionLanguage(), QStringLiteral("auto"));
        QVERIFY(settings.autoDetectLanguage());
        QCOMPARE(settings.transcriptionQuality(), QStringLiteral("high"));
        QCOMPARE(settings.audioDetectionSensitivity(), 0.5);
        QCOMPARE(settings.sidebarWidth(), 215.0);
        QCOMPARE(settings.editorFontSize(), 18.0);
        QCOMPARE(settings.defaultNoteView(), QStringLiteral("editor"));
        QCOMPARE(settings.liveVoiceName(), QStringLiteral("Aoede"));
        QVERIFY(settings.userContext().isEmpty());
        QVERIFY(!settings.calendarSyncEnabled() && !settings.emailSyncEnabled() && !settings.driveSyncEnabled()
                && !settings.tasksSyncEnabled() && !settings.cloudSyncEnabled());
        QVERIFY(!settings.googleAccessToken() && !settings.googleRefreshToken() && !settings.googleTokenExpiry()
                && !settings.googleEmail() && !settings.lastSyncDate() && !settings.syncServerUrl());
        QCOMPARE(AppSettings::entityDescription().propertyCount(), 28);
    }

    void isGoogleConnected_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<std::optional<QString>>("email");
        QTest::addColumn<bool>("connected");
        using T = std::optional<QString>;
        QTest::newRow("neither") << T() << T() << false;
        QTest::newRow("token only") << T("tok") << T() << false;
        QTest::newRow("e-mail only") << T() << T("me@x.es") << false;
        QTest::newRow("both") << T("tok") << T("me@x.es") << true;
        QTest::newRow("both empty texts") << T("") << T("") << true;
    }
    void isGoogleConnected()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(std::optional<QString>, email);
        QFETCH(bool, connected);
        AppSettings settings;
        settings.setGoogleRefreshToken(QStringLiteral("refresh")); // plays no part
        settings.setGoogleAccessToken(token);
        settings.setGoogleEmail(email);
        QCOMPARE(settings.isGoogleConnected(), connected);
    }

    void isGoogleTokenExpired_data()
    {
        QTest::addColumn<std::optional<double>>("expiresIn");
        QTest::addColumn<bool>("expired");
        QTest::newRow("absent") << std::optional<double>() << true;
        QTest::newRow("one second ago") << std::optional<double>(-1) << true;
        QTest::newRow("right now") << std::optional<double>(0) << false;
        QTest::newRow("in one second") << std::optional<double>(1) << false;
    }
    void isGoogleTokenExpired()
    {
        QFETCH(std::optional<double>, expiresIn);
        QFETCH(bool, expired);
        const Date now = madrid(12, 0);
        AppSettings settings;
        if (expiresIn)
            settings.setGoogleTokenExpiry(now.addingTimeInterval(*expiresIn));
        QCOMPARE(settings.isGoogleTokenExpired(now), expired);
    }

    void isGoogleTokenExpiredDefaultsToNow()
    {
        AppSettings settings;
        settings.setGoogleTokenExpiry(Date::now().addingTimeInterval(3600));
        QVERIFY(!settings.isGoogleTokenExpired());
        settings.setGoogleTokenExpiry(Date::now().addingTimeInterval(-3600));
        QVERIFY(settings.isGoogleTokenExpired());
    }

    void systemDefaultLanguage_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("expected");
        QTest::newRow("es-419") << QStringList{"es-419"} << "es-MX";
        QTest::newRow("es-AR") << QStringList{"es-AR"} << "es-ES";
        QTest::newRow("es-MX") << QStringList{"es-MX"} << "es-MX";
        QTest::newRow("fr-CH") << QStringList{"fr-CH"} << "fr-FR";
        QTest::newRow("de-AT") << QStringList{"de-AT"} << "de-DE";
        QTest::newRow("de-CH") << QStringList{"de-CH"} << "de-DE";
        QTest::newRow("it-CH") << QStringList{"it-CH"} << "it-IT";
        QTest::newRow("en-AU") << QStringList{"en-AU"} << "en-GB";
        QTest::newRow("en-IN") << QStringList{"en-IN"} << "en-US";
        QTest::newRow("pt") << QStringList{"pt"} << "pt-BR";
        QTest::newRow("pt-PT") << QStringList{"pt-PT"} << "pt-PT";
        QTest::newRow("zh-Hant-TW") << QStringList{"zh-Hant-TW"} << "zh-CN";
        QTest::newRow("zh-Hans") << QStringList{"zh-Hans"} << "zh-CN";
        QTest::newRow("ja") << QStringList{"ja"} << "ja-JP";
        QTest::newRow("ko-KR") << QStringList{"ko-KR"} << "ko-KR";
        QTest::newRow("nl-NL") << QStringList{"nl-NL"} << "en-US";
        QTest::newRow("only the first counts") << QStringList{"nl-NL", "es-ES"} << "en-US";
        QTest::newRow("POSIX form") << QStringList{"en_GB.UTF-8"} << "en-GB";
        QTest::newRow("empty list") << QStringList{} << "en-US";
        QTest::newRow("no language") << QStringList{""} << "en-US";
    }
    void systemDefaultLanguage()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, expected);
        PreferredLanguages::setOverride(preferred);
        QCOMPARE(AppSettings::systemDefaultLanguage(), expected);
    }

private:
    static void useLocale(const QLocale &locale)
    {
        QLocale::setDefault(locale);
        QVERIFY(Translations::install(locale));
    }
};

QTEST_GUILESS_MAIN(TestCalendarSettings)
#include "tst_calendar_settings.moc"
