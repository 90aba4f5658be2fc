/*
 * Checks which events the sidebar picks for today and for the next day that has some, how it
 * labels and colours them, when the events panel shows, and what opening an event does. The tests
 * insert events through the fixture, then either pass the fetched list to SidebarEvents with noon
 * as an explicit "now", or build a SidebarModel over the same context, app state and preferences.
 * The fixture is rebuilt around each test, but the keychain backend is installed once for the
 * whole program, so the token has to be cleared separately.
 */
#include "SidebarFixture.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "sidebar/SidebarEvents.h"
#include "sidebar/SidebarModel.h"

#include <QSignalSpy>
#include <QTest>

using SidebarItem = AppState::SidebarItem;

namespace {

// Noon of today, local time: the tests' "now".
Date noonToday()
{
    return Date::fromDateTime(QDateTime(QDate::currentDate(), QTime(12, 0)));
}

// Local time on the day dayOffset days from today, negative for the past. at(0, 11, 59) is one
// minute before noonToday().
Date at(int dayOffset, int hour, int minute = 0)
{
    return Date::fromDateTime(QDateTime(QDate::currentDate().addDays(dayOffset), QTime(hour, minute)));
}

// Keeps the order of the list, so a comparison checks the sorting as well as the choice of events.
QStringList titles(const QList<CalendarEvent *> &events)
{
    QStringList result;
    for (const CalendarEvent *event : events)
        result.append(event->title());
    return result;
}

} // namespace

class TestSidebarEvents : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SidebarFixture> f;

    QList<CalendarEvent *> events() const
    {
        // An empty filter fetches every event, by ascending start, so the functions under test are
        // handed a sorted list.
        return f->context()->fetch(
            FetchDescriptor<CalendarEvent>{{}, {SortDescriptor<CalendarEvent>(&CalendarEvent::startDate)}});
    }

