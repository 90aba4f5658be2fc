// The all-tasks view as the user drives it: ticking, filtering, sorting,
// collapsing, opening notes, the priority menu and the date popover.
#include "TestStore.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "shell/widgets/ContentUnavailableView.h"
#include "tasks/TaskItemData.h"
#include "tasks/widgets/FocuslessGraphicalDatePicker.h"
#include "tasks/widgets/TaskDatePopover.h"
#include "tasks/widgets/TaskListDelegate.h"
#include "tasks/widgets/TaskPriorityMenu.h"
#include "tasks/widgets/TasksFullView.h"
#include "tasks/widgets/TasksHeader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <memory>

namespace {

const QDate kToday(2025, 3, 12);

using Part = TaskItemRow::Part;
using GroupPart = TaskGroupHeader::Part;

class Fixture
{
public:
    Note *add(const QString &title, const QString &content, double updatedAt)
    {
        auto *note = new Note(title, content, std::nullopt);
        note->setUpdatedAt(Date(updatedAt));
        store.context()->insert(note);
        return note;
    }

    // Saves the notes, then opens the view on them.
    TasksFullView *open(int height = 700)
    {
        if (!store.context()->save())
            return nullptr;
        view = std::make_unique<TasksFullView>(store.context(), &appState);
        view->allTasks()->setTodayFunction([] { return kToday; });
        view->allTasks()->refresh();
        view->resize(560, height);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get(), TestWaits::untilDoneMs()))
            return nullptr;
        return view.get();
    }

    void click(const QModelIndex &index, Part part)
    {
        const QRect rect = view->delegate()->taskPartRect(index, part);
        QVERIFY(rect.isValid());
        QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void click(const QModelIndex &group, GroupPart part)
    {
        const QRect rect = view->delegate()->groupPartRect(group, part);
        QVERIFY(rect.isValid());
        QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // The titles the list shows, in order, groups as "[title]".
    QStringList rows() const
    {
        QStringList list;
        const QAbstractItemModel *model = view->list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex top = model->index(row, 0);
            if (TaskListDelegate::isGroup(top)) {
                list.append(u'[' + top.data().toString() + u']');
                for (int child = 0; child < model->rowCount(top); ++child)
                    list.append(model->index(child, 0, top).data().toString());
            } else {
                list.append(top.data().toString());
            }
        }
        return list;
    }

    QString count(TasksHeader::Count which) const { return view->header()->countText(which); }

    TestStore store;
    AppState appState;
    std::unique_ptr<TasksFullView> view;
};

QPoint dayCell(FocuslessGraphicalDatePicker *picker, int dayOfMonth, QWidget **viewport)
{
    auto *calendarView = picker->calendar()->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    *viewport = calendarView->viewport();
    const QAbstractItemModel *model = calendarView->model();
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->index(row, column).data().toInt() == dayOfMonth)
                return calendarView->visualRect(model->index(row, column)).center();
        }
    }
    return {};
}

} // namespace

