#include "DashboardFixture.h"
#include "dashboard/DashboardGreeting.h"
#include "dashboard/DashboardGrid.h"
#include "dashboard/WidgetOrder.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

namespace {

QList<WidgetType> kinds(const QStringList &raw)
{
    QList<WidgetType> types;
    for (const QString &value : raw)
        types.append(*WidgetTypes::fromRawValue(value));
    return types;
}

QStringList raws(const QList<WidgetType> &types)
{
    QStringList values;
    for (WidgetType type : types)
        values.append(WidgetTypes::rawValue(type));
    return values;
}

const QStringList kDefault{"quickActions", "quickStats",   "aiSummary", "calendar",
                           "recentNotes",  "pendingTasks", "activity"};

} // namespace

class DashboardModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DashboardFixture::useMadridTime(); }

    void storedOrderAndHiddenSet_data()
    {
        QTest::addColumn<QByteArray>("storedOrder"); // empty: no value
        QTest::addColumn<QByteArray>("storedHidden");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("nothing stored") << QByteArray() << QByteArray() << kDefault << QStringList();
        QTest::newRow("only calendar") << QByteArray(R"(["calendar"])") << QByteArray()
                                       << QStringList{"calendar",    "quickActions", "quickStats", "aiSummary",
                                                      "recentNotes", "pendingTasks", "activity"}
                                       << QStringList();
        QTest::newRow("one unknown kind") << QByteArray(R"(["calendar","weather"])")
                                          << QByteArray(R"(["activity","weather"])") << kDefault << QStringList();
        QTest::newRow("not JSON") << QByteArray("calendar") << QByteArray("{") << kDefault << QStringList();
        QTest::newRow("not strings") << QByteArray("[1,2]") << QByteArray(R"({"a":"b"})") << kDefault << QStringList();
        QTest::newRow("kind stored twice")
            << QByteArray(R"(["activity","calendar","activity"])") << QByteArray(R"(["calendar","calendar"])")
            << QStringList{"activity",  "calendar",    "quickActions", "quickStats",
                           "aiSummary", "recentNotes", "pendingTasks"}
            << QStringList{"calendar"};
        QTest::newRow("all hidden") << QByteArray() << WidgetOrder::encode(WidgetTypes::all()) << kDefault << kDefault;
    }
    void storedOrderAndHiddenSet()
    {
        QFETCH(QByteArray, storedOrder);
        QFETCH(QByteArray, storedHidden);
        QFETCH(QStringList, order);
        QFETCH(QStringList, hidden);
        DashboardFixture fixture;
        if (!storedOrder.isEmpty())
            fixture.preferences.setValue(WidgetOrder::kOrderKey, storedOrder);
        if (!storedHidden.isEmpty())
            fixture.preferences.setValue(WidgetOrder::kHiddenKey, storedHidden);
        WidgetOrder widgets(fixture.preferences);
        widgets.load();
        QCOMPARE(raws(widgets.order()), order);
        QCOMPARE(raws(widgets.hiddenInOrder()), hidden);
        QCOMPARE(widgets.visible().size() + widgets.hidden().size(), 7);
        // A value that cannot be read stays as it was until the next save.
        if (!storedOrder.isEmpty())
            QCOMPARE(fixture.preferences.byteArrayValue(WidgetOrder::kOrderKey), storedOrder);
    }

    void hidingKeepsThePlaceAndStoresOnlyTheHiddenSet()
    {
        DashboardFixture fixture;
        WidgetOrder widgets(fixture.preferences);
        widgets.load();
        widgets.hide(WidgetType::RecentNotes);
        QVERIFY(!fixture.preferences.contains(WidgetOrder::kOrderKey));
        QCOMPARE(fixture.preferences.byteArrayValue(WidgetOrder::kHiddenKey), QByteArray(R"(["recentNotes"])"));
        QVERIFY(!widgets.visible().contains(WidgetType::RecentNotes));
        widgets.show(WidgetType::RecentNotes);
        QCOMPARE(raws(widgets.visible()), kDefault);
        QCOMPARE(fixture.preferences.byteArrayValue(WidgetOrder::kHiddenKey), QByteArray("[]"));
    }

    void draggingOverAnotherWidget_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<bool>("moved");
        QTest::newRow("first over third")
            << "quickActions"
            << "aiSummary" << QStringList{"quickStats",  "aiSummary",    "quickActions", "calendar",
                                          "recentNotes", "pendingTasks", "activity"}
            << true;
        QTest::newRow("last over first") << "activity"
                                         << "quickActions"
                                         << QStringList{"activity", "quickActions", "quickStats",  "aiSummary",
                                                        "calendar", "recentNotes",  "pendingTasks"}
                                         << true;
        QTest::newRow("over itself") << "calendar"
                                     << "calendar" << kDefault << false;
    }
    void draggingOverAnotherWidget()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QStringList, order);
        QFETCH(bool, moved);
        DashboardFixture fixture;
        WidgetOrder widgets(fixture.preferences);
        widgets.load();
        QCOMPARE(widgets.dragOver(*WidgetTypes::fromRawValue(dragged), *WidgetTypes::fromRawValue(target)), moved);
        QCOMPARE(raws(widgets.order()), order);
        // Only a drop stores the order.
        QVERIFY(!fixture.preferences.contains(WidgetOrder::kOrderKey));
        widgets.saveOrder();
        WidgetOrder reread(fixture.preferences);
        reread.load();
        QCOMPARE(raws(reread.order()), order);
    }

    void encodingIsCompact()
    {
        QCOMPARE(WidgetOrder::encode(kinds({"calendar", "activity"})), QByteArray(R"(["calendar","activity"])"));
    }

    void columnCount_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("0") << 0.0 << 1;
        QTest::newRow("negative") << -10.0 << 1;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1;
        QTest::newRow("300") << 300.0 << 1;
        QTest::newRow("615.9") << 615.9 << 1;
        QTest::newRow("616") << 616.0 << 2;
        QTest::newRow("931.9") << 931.9 << 2;
        QTest::newRow("932") << 932.0 << 3;
        QTest::newRow("1248") << 1248.0 << 4;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1000000;
    }
    void columnCount()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(DashboardGrid::columnCount(width), columns);
    }

    void masonryPacking_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<QList<QPointF>>("corners");
        QTest::addColumn<double>("height");
        QTest::newRow("three columns") << 932.0 << 3 << QList<double>{100, 50, 80, 40}
                                       << QList<QPointF>{{0, 0}, {316, 0}, {632, 0}, {316, 66}} << 122.0;
        QTest::newRow("no widgets") << 500.0 << 2 << QList<double>{} << QList<QPointF>{} << 0.0;
        QTest::newRow("one column") << 400.0 << 1 << QList<double>{10, 20} << QList<QPointF>{{0, 0}, {0, 26}} << 62.0;
        QTest::newRow("equal columns take the left")
            << 616.0 << 2 << QList<double>{30, 30, 5} << QList<QPointF>{{0, 0}, {316, 0}, {0, 46}} << 67.0;
    }
    void masonryPacking()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(QList<double>, heights);
        QFETCH(QList<QPointF>, corners);
        QFETCH(double, height);
        const DashboardGrid::Packing packing =
            DashboardGrid::pack(width, columns, DashboardGrid::kSpacing, heights.size(),
                                [&](qsizetype i, double) { return heights.at(i); });
        QCOMPARE(packing.placements.size(), corners.size());
        for (qsizetype i = 0; i < corners.size(); ++i)
            QCOMPARE(packing.placements.at(i).topLeft, corners.at(i));
        QCOMPARE(packing.height, height);
    }

    void greeting_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("key");
        QTest::newRow("05") << 5 << "dashboard.greeting.morning";
        QTest::newRow("11") << 11 << "dashboard.greeting.morning";
        QTest::newRow("12") << 12 << "dashboard.greeting.afternoon";
        QTest::newRow("17") << 17 << "dashboard.greeting.afternoon";
        QTest::newRow("18") << 18 << "dashboard.greeting.evening";
        QTest::newRow("00") << 0 << "dashboard.greeting.evening";
        QTest::newRow("04") << 4 << "dashboard.greeting.evening";
    }
    void greeting()
    {
        QFETCH(int, hour);
        QFETCH(QString, key);
        QCOMPARE(QString::fromLatin1(DashboardGreeting::key(hour)), key);
    }

    void quickStatistics_data()
    {
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("percentage");
        QTest::newRow("no notes") << QStringList() << 0 << 0;
        QTest::newRow("no checklist") << QStringList{"Plain\ntext"} << 0 << 0;
        QTest::newRow("two of three") << QStringList{"- [x] a\n- [ ] b", "- [X] c"} << 3 << 66;
        QTest::newRow("one of three") << QStringList{"- [x] a\n- [ ] b\n- [ ] c"} << 3 << 33;
        QTest::newRow("indented and tabbed") << QStringList{"   - [x] a\n\t- [ ] b"} << 2 << 50;
        QTest::newRow("not checklist lines") << QStringList{"-[ ] a\n* [ ] b\n- [] c\n- [ ] \n- [ ]"} << 0 << 0;
        QTest::newRow("below the transcripts")
            << QStringList{"- [ ] a\n<!-- TRANSCRIPTIONS -->\n- [x] said"} << 2 << 50;
    }
    void quickStatistics()
    {
        QFETCH(QStringList, contents);
        QFETCH(int, tasks);
        QFETCH(int, percentage);
        DashboardFixture fixture;
        for (const QString &content : std::as_const(contents))
            fixture.addNote(QStringLiteral("n"), content);
        const DashboardFigures &figures = fixture.figures();
        QCOMPARE(figures.noteCount, contents.size());
        QCOMPARE(figures.totalTasks, tasks);
        QCOMPARE(figures.completionPercentage, percentage);
    }

    void ninetyNineOfTwoHundredTruncates()
    {
        DashboardFixture fixture;
        QString content = QStringLiteral("- [ ] open\n");
        for (int i = 0; i < 199; ++i)
            content += QStringLiteral("- [x] done\n");
        fixture.addNote(QStringLiteral("n"), content);
        QCOMPARE(fixture.figures().completionPercentage, 99);
    }

    // The week before 28 October 2026 10:00 in Madrid crosses the end of
    // summer time: seven days back is 169 hours back.
    void notesOfTheWeek_data()
    {
        QTest::addColumn<int>("secondsBeforeWeekStart"); // negative: inside the week
        QTest::addColumn<bool>("counts");
        QTest::newRow("6 days 23 hours ago") << -3600 << true;
        QTest::newRow("exactly 7 days ago") << 0 << true;
        QTest::newRow("7 days 1 minute ago") << 60 << false;
    }
    void notesOfTheWeek()
    {
        QFETCH(int, secondsBeforeWeekStart);
        QFETCH(bool, counts);
        DashboardFixture fixture;
        const QDateTime weekStart = fixture.now.addDays(-7);
        QCOMPARE(weekStart.secsTo(fixture.now), 169 * 3600);
        fixture.addNote(QStringLiteral("n"), {}, weekStart.addSecs(-secondsBeforeWeekStart));
        QCOMPARE(fixture.figures().notesThisWeek, counts ? 1 : 0);
    }

    void activityDays_data()
    {
        QTest::addColumn<QDateTime>("created");
        QTest::addColumn<int>("column"); // -1: in none
        const QDate today(2026, 10, 28);
        QTest::newRow("today") << today.startOfDay().addSecs(3600) << 6;
        QTest::newRow("start of a day") << today.addDays(-2).startOfDay() << 4;
        QTest::newRow("a moment before it") << today.addDays(-2).startOfDay().addMSecs(-1) << 3;
        QTest::newRow("the 25-hour day") << QDate(2026, 10, 25).startOfDay().addSecs(24 * 3600 + 1800) << 3;
        QTest::newRow("six days ago") << today.addDays(-6).startOfDay() << 0;
        QTest::newRow("seven days ago") << today.addDays(-6).startOfDay().addMSecs(-1) << -1;
        QTest::newRow("eight days ago") << today.addDays(-8).startOfDay().addSecs(43200) << -1;
        QTest::newRow("after today") << today.addDays(1).startOfDay() << -1;
    }
    void activityDays()
    {
        QFETCH(QDateTime, created);
        QFETCH(int, column);
        DashboardFixture fixture;
        fixture.addNote(QStringLiteral("n"), {}, created);
        const DashboardFigures &figures = fixture.figures();
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(figures.lastSevenDays[i].day, QDate(2026, 10, 22).addDays(i));
            QCOMPARE(figures.lastSevenDays[i].count, i == column ? 1 : 0);
        }
    }

    void mostUrgentOpenTasks_data()
    {
        QTest::addColumn<QStringList>("contents"); // newest change first
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("priority before title on the same day")
            << QStringList{"- [ ] apple @p(medium) @due(2026-10-29)\n- [ ] Banana @p(high) @due(2026-10-29)"}
            << QStringList{"Banana", "apple"};
        QTest::newRow("title ignores case")
            << QStringList{"- [ ] Banana @p(low)\n- [ ] apple @p(low)"} << QStringList{"apple", "Banana"};
        QTest::newRow("no date after ten years")
            << QStringList{"- [ ] later\n- [ ] decade @due(2036-10-28)"} << QStringList{"decade", "later"};
        QTest::newRow("done and empty lines are not open tasks")
            << QStringList{"- [x] done\n- [X] Done\n- [ ] \n- [ ] open"} << QStringList{"open"};
        QTest::newRow("equal keys keep note order")
            << QStringList{"- [ ] Same", "- [ ] same @p(none)"} << QStringList{"Same", "same"};
        QTest::newRow("equal keys, lines keep their order")
            << QStringList{"- [ ] same @p(low)\n- [ ] Same @p(low)", "- [ ] SAME @p(low)"}
            << QStringList{"same", "Same", "SAME"};
        QTest::newRow("overdue first") << QStringList{"- [ ] b @due(2026-10-30)", "- [ ] a @due(2026-10-01)"}
                                       << QStringList{"a", "b"};
        QTest::newRow("a date in code is no due date")
            << QStringList{"- [ ] Check `@due(2026-10-01)` format\n- [ ] b @due(2026-10-30) @p(low)"}
            << QStringList{"b", "Check @due(2026-10-01) format"};
    }
    void mostUrgentOpenTasks()
    {
        QFETCH(QStringList, contents);
        QFETCH(QStringList, titles);
        // The notes go into the store oldest change first, so that store order
        // and change order disagree: ties must follow the changes.
        DashboardFixture fixture;
        for (qsizetype i = contents.size() - 1; i >= 0; --i)
            fixture.addNote(QStringLiteral("n%1").arg(i), contents.at(i), {}, fixture.now.addSecs(-i));
        QStringList shown;
        for (const DashboardTask &task : fixture.figures().urgentTasks)
            shown.append(task.title);
        QCOMPARE(shown, titles);
    }

    void urgentCountsAndLimit()
    {
        DashboardFixture fixture;
        QString content;
        for (int i = 0; i < 11; ++i)
            content += QStringLiteral("- [ ] late %1 @due(2026-10-01)\n").arg(i, 2, 10, QLatin1Char('0'));
        content += QStringLiteral("- [ ] today @due(2026-10-28)\n- [ ] tomorrow @due(2026-10-29)\n");
        for (int i = 0; i < 12; ++i)
            content += QStringLiteral("- [ ] free %1\n").arg(i);
        fixture.addNote(QStringLiteral("n"), content);
        const DashboardFigures &figures = fixture.figures();
        QCOMPARE(figures.openTasks, 25);
        QCOMPARE(figures.overdueTasks, 11);
        QCOMPARE(figures.dueTodayTasks, 1);
        QCOMPARE(figures.dueTomorrowTasks, 1);
        QCOMPARE(figures.urgentTasks.size(), DashboardFigures::kMostUrgent);
        QCOMPARE(figures.urgentTasks.first().title, QStringLiteral("late 00"));
    }

    void recentNotesAreTheFiveNewest()
    {
        DashboardFixture fixture;
        QList<Note *> notes;
        for (int i = 0; i < 12; ++i)
            notes.append(fixture.addNote(QStringLiteral("n%1").arg(i), {}, {}, fixture.now.addDays(-i)));
        const DashboardFigures &figures = fixture.figures();
        QCOMPARE(figures.recentNotes, notes.first(5));
        // Changed in the last seven days: today and six days back, and the
        // note changed exactly seven days ago.
        QCOMPARE(figures.recentlyUpdated, notes.first(8));
    }

    // Notes reach the model in the store's order, not newest first: the
    // figures order them by their last change all the same, and of notes
    // changed at the same moment the one stored first comes first.
    void recentNotesWhateverTheStoredOrder_data()
    {
        QTest::addColumn<QList<int>>("daysAgo");
        QTest::addColumn<QList<int>>("recent");
        QTest::addColumn<QList<int>>("changedThisWeek");
        QTest::newRow("oldest first") << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0} << QList<int>{9, 8, 7, 6, 5}
                                      << QList<int>{9, 8, 7, 6, 5, 4, 3};
        QTest::newRow("shuffled") << QList<int>{3, 10, 0, 6, 1, 8, 2} << QList<int>{2, 4, 6, 0, 3}
                                  << QList<int>{2, 4, 6, 0, 3};
        QTest::newRow("ties keep the stored order")
            << QList<int>{2, 1, 1, 3, 1, 1, 1, 0} << QList<int>{7, 1, 2, 4, 5} << QList<int>{7, 1, 2, 4, 5, 6, 0, 3};
        QTest::newRow("fewer than five") << QList<int>{12, 2} << QList<int>{1, 0} << QList<int>{1};
        QTest::newRow("none") << QList<int>{} << QList<int>{} << QList<int>{};
    }

    void recentNotesWhateverTheStoredOrder()
    {
        QFETCH(QList<int>, daysAgo);
        QFETCH(QList<int>, recent);
        QFETCH(QList<int>, changedThisWeek);
        DashboardFixture fixture;
        QList<Note *> notes;
        for (int days : std::as_const(daysAgo))
            notes.append(fixture.addNote(QStringLiteral("n"), {}, fixture.now.addDays(-20),
                                         fixture.now.addDays(-days).addSecs(-60)));
        const auto pick = [&notes](const QList<int> &positions) {
            QList<Note *> picked;
            for (int position : positions)
                picked.append(notes.at(position));
            return picked;
        };
        const DashboardFigures &figures = fixture.figures();
        QCOMPARE(figures.recentNotes, pick(recent));
        QCOMPARE(figures.recentlyUpdated, pick(changedThisWeek));
    }

    void aChangedNoteComesFirstAtTheNextTurn()
    {
        DashboardFixture fixture;
        QList<Note *> notes;
        for (int i = 0; i < 7; ++i)
            notes.append(fixture.addNote(QStringLiteral("n%1").arg(i), {}, {}, fixture.now.addDays(-i)));
        QCOMPARE(fixture.figures().recentNotes, notes.first(5));
        notes.last()->setUpdatedAt(Date::fromDateTime(fixture.now.addSecs(60)));
        QSignalSpy changed(&fixture.model, &DashboardModel::figuresChanged);
        QVERIFY(TestWaits::another(changed));
        QCOMPARE(fixture.model.figures().recentNotes,
                 (QList<Note *>{notes.at(6), notes.at(0), notes.at(1), notes.at(2), notes.at(3)}));
    }

    void anEditIsSeenAtTheNextTurn()
    {
        DashboardFixture fixture;
        Note *note = fixture.addNote(QStringLiteral("n"), QStringLiteral("- [ ] a"));
        QCOMPARE(fixture.figures().openTasks, 1);
        note->setContent(QStringLiteral("- [x] a\n- [ ] b\n- [ ] c"));
        QVERIFY(fixture.model.isStale());
        QSignalSpy changed(&fixture.model, &DashboardModel::figuresChanged);
        QVERIFY(TestWaits::another(changed));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(fixture.model.figures().openTasks, 2);
        QCOMPARE(fixture.model.figures().completedTasks, 1);
        fixture.store.context()->remove(note);
        QVERIFY(TestWaits::another(changed));
        QCOMPARE(fixture.model.figures().openTasks, 0);
        QCOMPARE(fixture.model.figures().noteCount, 0);
    }
};

QTEST_MAIN(DashboardModelTest)
#include "tst_dashboard_model.moc"