private Q_SLOTS:
    // Runs before the first init(): the in-memory keychain must be in place before
    // connectCalendar() stores a token, and dayLabels() expects English texts.
    void initTestCase() { SidebarFixture::useTestEnvironment(); }
    void init() { f = std::make_unique<SidebarFixture>(); }
    void cleanup()
    {
        f.reset();
        // The backend outlives the fixture, so a token left here would still be there for the next
        // test, such as the "not connected" row.
        forgetGoogleToken();
    }

    // --- Today's events ---

    void todayListsTheLastTwoFinishedAndTheNextFiveComing()
    {
        // Four events, the last ending at 11:30, so all are over at noon and only those of 10 and
        // 11 stay.
        for (int hour = 8; hour < 12; ++hour)
            f->addEvent(QStringLiteral("done %1").arg(hour), at(0, hour), at(0, hour, 30));
        // Six events start after noon; the one at 18 falls outside the limit of five.
        for (int hour = 13; hour < 19; ++hour)
            f->addEvent(QStringLiteral("coming %1").arg(hour), at(0, hour), at(0, hour, 30));
        const QList<CalendarEvent *> today = SidebarEvents::todayEvents(events(), noonToday());
        QCOMPARE(titles(today),
                 (QStringList{"done 10", "done 11", "coming 13", "coming 14", "coming 15", "coming 16", "coming 17"}));
    }

    void aRunningEventCountsAsComing()
    {
        f->addEvent(QStringLiteral("running"), at(0, 11), noonToday());
        // Begins an hour before "running", so it comes first in the order by start.
        f->addEvent(QStringLiteral("over"), at(0, 10), at(0, 11, 59));
        const QList<CalendarEvent *> today = SidebarEvents::todayEvents(events(), noonToday());
        QCOMPARE(titles(today), (QStringList{"over", "running"}));
    }

    void anEventThatBeganYesterdayIsListedNowhere()
    {
        // Runs from 9:00 yesterday to 9:00 tomorrow. The day of the start decides, not the
        // overlap, so it is neither one of today's events nor one of a later day.
        f->addEvent(QStringLiteral("long"), at(-1, 9), at(1, 9));
        QVERIFY(SidebarEvents::todayEvents(events(), noonToday()).isEmpty());
        QVERIFY(!SidebarEvents::nextEventDay(events(), noonToday()));
    }

    // --- The next day with events ---

    void theNextDayWithEventsListsItsFirstFive()
    {
        // Seven events on the same day, of which e5 and e6 exceed the limit of five.
        for (int i = 0; i < 7; ++i)
            f->addEvent(QStringLiteral("e%1").arg(i), at(3, 9 + i), at(3, 9 + i, 30));
        // Only the nearest day with events is reported, so this one must not fill up the list.
        f->addEvent(QStringLiteral("later"), at(4, 9), at(4, 10));
        const std::optional<SidebarEvents::EventDay> next = SidebarEvents::nextEventDay(events(), noonToday());
        QVERIFY(next);
        QCOMPARE(next->day, QDate::currentDate().addDays(3));
        // The date is the midnight that begins the day, not the start of its first event.
        QCOMPARE(next->date, at(3, 0));
        QCOMPARE(titles(next->events), (QStringList{"e0", "e1", "e2", "e3", "e4"}));
    }

    void eventsStartingTogetherKeepTheirOrder()
    {
        // a1 and a2 both start at 9:00 and must stay in this order, which needs a stable sort.
        QList<CalendarEvent *> list{f->addEvent(QStringLiteral("b"), at(1, 10), at(1, 11)),
                                    f->addEvent(QStringLiteral("a1"), at(1, 9), at(1, 10)),
                                    f->addEvent(QStringLiteral("a2"), at(1, 9), at(1, 10))};
        SidebarEvents::sortByStartDate(list);
        QCOMPARE(titles(list), (QStringList{"a1", "a2", "b"}));
    }

    void dayLabels()
    {
        const QDate today = QDate::currentDate();
        QCOMPARE(SidebarEvents::dayLabel(today.addDays(1), today), QStringLiteral("Tomorrow"));
        const QDate later(2024, 3, 14); // a Thursday
        // Any day beyond tomorrow gets weekday, month and day; here it is 13 days ahead.
        QCOMPARE(SidebarEvents::dayLabel(later, QDate(2024, 3, 1)), QStringLiteral("Thu, Mar 14"));
    }

    // --- Accent colour ---

    void accentColour_data()
    {
        // Both offsets are seconds from "now".
        QTest::addColumn<double>("startOffset");
        QTest::addColumn<double>("endOffset");
        QTest::addColumn<int>("expected");
        QTest::newRow("ended a second ago") << -3600.0 << -1.0 << int(NamedColor::SecondaryLabel);
        // Both ends count as running: start equal to now and end equal to now are green. Only an
        // end before now turns grey, and only a start after now turns blue.
        QTest::newRow("starts now") << 0.0 << 3600.0 << int(NamedColor::SystemGreen);
        QTest::newRow("ends now") << -3600.0 << 0.0 << int(NamedColor::SystemGreen);
        QTest::newRow("starts in a minute") << 60.0 << 3600.0 << int(NamedColor::SystemBlue);
    }
    void accentColour()
    {
        QFETCH(double, startOffset);
        QFETCH(double, endOffset);
        QFETCH(int, expected);
        const Date now = noonToday();
        CalendarEvent *event =
            f->addEvent(QStringLiteral("e"), now.addingTimeInterval(startOffset), now.addingTimeInterval(endOffset));
        QCOMPARE(int(SidebarEvents::accentColor(event, now)), expected);
    }

    // --- Whether the panel shows ---

    void panelVisibility_data()
    {
        QTest::addColumn<int>("settings");  // 0 none, 1 connected, 2 connected but sync off, 3 not connected
        QTest::addColumn<int>("dayOffset"); // of the one event; -99 for none
        QTest::addColumn<bool>("shows");
        // The first three rows have an event today, so only the settings can hide the panel.
        QTest::newRow("no settings record") << 0 << 0 << false;
        QTest::newRow("sync switched off") << 2 << 0 << false;
        QTest::newRow("not connected") << 3 << 0 << false;
        QTest::newRow("nothing today or later") << 1 << -99 << false;
        QTest::newRow("only yesterday") << 1 << -1 << false;
        QTest::newRow("an event today") << 1 << 0 << true;
        QTest::newRow("an event next week") << 1 << 7 << true;
    }
    void panelVisibility()
    {
        QFETCH(int, settings);
        QFETCH(int, dayOffset);
        QFETCH(bool, shows);
        if (settings == 1 || settings == 2)
            f->connectCalendar(settings == 1);
        else if (settings == 3)
            f->context()->insert(new AppSettings);
        // The event starts at 15:00, so with offset 0 it is still to come at noon.
        if (dayOffset != -99)
            f->addEvent(QStringLiteral("e"), at(dayOffset, 15), at(dayOffset, 16));
        SidebarModel sidebar(f->context(), f->appState.get(), *f->preferences);
        QCOMPARE(sidebar.showsEventsPanel(noonToday()), shows);
    }

    void thePanelFollowsTheStore()
    {
        AppSettings *settings = f->connectCalendar();
        // Built before the event exists, so the panel can only appear if the model notices the
        // insertion.
        SidebarModel sidebar(f->context(), f->appState.get(), *f->preferences);
        QSignalSpy changed(&sidebar, &SidebarModel::eventsChanged);
        QVERIFY(!sidebar.showsEventsPanel(noonToday()));
        f->addEvent(QStringLiteral("e"), at(0, 15), at(0, 16));
        QVERIFY(changed.count() > 0);
        QVERIFY(sidebar.showsEventsPanel(noonToday()));
        // Only growth of the count is checked, since one change may emit the signal more than
        // once.
        const int before = changed.count();
        settings->setCalendarSyncEnabled(false);
        QVERIFY(changed.count() > before);
        QVERIFY(!sidebar.showsEventsPanel(noonToday()));
    }

    // --- Opening an event's note ---

    void openingAnEventCreatesItsNoteOnALaterTurn()
    {
        CalendarEvent *event = f->addEvent(QStringLiteral("Standup"), at(0, 15), at(0, 16));
        SidebarModel sidebar(f->context(), f->appState.get(), *f->preferences);
        sidebar.openNote(event);
        QVERIFY(!event->linkedNote()); // the click returns at once
        // Runs the event loop until the postponed work has made the note.
        QTRY_VERIFY(event->linkedNote());
        QCOMPARE(f->appState->selectedNote(), event->linkedNote());
        QCOMPARE(event->linkedNote()->title(), QStringLiteral("Standup"));
    }

    void openingAnEventShowsTheFolderOfItsNote()
    {
        Folder *meetings = f->addFolder(QStringLiteral("Meetings"), 0);
        Note *note = f->addNote(QStringLiteral("Notes"), {}, meetings);
        CalendarEvent *event = f->addEvent(QStringLiteral("Standup"), at(0, 15), at(0, 16));
        // With a note already linked, opening selects that note and its folder.
        event->setLinkedNote(note);
        SidebarModel sidebar(f->context(), f->appState.get(), *f->preferences);
        sidebar.openNote(event);
        QTRY_COMPARE(f->appState->sidebarSelection(), SidebarItem::folder(meetings->id()));
        // Compared without waiting: the note must be selected by the time the folder is.
        QCOMPARE(f->appState->selectedNote(), note);
    }

private:
    // The token lives outside the store, in the (in-memory) keychain.
    static void forgetGoogleToken()
    {
        // Never inserted into a context; the setter alone reaches the keychain.
        AppSettings scratch;
        scratch.setGoogleAccessToken(std::nullopt);
    }
};

QTEST_MAIN(TestSidebarEvents)
#include "tst_sidebar_events.moc"