class TestTasksView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tickingRewritesExactlyItsLineAndStampsTheNote_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("by note") << int(TaskSortMode::ByNote);
        QTest::newRow("by priority") << int(TaskSortMode::ByPriority);
        QTest::newRow("by date") << int(TaskSortMode::ByDate);
    }
    void tickingRewritesExactlyItsLineAndStampsTheNote()
    {
        QFETCH(int, mode);
        Fixture f;
        f.add("Errands", "- [ ] Post office", 50);
        Note *note = f.add(
            "Groceries", "# Groceries\n- [ ] Milk @p(high)\n  - [ ] Bread @due(2025-03-20)\n- [x] Eggs\n\nDone.", 100);
        QVERIFY(f.open());
        f.view->allTasks()->setSortMode(TaskSortMode(mode));
        f.view->allTasks()->refresh();

        f.click(f.view->indexOfTask(note->id(), 2), Part::Checkbox);
        QCOMPARE(
            note->content(),
            QStringLiteral("# Groceries\n- [ ] Milk @p(high)\n  - [x] Bread @due(2025-03-20)\n- [x] Eggs\n\nDone."));
        QVERIFY(note->updatedAt() > Date(100));
        QVERIFY(!f.store.context()->hasChanges());
        QTRY_VERIFY(f.view->indexOfTask(note->id(), 2).data(TaskItemData::CompletedRole).toBool());
        QCOMPARE(f.count(TasksHeader::Count::Completed), QStringLiteral("2"));

        // And back.
        f.click(f.view->indexOfTask(note->id(), 2), Part::Checkbox);
        QCOMPARE(
            note->content(),
            QStringLiteral("# Groceries\n- [ ] Milk @p(high)\n  - [ ] Bread @due(2025-03-20)\n- [x] Eggs\n\nDone."));
    }

    void filterAndCounts_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("overdue"); // empty: hidden
        QTest::newRow("all") << int(TaskFilter::All)
                             << QStringList{"[Work]", "Report", "Slides", "Invoice", "[Home]", "Paint"} << "2";
        QTest::newRow("pending") << int(TaskFilter::Pending)
                                 << QStringList{"[Work]", "Report", "Invoice", "[Home]", "Paint"} << "2";
        QTest::newRow("completed") << int(TaskFilter::Completed) << QStringList{"[Work]", "Slides"} << QString();
    }
    void filterAndCounts()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, rows);
        QFETCH(QString, overdue);
        Fixture f;
        f.add("Home", "- [ ] Paint @due(2025-03-01)\n- [ ] @p(low)", 10);
        f.add("Work", "- [ ] Report @due(2025-03-11)\n- [x] Slides @due(2025-03-01)\n- [ ] Invoice", 20);
        QVERIFY(f.open());
        QTest::mouseClick(f.view->header()->filterButton(TaskFilter(filter)), Qt::LeftButton);
        QCOMPARE(f.view->allTasks()->filter(), TaskFilter(filter));
        QCOMPARE(f.rows(), rows);
        // The header counts checklist lines, whatever the filter.
        QCOMPARE(f.count(TasksHeader::Count::Total), QStringLiteral("5"));
        QCOMPARE(f.count(TasksHeader::Count::Pending), QStringLiteral("4"));
        QCOMPARE(f.count(TasksHeader::Count::Completed), QStringLiteral("1"));
        QCOMPARE(f.view->header()->isCountVisible(TasksHeader::Count::Overdue), !overdue.isEmpty());
        if (!overdue.isEmpty())
            QCOMPARE(f.count(TasksHeader::Count::Overdue), overdue);
    }

    void badgeCountsAllTasksOfTheNote()
    {
        Fixture f;
        Note *note = f.add("Trip", "- [x] Book\n- [ ] Pack\n- [ ] Go", 1);
        QVERIFY(f.open());
        QTest::mouseClick(f.view->header()->filterButton(TaskFilter::Pending), Qt::LeftButton);
        const QModelIndex group = f.view->indexOfGroup(note->id());
        QCOMPARE(TaskGroupHeader::Content::fromIndex(group, 90).badgeText(), QStringLiteral("1/3"));
        QCOMPARE(f.view->list()->model()->rowCount(group), 2);
    }

    void emptyStates_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("description");
        QTest::newRow("no tasks") << "Just text\n- [ ] @p(high)" << int(TaskFilter::All) << "tasks.noNotesWithTasks";
        QTest::newRow("nothing pending") << "- [x] Done" << int(TaskFilter::Pending) << "tasks.noPending";
        QTest::newRow("nothing completed") << "- [ ] Open" << int(TaskFilter::Completed) << "tasks.noCompleted";
    }
    void emptyStates()
    {
        QFETCH(QString, content);
        QFETCH(int, filter);
        QFETCH(QString, description);
        Fixture f;
        f.add("Note", content, 1);
        QVERIFY(f.open());
        for (TaskSortMode mode : allTaskSortModes) {
            f.view->allTasks()->setSortMode(mode);
            QTest::mouseClick(f.view->header()->filterButton(TaskFilter(filter)), Qt::LeftButton);
            QVERIFY(f.view->isShowingEmptyState());
            QCOMPARE(f.view->emptyState()->label(), qtTrId("tasks.noTasks"));
            QCOMPARE(f.view->emptyState()->description(), qtTrId(description.toLatin1().constData()));
        }
        QTest::mouseClick(f.view->header()->filterButton(TaskFilter::All), Qt::LeftButton);
        QCOMPARE(f.view->isShowingEmptyState(), filter == int(TaskFilter::All));
    }

    void completingUnderPendingLeavesTheGroupAndScrollsItToTheTop()
    {
        Fixture f;
        QList<Note *> notes;
        for (int n = 0; n < 12; ++n)
            notes.append(f.add(QStringLiteral("Note %1").arg(n), "- [ ] One\n- [ ] Two\n- [ ] Three", 100 - n));
        Note *single = f.add("Single", "- [x] Done\n- [ ] Last one", 10);
        QVERIFY(f.open(400));
        QTest::mouseClick(f.view->header()->filterButton(TaskFilter::Pending), Qt::LeftButton);
        QTreeView *list = f.view->list();

        // Bring the fifth group's second task to the top: its header is above the view.
        Note *target = notes.at(4);
        list->scrollTo(f.view->indexOfTask(target->id(), 1), QAbstractItemView::PositionAtTop);
        QVERIFY(list->visualRect(f.view->indexOfGroup(target->id())).top() < 0);

        f.click(f.view->indexOfTask(target->id(), 1), Part::Checkbox);
        QCOMPARE(target->content(), QStringLiteral("- [ ] One\n- [x] Two\n- [ ] Three"));
        QTRY_COMPARE(list->visualRect(f.view->indexOfGroup(target->id())).top(), 0);
        QTRY_VERIFY(!f.view->allTasks()->scrollTargetNote());
        QCOMPARE(list->model()->rowCount(f.view->indexOfGroup(target->id())), 2);
        QVERIFY(!f.view->indexOfTask(target->id(), 1).isValid());

        // The note's last open task takes the whole group with it.
        list->scrollToBottom();
        f.click(f.view->indexOfTask(single->id(), 1), Part::Checkbox);
        QTRY_VERIFY(!f.view->indexOfGroup(single->id()).isValid());
        QTRY_VERIFY(!f.view->allTasks()->scrollTargetNote());
    }

    void collapsingHidesOnlyTheRows()
    {
        Fixture f;
        Note *a = f.add("A", "- [ ] A1\n- [x] A2", 2);
        Note *b = f.add("B", "- [ ] B1", 1);
        QVERIFY(f.open());
        QTreeView *list = f.view->list();
        const QModelIndex group = f.view->indexOfGroup(a->id());
        const QModelIndex firstRow = f.view->indexOfTask(a->id(), 0);
        QVERIFY(list->isExpanded(group));
        QVERIFY(list->visualRect(firstRow).isValid());

        f.click(group, GroupPart::Collapse);
        QVERIFY(f.view->allTasks()->isCollapsed(a->id()));
        QVERIFY(!list->isExpanded(group));
        QTRY_VERIFY(!list->visualRect(f.view->indexOfTask(a->id(), 0)).isValid());
        // Header, open button and badge stay.
        QVERIFY(list->visualRect(group).isValid());
        QVERIFY(f.view->delegate()->groupPartRect(group, GroupPart::OpenNote).isValid());
        QCOMPARE(TaskGroupHeader::Content::fromIndex(group, 0).badgeText(), QStringLiteral("1/2"));
        QVERIFY(list->isExpanded(f.view->indexOfGroup(b->id())));

        // A change to the notes keeps the group collapsed.
        b->setContent("- [ ] B1\n- [ ] B2");
        QTRY_COMPARE(list->model()->rowCount(f.view->indexOfGroup(b->id())), 2);
        QVERIFY(!list->isExpanded(f.view->indexOfGroup(a->id())));
        QVERIFY(list->isExpanded(f.view->indexOfGroup(b->id())));
        QVERIFY(list->visualRect(f.view->indexOfTask(b->id(), 1)).isValid());

        f.click(f.view->indexOfGroup(a->id()), GroupPart::Collapse);
        QVERIFY(list->isExpanded(f.view->indexOfGroup(a->id())));
        QVERIFY(!f.view->allTasks()->isCollapsed(a->id()));
    }

    // A stamped note moves its group to the top of the list: the group
    // comes back open, or closed when the user had closed it, and the
    // other groups keep theirs.
    void groupsKeepTheirStateWhenTheirNoteMoves()
    {
        Fixture f;
        Note *a = f.add("A", "- [ ] A1", 3);
        Note *b = f.add("B", "- [ ] B1\n- [ ] B2", 2);
        Note *c = f.add("C", "- [ ] C1", 1);
        // Enough groups below for the view's record of open groups to matter.
        QList<Note *> below;
        for (int i = 0; i < 300; ++i)
            below.append(f.add(QStringLiteral("Below %1").arg(i), QStringLiteral("- [ ] Task %1").arg(i), -i));
        QVERIFY(f.open());
        QTreeView *list = f.view->list();
        const auto allBelowOpen = [&] {
            for (const Note *note : std::as_const(below)) {
                if (!list->isExpanded(f.view->indexOfGroup(note->id())))
                    return false;
            }
            return true;
        };
        f.click(f.view->indexOfGroup(c->id()), GroupPart::Collapse);
        QVERIFY(!list->isExpanded(f.view->indexOfGroup(c->id())));

        ParsedTask::setCompleted(true, ParsedTask::parse(c).at(0), c, f.store.context());
        QTRY_COMPARE(f.rows().mid(0, 7), (QStringList{"[C]", "C1", "[A]", "A1", "[B]", "B1", "B2"}));
        QVERIFY(!list->isExpanded(f.view->indexOfGroup(c->id())));
        QVERIFY(list->isExpanded(f.view->indexOfGroup(a->id())));
        QVERIFY(allBelowOpen());
        ParsedTask::setCompleted(true, ParsedTask::parse(below.last()).at(0), below.last(), f.store.context());
        QTRY_COMPARE(f.rows().mid(0, 2), (QStringList{"[Below 299]", "Task 299"}));
        QVERIFY(allBelowOpen());
        QVERIFY(!list->isExpanded(f.view->indexOfGroup(c->id())));

        f.click(f.view->indexOfTask(b->id(), 1), Part::Checkbox);
        QTRY_COMPARE(f.rows().mid(0, 5), (QStringList{"[B]", "B1", "B2", "[Below 299]", "Task 299"}));
        QVERIFY(list->isExpanded(f.view->indexOfGroup(b->id())));
        QVERIFY(f.view->indexOfTask(b->id(), 1).data(TaskItemData::CompletedRole).toBool());
        QTRY_VERIFY(list->visualRect(f.view->indexOfTask(b->id(), 1)).isValid());
        QVERIFY(!list->isExpanded(f.view->indexOfGroup(c->id())));
        QVERIFY(!list->visualRect(f.view->indexOfTask(c->id(), 0)).isValid());
    }

    void openButtonSelectsTheNote()
    {
        Fixture f;
        Note *note = f.add("Reading", "- [ ] Chapter 3", 1);
        QVERIFY(f.open());
        f.click(f.view->indexOfGroup(note->id()), GroupPart::OpenNote);
        QCOMPARE(f.appState.selectedNote(), note);
        QCOMPARE(f.appState.selectedNoteId(), std::optional(note->id()));
    }

    void sortMenuSwitchesLayouts()
    {
        Fixture f;
        f.add("Newer", "- [ ] Whenever\n- [ ] Soon @due(2025-03-13) @p(low)", 2);
        f.add("Older", "- [ ] Urgent @p(high)", 1);
        QVERIFY(f.open());
        QMenu *menu = f.view->header()->sortMenu();
        const QList<QAction *> entries = menu->actions();
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0)->text(), displayName(TaskSortMode::ByNote));
        QVERIFY(!entries.at(0)->isEnabled());
        QVERIFY(entries.at(1)->isEnabled());
        QCOMPARE(f.rows(), (QStringList{"[Newer]", "Whenever", "Soon", "[Older]", "Urgent"}));

        entries.at(1)->trigger();
        QCOMPARE(f.view->allTasks()->sortMode(), TaskSortMode::ByPriority);
        QVERIFY(!entries.at(1)->isEnabled());
        QVERIFY(entries.at(0)->isEnabled());
        QCOMPARE(f.rows(), (QStringList{"Urgent", "Soon", "Whenever"}));

        entries.at(2)->trigger();
        QCOMPARE(f.rows(), (QStringList{"Soon", "Urgent", "Whenever"}));
        entries.at(0)->trigger();
        QCOMPARE(f.rows(), (QStringList{"[Newer]", "Whenever", "Soon", "[Older]", "Urgent"}));
        QVERIFY(f.view->list()->isExpanded(f.view->list()->model()->index(0, 0)));
    }

    void priorityMenuRewritesTheLine()
    {
        Fixture f;
        Note *note = f.add("Groceries", "- [ ] Buy milk @p(low) @due(2025-01-02)\n- [ ] Bread", 1);
        QVERIFY(f.open());
        f.click(f.view->indexOfTask(note->id(), 0), Part::PriorityMenu);
        auto *menu = qobject_cast<TaskPriorityMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QVERIFY(menu->actionFor(TaskPriority::Low)->isChecked());
        menu->actionFor(TaskPriority::High)->trigger();
        menu->close();
        QCOMPARE(note->content(), QStringLiteral("- [ ] Buy milk  @due(2025-01-02) @p(high)\n- [ ] Bread"));
        QVERIFY(!f.store.context()->hasChanges());
        QTRY_COMPARE(TaskPriority(f.view->indexOfTask(note->id(), 0).data(TaskItemData::PriorityRole).toInt()),
                     TaskPriority::High);
    }

    void datePillOpensThePopoverThatFollowsTheRow()
    {
        Fixture f;
        Note *note = f.add("Trip", "- [ ] Book flights @due(2025-03-14)\n- [ ] Pack", 1);
        QVERIFY(f.open());
        const QString before = note->content();
        f.click(f.view->indexOfTask(note->id(), 0), Part::DateControl);
        TaskDatePopover *popover = f.view->datePopover();
        QVERIFY(popover);
        QVERIFY(popover->isVisible());
        QCOMPARE(popover->datePicker()->calendar()->selectedDate(), QDate(2025, 3, 14));
        QCOMPARE(note->content(), before);

        QTRY_VERIFY(popover->isDatePickerReady());
        QWidget *viewport = nullptr;
        QPoint cell = dayCell(popover->datePicker(), 20, &viewport);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
        QCOMPARE(note->content(), QStringLiteral("- [ ] Book flights @due(2025-03-20)\n- [ ] Pack"));
        QVERIFY(popover->isVisible());
        // The row is rebuilt and the popover keeps writing to it.
        QTRY_COMPARE(popover->task().dueDay(), std::optional(QDate(2025, 3, 20)));
        cell = dayCell(popover->datePicker(), 18, &viewport);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell);
        QCOMPARE(note->content(), QStringLiteral("- [ ] Book flights @due(2025-03-18)\n- [ ] Pack"));

        // A line moved by an outside edit is another row: the popover closes.
        note->setContent(QStringLiteral("# Trip\n") + note->content());
        QTRY_VERIFY(!f.view->datePopover());
    }

    void followsNoteChangesLive()
    {
        Fixture f;
        Note *note = f.add("Ideas", "Nothing yet", 1);
        QVERIFY(f.open());
        QVERIFY(f.view->isShowingEmptyState());
        note->setContent("- [ ] First idea @due(2025-03-12)");
        QTRY_VERIFY(!f.view->isShowingEmptyState());
        QCOMPARE(f.rows(), (QStringList{"[Ideas]", "First idea"}));
        QCOMPARE(f.view->indexOfTask(note->id(), 0).data(TaskItemData::DueDateLabelRole).toString(),
                 qtTrId("tasks.date.today"));
        Note *other = f.add("Later", "- [ ] Another", 5);
        QTRY_COMPARE(f.rows(), (QStringList{"[Later]", "Another", "[Ideas]", "First idea"}));
        f.store.context()->remove(other);
        QTRY_COMPARE(f.rows(), (QStringList{"[Ideas]", "First idea"}));
        QCOMPARE(f.count(TasksHeader::Count::Total), QStringLiteral("1"));
    }

    void longListsScrollByRows()
    {
        Fixture f;
        QString many;
        for (int i = 0; i < 2100; ++i)
            many += QStringLiteral("- [ ] Task %1\n").arg(i);
        Note *big = f.add("Big", many, 2);
        f.add("Small", "- [ ] One", 1);
        QVERIFY(f.open());
        QCOMPARE(f.view->list()->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
        f.view->allTasks()->setSortMode(TaskSortMode::ByDate);
        f.view->allTasks()->refresh();
        QCOMPARE(f.view->list()->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
        // A row far below the screen still follows its line.
        f.view->list()->scrollToBottom();
        QApplication::processEvents();
        const QModelIndex last = f.view->indexOfTask(big->id(), 2099);
        f.click(last, Part::Checkbox);
        QVERIFY(big->content().endsWith(QStringLiteral("- [x] Task 2099\n")));
        QTRY_VERIFY(f.view->indexOfTask(big->id(), 2099).data(TaskItemData::CompletedRole).toBool());

        big->setContent("- [ ] Few");
        QTRY_COMPARE(f.view->list()->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    }

    void startsFresh()
    {
        Fixture f;
        Note *note = f.add("A", "- [ ] A1", 1);
        QVERIFY(f.open());
        QCOMPARE(f.view->windowTitle(), qtTrId("tasks.title"));
        f.view->allTasks()->toggleCollapsed(note->id());
        f.view->allTasks()->setFilter(TaskFilter::Completed);
        f.view->allTasks()->setSortMode(TaskSortMode::ByDate);
        QVERIFY(f.open());
        QCOMPARE(f.view->allTasks()->filter(), TaskFilter::All);
        QCOMPARE(f.view->allTasks()->sortMode(), TaskSortMode::ByNote);
        QVERIFY(f.view->allTasks()->collapsedNotes().isEmpty());
        QVERIFY(f.view->header()->filterButton(TaskFilter::All)->isChecked());
    }
};

QTEST_MAIN(TestTasksView)
#include "tst_tasks_view.moc"
