// The task row's layout, the due-date popover and the focusless calendar.
#include "TestStore.h"
#include "model/Note.h"
#include "platform/style/NamedColors.h"
#include "tasks/widgets/FocuslessGraphicalDatePicker.h"
#include "tasks/widgets/TaskDatePopover.h"
#include "tasks/widgets/TaskItemRow.h"
#include "tasks/widgets/TaskPriorityMenu.h"
#include "tasks/widgets/TaskRowPainting.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The calendar cell of a day of the month shown. Days 14 to 22 appear once
// in a month grid, whatever the month.
QPoint cellCentre(FocuslessGraphicalDatePicker *picker, int dayOfMonth, QWidget **viewport)
{
    auto *view = picker->calendar()->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    Q_ASSERT(view);
    *viewport = view->viewport();
    const QAbstractItemModel *model = view->model();
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (cell.data().toInt() == dayOfMonth)
                return view->visualRect(cell).center();
        }
    }
    Q_ASSERT(false);
    return {};
}

void clickDay(FocuslessGraphicalDatePicker *picker, int dayOfMonth)
{
    QWidget *viewport = nullptr;
    const QPoint centre = cellCentre(picker, dayOfMonth, &viewport);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
}

bool focusIsInside(const QWidget *widget)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

Date dayStart(QDate day)
{
    return Date::fromDateTime(day.startOfDay());
}

QString dueMarker(QDate day)
{
    return QStringLiteral("@due(%1)").arg(day.toString(Qt::ISODate));
}

// A stored note holding one task line, and the task read from it.
struct StoredTask
{
    explicit StoredTask(const QString &line)
    {
        note = new Note(QStringLiteral("Plans"), QStringLiteral("# Plans\n") + line, std::nullopt);
        note->setUpdatedAt(Date(100));
        store.context()->insert(note);
        QVERIFY(store.context()->save());
    }
    ParsedTask task() const { return ParsedTask::parse(note).first(); }

    TestStore store;
    Note *note = nullptr;
};

} // namespace

class TestTasksViewRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The row

    void controlsShowOnHoverWithoutMovingTheTitle_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<bool>("menuAtRest");
        QTest::addColumn<bool>("dateAtRest");
        QTest::newRow("neither") << int(TaskPriority::None) << false << false << false;
        QTest::newRow("priority") << int(TaskPriority::Medium) << false << true << false;
        QTest::newRow("due date") << int(TaskPriority::None) << true << false << true;
        QTest::newRow("both") << int(TaskPriority::High) << true << true << true;
    }
    void controlsShowOnHoverWithoutMovingTheTitle()
    {
        QFETCH(int, priority);
        QFETCH(bool, dated);
        QFETCH(bool, menuAtRest);
        QFETCH(bool, dateAtRest);
        TaskItemRow::Content content;
        content.title = QStringLiteral("Call the plumber");
        content.priority = TaskPriority(priority);
        if (dated) {
            content.dueDateLabel = QStringLiteral("Mar 17");
            content.urgency = DateUrgency::ThisWeek;
        }
        const QRect rect(0, 0, 500, TaskItemRow::height(content, 500));
        const TaskItemRow resting(content, rect, false);
        const TaskItemRow hovered(content, rect, true);
        QCOMPARE(resting.showsPriorityMenu(), menuAtRest);
        QCOMPARE(resting.showsDateControl(), dateAtRest);
        QVERIFY(hovered.showsPriorityMenu());
        QVERIFY(hovered.showsDateControl());
        for (auto part : {TaskItemRow::Part::Checkbox, TaskItemRow::Part::Title, TaskItemRow::Part::PriorityMenu,
                          TaskItemRow::Part::DateControl}) {
            QCOMPARE(resting.partRect(part), hovered.partRect(part));
            // Transparent controls still answer clicks.
            QCOMPARE(resting.partAt(resting.partRect(part).center()), part);
        }
        // Checkbox, title, menu, date from leading to trailing edge, inside the padding.
        QCOMPARE(resting.partRect(TaskItemRow::Part::Checkbox).left(), TaskItemRow::kHorizontalPadding);
        QVERIFY(resting.partRect(TaskItemRow::Part::Title).right()
                < resting.partRect(TaskItemRow::Part::PriorityMenu).left());
        QVERIFY(resting.partRect(TaskItemRow::Part::PriorityMenu).right()
                < resting.partRect(TaskItemRow::Part::DateControl).left());
        QCOMPARE(resting.partRect(TaskItemRow::Part::DateControl).right(),
                 rect.right() - TaskItemRow::kHorizontalPadding);
        QCOMPARE(resting.partAt(QPoint(rect.right() - 2, rect.top() + 1)), TaskItemRow::Part::None);
    }

    void longTitlesTakeTwoLinesAtMost()
    {
        TaskItemRow::Content content;
        content.title = QStringLiteral("Short");
        const int oneLine = TaskItemRow::height(content, 500);
        content.title = QString(QStringLiteral("a long task title ")).repeated(40);
        const int twoLines = TaskItemRow::height(content, 500);
        QVERIFY(twoLines > oneLine);
        content.title = content.title.repeated(5);
        QCOMPARE(TaskItemRow::height(content, 500), twoLines);
    }

    void completedTitlesAreStruckThrough()
    {
        QVERIFY(TaskItemRow::titleFont(true).strikeOut());
        QVERIFY(!TaskItemRow::titleFont(false).strikeOut());
    }

    void colours()
    {
        using namespace TaskRowPainting;
        QCOMPARE(priorityColor(TaskPriority::High), NamedColors::color(NamedColor::SystemRed));
        QCOMPARE(priorityColor(TaskPriority::Medium), NamedColors::color(NamedColor::SystemOrange));
        QCOMPARE(priorityColor(TaskPriority::Low), NamedColors::color(NamedColor::SystemBlue));
        QVERIFY(!priorityColor(TaskPriority::None).isValid());
        QCOMPARE(priorityMenuColor(TaskPriority::None).alphaF(),
                 NamedColors::color(NamedColor::SystemGray).alphaF() * 0.4f);
        QCOMPARE(urgencyColor(DateUrgency::Overdue), NamedColors::color(NamedColor::SystemRed));
        QCOMPARE(urgencyColor(DateUrgency::Today), NamedColors::color(NamedColor::SystemOrange));
        QCOMPARE(urgencyColor(DateUrgency::Tomorrow), NamedColors::color(NamedColor::SystemYellow));
        QCOMPARE(urgencyColor(DateUrgency::ThisWeek), NamedColors::color(NamedColor::SystemBlue));
        QCOMPARE(urgencyColor(DateUrgency::Later), NamedColors::color(NamedColor::SecondaryLabel));
        QCOMPARE(urgencyColor(DateUrgency::NoDate), NamedColors::color(NamedColor::SecondaryLabel));
    }

    void priorityMenuChecksTheCurrentPriority()
    {
        TaskPriorityMenu menu(TaskPriority::Low);
        QCOMPARE(menu.actions().size(), 4);
        QStringList names;
        for (QAction *action : menu.actions())
            names.append(action->text());
        QCOMPARE(names,
                 (QStringList{displayName(TaskPriority::High), displayName(TaskPriority::Medium),
                              displayName(TaskPriority::Low), displayName(TaskPriority::None)}));
        QVERIFY(menu.actionFor(TaskPriority::Low)->isChecked());
        QVERIFY(!menu.actionFor(TaskPriority::High)->isChecked());
        QSignalSpy chosen(&menu, &TaskPriorityMenu::priorityChosen);
        menu.actionFor(TaskPriority::Low)->trigger(); // the current one too
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).value<TaskPriority>(), TaskPriority::Low);
    }

    // The date popover

    void openingShowsTheDueDateAndWritesNothing()
    {
        const QDate due(2025, 7, 14);
        StoredTask stored(QStringLiteral("- [ ] Plan trip ") + dueMarker(due));
        const QString before = stored.note->content();
        TaskDatePopover popover(stored.task(), stored.note, stored.store.context());
        popover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popover, TestWaits::untilDoneMs()));
        QCOMPARE(popover.selectedDate(), dayStart(due));
        QCOMPARE(popover.datePicker()->calendar()->selectedDate(), due);
        QVERIFY(popover.removeDateButton()->isVisible());
        QTRY_VERIFY(popover.isDatePickerReady());
        QCOMPARE(stored.note->content(), before);
        QCOMPARE(stored.note->updatedAt(), Date(100));
    }

    void writesNothingInItsFirstTenthOfASecond()
    {
        const QDate due(2025, 7, 14);
        StoredTask stored(QStringLiteral("- [ ] Plan trip ") + dueMarker(due));
        const QString before = stored.note->content();
        TaskDatePopover popover(stored.task(), stored.note, stored.store.context());
        QCOMPARE(TaskDatePopover::kArmDelay, std::chrono::milliseconds(100));

        // No event is processed between showing and the click, so the arming
        // delay cannot have passed: the calendar's report is not written.
        popover.show();
        QVERIFY(!popover.isDatePickerReady());
        clickDay(popover.datePicker(), 16);
        QCOMPARE(popover.selectedDate().toDateTime().date(), QDate(2025, 7, 16));
        QCOMPARE(stored.note->content(), before);
        QCOMPARE(stored.note->updatedAt(), Date(100));

        // Once armed, a pick is written at once and the popover stays open.
        QTRY_VERIFY(popover.isDatePickerReady());
        clickDay(popover.datePicker(), 20);
        QCOMPARE(stored.note->content(), QStringLiteral("# Plans\n- [ ] Plan trip ") + dueMarker(QDate(2025, 7, 20)));
        QVERIFY(stored.note->updatedAt() > Date(100));
        QVERIFY(!stored.store.context()->hasChanges());
        QVERIFY(popover.isVisible());
        QCOMPARE(popover.datePicker()->calendar()->selectedDate(), QDate(2025, 7, 20));
    }

    void everyOpeningRearms()
    {
        StoredTask stored(QStringLiteral("- [ ] Plan trip"));
        TaskDatePopover popover(stored.task(), stored.note, stored.store.context());
        popover.show();
        QTRY_VERIFY(popover.isDatePickerReady());
        popover.hide();
        QVERIFY(!popover.isDatePickerReady());
        popover.show();
        QVERIFY(!popover.isDatePickerReady());
        // Without a due date the calendar opens on today.
        QCOMPARE(popover.datePicker()->calendar()->selectedDate(), QDate::currentDate());
        QVERIFY(!popover.removeDateButton()->isVisible());
        QTRY_VERIFY(popover.isDatePickerReady());
    }

    void todaySetsTheDueDateAndCloses()
    {
        StoredTask stored(QStringLiteral("- [ ] Plan trip @p(low) ") + dueMarker(QDate(2025, 7, 14)));
        TaskDatePopover popover(stored.task(), stored.note, stored.store.context());
        popover.show();
        QTest::mouseClick(popover.todayButton(), Qt::LeftButton);
        QCOMPARE(stored.note->content(),
                 QStringLiteral("# Plans\n- [ ] Plan trip @p(low) ") + dueMarker(QDate::currentDate()));
        QVERIFY(!popover.isVisible());
    }

    void removeDateClearsItAndCloses()
    {
        StoredTask stored(QStringLiteral("- [ ] Plan trip ") + dueMarker(QDate(2025, 7, 14))
                          + QStringLiteral(" @p(high)"));
        TaskDatePopover popover(stored.task(), stored.note, stored.store.context());
        popover.show();
        QVERIFY(popover.removeDateButton()->isVisible());
        QTest::mouseClick(popover.removeDateButton(), Qt::LeftButton);
        QCOMPARE(stored.note->content(), QStringLiteral("# Plans\n- [ ] Plan trip  @p(high)"));
        QVERIFY(!popover.isVisible());
    }

    // The focusless calendar

    void clickingADayReportsItOnce()
    {
        FocuslessGraphicalDatePicker picker;
        const Date shown = Date::fromDateTime(QDateTime(QDate(2025, 7, 14), QTime(9, 30)));
        picker.setSelection(shown);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker, TestWaits::untilDoneMs()));
        QSignalSpy picked(&picker, &FocuslessGraphicalDatePicker::datePicked);
        clickDay(&picker, 18);
        QCOMPARE(picked.count(), 1);
        const Date expected = Date::fromDateTime(QDateTime(QDate(2025, 7, 18), QTime(9, 30)));
        QCOMPARE(picked.at(0).at(0).value<Date>(), expected);
        QCOMPARE(picker.date(), expected);
        QCOMPARE(picker.calendar()->selectedDate(), QDate(2025, 7, 18));
    }

    void outsideWritesCloseToTheShownDateAreIgnored_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("applied");
        QTest::newRow("same") << 0.0 << false;
        QTest::newRow("0.4 s later") << 0.4 << false;
        QTest::newRow("0.5 s earlier") << -0.5 << false;
        QTest::newRow("0.6 s later") << 0.6 << true;
        QTest::newRow("0.6 s earlier") << -0.6 << true;
        QTest::newRow("a day later") << 86400.0 << true;
    }
    void outsideWritesCloseToTheShownDateAreIgnored()
    {
        QFETCH(double, offset);
        QFETCH(bool, applied);
        FocuslessGraphicalDatePicker picker;
        const Date shown = Date::fromDateTime(QDateTime(QDate(2025, 7, 14), QTime(12, 0)));
        picker.setSelection(shown);
        // The user pages to another month; an echo of the same date must not
        // bring the calendar back.
        picker.calendar()->setCurrentPage(2025, 9);
        const Date written = shown.addingTimeInterval(offset);
        picker.setSelection(written);
        QCOMPARE(picker.date(), applied ? written : shown);
        QCOMPARE(picker.calendar()->monthShown(), applied ? 7 : 9);
        QCOMPARE(picker.calendar()->selectedDate(), written.toDateTime().date());
    }

    void neverTakesTheFocus()
    {
        QWidget window;
        auto *field = new QPushButton(QStringLiteral("Other"), &window);
        field->setFocusPolicy(Qt::StrongFocus);
        auto *picker = new FocuslessGraphicalDatePicker(&window);
        picker->move(0, 40);
        window.resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, TestWaits::untilDoneMs()));
        picker->setSelection(dayStart(QDate(2025, 7, 14)));
        for (QWidget *child : picker->findChildren<QWidget *>())
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        clickDay(picker, 16);
        QVERIFY(!focusIsInside(picker));
        // A widget of the window that holds the focus gives it up after a pick.
        field->setFocus();
        clickDay(picker, 17);
        QVERIFY(!QApplication::focusWidget());
    }

    void showsOnlyTheMonthCalendar()
    {
        FocuslessGraphicalDatePicker picker;
        picker.show();
        QCOMPARE(picker.calendar()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
        auto *yearButton = picker.findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
        auto *yearEdit = picker.findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
        QVERIFY(yearButton && yearEdit);
        QTest::mouseClick(yearButton, Qt::LeftButton);
        QVERIFY(!yearEdit->isVisible());
    }
};

QTEST_MAIN(TestTasksViewRow)
#include "tst_tasks_view_row.moc"
