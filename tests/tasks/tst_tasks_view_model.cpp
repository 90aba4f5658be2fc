// The state and models behind the all-tasks view: the snapshot (filter,
// sort orders, groups, counts), its live rebuilds, the toggle action and the
// grouped and flat models.
#include "TestStore.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "platform/locale/Translations.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"
#include "tasks/AllTasks.h"
#include "tasks/FlatTasksModel.h"
#include "tasks/NoteTaskSync.h"
#include "tasks/TaskDueDateLabel.h"
#include "tasks/TaskGroupsModel.h"
#include "tasks/TaskSnapshot.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

namespace {

// Tests that care about the date rate it against this fixed day instead of the clock, so expected
// labels and counts never age. Seen from here, 2025-03-11 is overdue, 2025-03-12 is today and
// 2025-03-13 is tomorrow.
const QDate kToday(2025, 3, 12);

// Notes in no store, newest change first in the order given.
class Workspace
{
public:
    // The workspace keeps ownership, and the returned pointer is only for editing or comparing.
    // Each note sits in its own heap allocation, so earlier pointers stay good when the vector
    // grows.
    Note *add(const QString &title, const QString &content)
    {
        m_notes.push_back(std::make_unique<Note>(title, content, std::nullopt));
        return m_notes.back().get();
    }
    // Nothing is sorted here: the order of the add() calls stands in for newest first, which is
    // the order a live note list would deliver.
    QList<Note *> notes() const
    {
        QList<Note *> list;
        for (const auto &note : m_notes)
            list.append(note.get());
        return list;
    }
    // Reads the notes as they are at the moment of the call. After a setContent() a test has to
    // build again to see the edit.
    TaskSnapshot build(TaskFilter filter, TaskSortMode mode = TaskSortMode::ByNote) const
    {
        return TaskSnapshot::build(notes(), filter, mode, DateUrgencyRater(kToday));
    }

private:
    std::vector<std::unique_ptr<Note>> m_notes;
};

// "title" of every listed task, in list order.
QStringList titles(const TaskSnapshot &snapshot)
{
    QStringList list;
    for (const TaskSnapshot::Entry &entry : snapshot.entries())
        list.append(snapshot.task(entry).title());
    return list;
}

// Stays empty for a snapshot in a flat sort mode, since those snapshots carry no groups.
QStringList groupTitles(const TaskSnapshot &snapshot)
{
    QStringList list;
    for (const TaskSnapshot::Group &group : snapshot.groups())
        list.append(group.title);
    return list;
}

// Reads one checklist line through the real parser, so the comparators are tried on what notes
// really contain. The line must yield exactly one task. The note id is random and different in
// each call, so an expected order cannot lean on equal ids.
ParsedTask task(const QString &line)
{
    const QList<ParsedTask> tasks = ParsedTask::parse(line, QUuid::createUuid());
    Q_ASSERT(tasks.size() == 1);
    return tasks.first();
}

// The stamp is set by hand because it decides the note's place: a larger number is a newer note
// and comes first. Nothing is saved here, so tests that need the note in the store call save()
// themselves.
Note *insertNote(ModelContext *context, const QString &title, const QString &content, double updatedAt)
{
    auto *note = new Note(title, content, std::nullopt);
    note->setUpdatedAt(Date(updatedAt));
    context->insert(note);
    return note;
}

// Every row of a task list model as the views read it, children indented.
QStringList dump(const QAbstractItemModel &model, const QModelIndex &parent = {})
{
    // Walks the model depth first and writes one line of text per row, so two models can be
    // compared with a single QCOMPARE and a mismatch shows which row differs.
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QStringList fields{parent.isValid() ? QStringLiteral("  ") : QString(), index.data().toString()};
        // These roles cover what the row shows and where it belongs. The due date is compared
        // through its label, so a row left with the rating of another day would differ too.
        for (const int role : {int(TaskItemData::KindRole), int(TaskItemData::TaskIdRole),
                               int(TaskItemData::CompletedRole), int(TaskItemData::PriorityRole),
                               int(TaskItemData::DueDateLabelRole), int(TaskItemData::CompletedCountRole),
                               int(TaskItemData::TaskCountRole), int(TaskItemData::IsLastInGroupRole)})
            fields.append(index.data(role).toString());
        // The note's address tells apart rows of different notes that otherwise read the same.
        fields.append(QString::number(quintptr(index.data(TaskItemData::NoteRole).value<QObject *>())));
        rows.append(fields.join(u'|'));
        // A group's tasks follow directly after the group. A task row has no rows below it, which
        // ends the recursion.
        rows.append(dump(model, index));
    }
    return rows;
}

// The model of the layout a snapshot is shown in.
std::unique_ptr<QAbstractItemModel> modelFor(TaskSortMode mode)
{
    // ByPriority and ByDate are flat and ByNote is grouped. The tests show a model snapshots of
    // the mode it was chosen for, except where a change of mode is the thing under test.
    if (isFlat(mode))
        return std::make_unique<FlatTasksModel>();
    return std::make_unique<TaskGroupsModel>();
}

void show(QAbstractItemModel *model, std::shared_ptr<const TaskSnapshot> snapshot)
{
    // The cast gives null for the grouped model, and the other branch then relies on modelFor()
    // making no third type. A new layout would need its own branch here and in taskAt().
    if (auto *flat = qobject_cast<FlatTasksModel *>(model))
        flat->setSnapshot(std::move(snapshot));
    else
        static_cast<TaskGroupsModel *>(model)->setSnapshot(std::move(snapshot));
}

const ParsedTask *taskAt(const QAbstractItemModel *model, const QModelIndex &index)
{
    // The same choice between the two models as in show(), here for a const model.
    if (auto *flat = qobject_cast<const FlatTasksModel *>(model))
        return flat->taskAt(index);
    return static_cast<const TaskGroupsModel *>(model)->taskAt(index);
}

// The first task row of a note.
QModelIndex firstTaskOf(const QAbstractItemModel &model, const Note *note, const QModelIndex &parent = {})
{
    // "First" follows the order of the model. With "K1 @p(low) @due(2025-03-20)" before "K2
    // @p(high)", the grouped and by-date layouts give K1, and the by-priority layout gives K2.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Only group rows have children, so this one function serves both layouts: it goes down
        // into groups and tests the task rows of a flat list directly.
        if (model.hasChildren(index)) {
            // An invalid result means this group belongs to another note, so the loop goes on with
            // the next one instead of returning.
            const QModelIndex child = firstTaskOf(model, note, index);
            if (child.isValid())
                return child;
        } else if (TaskItemData::Kind(index.data(TaskItemData::KindRole).toInt()) == TaskItemData::Kind::Task
                   && index.data(TaskItemData::NoteRole).value<QObject *>() == note) {
            return index;
        }
    }
    return {};
}

} // namespace

// Qt Test runs the private slots one after another and calls a test once for each row of the slot
// that shares its name plus "_data". Each test builds its own store or workspace, so no notes
// carry over between them.
class TestTasksViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparators_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("priorityOrder");
        QTest::addColumn<bool>("dateOrder");
        // The columns say whether the first task must come before the second. By priority, high
        // beats low. By date the answer turns round, because A has no date and B has one.
        QTest::newRow("higher priority") << "- [ ] A @p(high)"
                                         << "- [ ] B @p(low) @due(2025-01-01)" << true << false;
        QTest::newRow("priority over none") << "- [ ] A @p(low)"
                                            << "- [ ] B" << true << true;
        QTest::newRow("same priority, dated first") << "- [ ] A @p(high) @due(2025-03-13)"
                                                    << "- [ ] B @p(high)" << true << true;
        QTest::newRow("same priority, earlier first") << "- [ ] A @due(2025-03-01)"
                                                      << "- [ ] B @due(2025-03-02)" << true << true;
        // The two orders use the same two keys in opposite rank: priority order looks at the date
        // only on a tie, and date order looks at the priority only on a tie.
        QTest::newRow("dated low before undated high") << "- [ ] A @p(low) @due(2025-03-20)"
                                                       << "- [ ] B @p(high)" << false << true;
        QTest::newRow("undated, higher priority") << "- [ ] A @p(medium)"
                                                  << "- [ ] B @p(low)" << true << true;
        // Equal keys give false, as a sort requires of its comparison. The second task is ticked
        // to show that completion is no sort key.
        QTest::newRow("equal") << "- [ ] A @p(low) @due(2025-03-20)"
                               << "- [x] B @p(low) @due(2025-03-20)" << false << false;
        // February has no 30th, so the task counts as undated. With no priority on either side
        // nothing is left to tell the two apart, and both orders give false.
        QTest::newRow("invalid date counts as none") << "- [ ] A @due(2025-02-30)"
                                                     << "- [ ] B" << false << false;
    }
    void comparators()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, priorityOrder);
        QFETCH(bool, dateOrder);
        // Both functions answer "does the first go strictly before the second", so false covers a
        // tie as well as the reverse order.
        QCOMPARE(TaskSnapshot::priorityOrder(task(first), task(second)), priorityOrder);
        QCOMPARE(TaskSnapshot::dateOrder(task(first), task(second)), dateOrder);
    }

    void sortOrders_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("by note") << int(TaskSortMode::ByNote) << QStringList{"N1", "N2", "N3", "N4", "O1", "O2", "O3"};
        // High comes first, N3 with a date before O2 without one. N1, O1 and O3 tie on medium and
        // 2025-03-14 and keep their note and line order. N4 is low and N2 has no priority, so it
        // ends the list.
        QTest::newRow("by priority") << int(TaskSortMode::ByPriority)
                                     << QStringList{"N3", "O2", "N1", "O1", "O3", "N4", "N2"};
        // Dated tasks lead: N3 on the 10th, then the three on the 14th in note order. The undated
        // ones follow by priority: O2 high, N4 low, N2 none.
        QTest::newRow("by date") << int(TaskSortMode::ByDate) << QStringList{"N3", "N1", "O1", "O3", "O2", "N4", "N2"};
    }
    void sortOrders()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        Workspace workspace;
        // Newer note first; equal keys keep note order, then line order.
        workspace.add("Newer",
                      "- [ ] N1 @p(medium) @due(2025-03-14)\n"
                      "text\n"
                      "- [ ] N2\n"
                      "- [x] N3 @p(high) @due(2025-03-10)\n"
                      "- [ ] N4 @p(low)");
        workspace.add("Older",
                      "- [ ] O1 @p(medium) @due(2025-03-14)\n"
                      "- [ ] O2 @p(high)\n"
                      "- [ ] O3 @due(2025-03-14) @p(medium)");
        // O3 writes its date before its priority and still ties with O1, so the order of the
        // markers on a line must not matter.
        QCOMPARE(titles(workspace.build(TaskFilter::All, TaskSortMode(mode))), expected);
    }

    void filterGroupsAndCounts_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QList<int>>("counts"); // total, completed, pending, overdue
        // The seven lines are A1, A2, A3, B1, C1 and two without a title. A2, B1 and one untitled
        // line are ticked, which leaves 4 pending. Overdue are A1 and C1: A3 is due today, and A2
        // is past its date but done.
        QTest::newRow("all") << int(TaskFilter::All) << QStringList{"A1", "A2", "A3", "B1", "C1"}
                             << QStringList{"A", "B", "C"} << QList<int>{7, 3, 4, 2};
        // B drops out of the groups because its only task is done: a note without a listed task
        // gets no group.
        QTest::newRow("pending") << int(TaskFilter::Pending) << QStringList{"A1", "A3", "C1"} << QStringList{"A", "C"}
                                 << QList<int>{7, 3, 4, 2};
        // Total, completed and pending stay the same under each filter, while overdue falls to 0
        // here because the listed tasks, A2 and B1, are both done.
        QTest::newRow("completed") << int(TaskFilter::Completed) << QStringList{"A2", "B1"} << QStringList{"A", "B"}
                                   << QList<int>{7, 3, 4, 0};
    }
    void filterGroupsAndCounts()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, groups);
        QFETCH(QList<int>, counts);
        Workspace workspace;
        workspace.add("A", "- [ ] A1 @due(2025-03-11)\n- [X] A2 @due(2025-03-01)\n- [ ] A3 @due(2025-03-12)");
        workspace.add("B", "- [x] B1");
        // A checklist line without a title is no task, but it is counted.
        workspace.add("C", "- [ ] C1 @due(2024-12-31)\n- [ ] @p(high)\n- [x] @due(2025-01-01)");
        // A note without checklist lines adds neither a group nor anything to the counts.
        workspace.add("D", "No checklist here");
        const TaskSnapshot snapshot = workspace.build(TaskFilter(filter));
        QCOMPARE(titles(snapshot), listed);
        QCOMPARE(groupTitles(snapshot), groups);
        const TaskSnapshot::Counts &c = snapshot.counts();
        QCOMPARE((QList<int>{c.total, c.completed, c.pending, c.overdue}), counts);
    }

    // The note counts its checklist lines itself, and the parser counts them again while it
    // collects tasks. The two must agree on each input, or the totals would depend on which one
    // was asked.
    void readingCountsChecklistLinesAsTheNoteDoes_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("tasks");
        // Indents of spaces or tabs, trailing blanks and a capital X are all accepted, so three
        // lines give three items, two of them done.
        QTest::newRow("plain") << "- [ ] a\n  - [x] b  \n\t- [X] c" << 3 << 2 << 3;
        // Once the marker is taken off, no title remains. Such a line counts as an item, and as a
        // done one when ticked, yet gives no task to list.
        QTest::newRow("no title") << "- [ ] @p(high)\n- [x] @due(2025-01-01)" << 2 << 1 << 0;
        // A mark followed by nothing but blanks is not even an item, unlike a mark followed by a
        // marker.
        QTest::newRow("mark alone") << "- [ ] \n- [ ]\n- [x]   " << 0 << 0 << 0;
        // Near misses, none of which counts: another bullet, no blank after the dash, empty
        // brackets, a letter other than x, and a mark that does not start its line.
        QTest::newRow("not marks") << "* [ ] a\n-[ ] b\n- [] c\n- [y] d\ntext - [ ] e" << 0 << 0 << 0;
        // A no-break space, an em space and an ideographic space count as blanks around a line,
        // just like ordinary spaces and tabs.
        QTest::newRow("unicode blanks") << QStringLiteral("\u00A0- [ ] a\n\u2003- [x] b\u3000") << 2 << 1 << 2;
        // A combining mark after the blank joins it: a checklist line to the
        // count, but no task to the reader.
        QTest::newRow("combining mark") << QStringLiteral("- [ ] \u0301x") << 1 << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0 << 0;
        QTest::newRow("trailing line feed") << "- [x] a\n" << 1 << 1 << 1;
    }
    void readingCountsChecklistLinesAsTheNoteDoes()
    {
        QFETCH(QString, content);
        QFETCH(int, total);
        QFETCH(int, completed);
        QFETCH(int, tasks);
        const Note note(QStringLiteral("N"), content, std::nullopt);
        QCOMPARE(note.checklistItemCount(), total);
        QCOMPARE(note.completedChecklistItemCount(), completed);
        QList<ParsedTask> read;
        // Both the list and the counts start out empty, so what they hold after the call comes
        // from this one content.
        Note::ChecklistCounts counts;
        ParsedTask::parseAppending(content, note.id(), read, counts);
        QCOMPARE(counts.total, total);
        QCOMPARE(counts.completed, completed);
        QCOMPARE(read.size(), tasks);
    }

    // A group carries two kinds of numbers: completedCount and taskCount describe the whole note,
    // while entryCount is how many of its tasks the filter lists. Here the badge reads 1 of 3
    // while two rows are shown.
    void badgeCountsEveryTaskWhateverTheFilter()
    {
        Workspace workspace;
        workspace.add("Groceries", "- [x] Milk\n- [ ] Bread\n- [ ] Eggs");
        const TaskSnapshot snapshot = workspace.build(TaskFilter::Pending);
        QCOMPARE(snapshot.groups().size(), 1);
        const TaskSnapshot::Group &group = snapshot.groups().first();
        QCOMPARE(group.completedCount, 1);
        QCOMPARE(group.taskCount, 3);
        QCOMPARE(group.entryCount, 2);
    }

    void emptyUnderEachFilter_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("empty");
        // The mark alone is neither a task nor a counted item, so even the widest filter has
        // nothing to list.
        QTest::newRow("no task, all") << "text\n- [ ] \n" << int(TaskFilter::All) << true;
        QTest::newRow("all done, pending") << "- [x] A" << int(TaskFilter::Pending) << true;
        QTest::newRow("none done, completed") << "- [ ] A" << int(TaskFilter::Completed) << true;
        QTest::newRow("one open, pending") << "- [ ] A" << int(TaskFilter::Pending) << false;
    }
    void emptyUnderEachFilter()
    {
        QFETCH(QString, content);
        QFETCH(int, filter);
        QFETCH(bool, empty);
        Workspace workspace;
        workspace.add("Note", content);
        // Being empty depends on the filter and never on the sort mode, so the same answer is
        // expected in each of them.
        for (TaskSortMode mode : allTaskSortModes)
            QCOMPARE(workspace.build(TaskFilter(filter), mode).isEmpty(), empty);
    }

    void followsNotesLive()
    {
        TestStore store;
        ModelContext *context = store.context();
        insertNote(context, "Old", "- [ ] Old task", 10);
        AllTasks tasks(context);
        tasks.setTodayFunction([] { return kToday; });
        // Builds the snapshot at once, without waiting for the event loop. That gives the test a
        // settled starting point before it begins to count signals.
        tasks.refresh();
        QCOMPARE(titles(*tasks.snapshot()), QStringList{"Old task"});

        QSignalSpy rebuilt(&tasks, &AllTasks::snapshotChanged);
        // Three writes in one turn of the event loop. Each affects the list, but they must lead to
        // a single rebuild.
        Note *fresh = insertNote(context, "New", "- [ ] New task", 20);
        fresh->setContent("- [ ] New task\n- [x] Second");
        fresh->setTitle("Renamed");
        // The snapshot is marked out of date as soon as something changes, while the rebuild
        // itself waits for the event loop. Until then the old snapshot stays in place and no
        // signal is sent.
        QVERIFY(tasks.isStale());
        QCOMPARE(rebuilt.count(), 0);
        QTRY_COMPARE(rebuilt.count(), 1); // once for the whole turn
        QCOMPARE(titles(*tasks.snapshot()), (QStringList{"New task", "Second", "Old task"}));
        QCOMPARE(groupTitles(*tasks.snapshot()), (QStringList{"Renamed", "Old"}));

        // A stamp moves the note to the top.
        Note *old = static_cast<Note *>(tasks.notes()->recordAt(1));
        // The new stamp of 30 passes the other note's 20. That works because setContent() and
        // setTitle() above left that note's stamp alone, otherwise it would still be the newest.
        old->setUpdatedAt(Date(30));
        QTRY_COMPARE(rebuilt.count(), 2);
        QCOMPARE(groupTitles(*tasks.snapshot()), (QStringList{"Old", "Renamed"}));

        // Writes that change no list leave the snapshot alone.
        old->setIsPinned(true);
        // Gives a wrongly queued rebuild the chance to run. Without this call the unchanged count
        // below would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(rebuilt.count(), 2);

        // The pointer must not be used after this, so the rest of the test looks only at the
        // snapshot.
        context->remove(fresh);
        QTRY_COMPARE(rebuilt.count(), 3);
        QCOMPARE(titles(*tasks.snapshot()), QStringList{"Old task"});
    }

    // A rebuild reads again only the notes whose content changed; the tasks
    // of the others are kept from their last reading.
    void rebuildReadsOnlyChangedNotes()
    {
        TestStore store;
        insertNote(store.context(), "Kept", "- [ ] Kept task", 10);
        insertNote(store.context(), "Edited", "- [ ] Edited task", 20);
        // Saving and reopening gives notes whose content lies in the store and can be dropped from
        // memory again. The pointers from the inserts belong to the time before the reopening,
        // which is why the notes are fetched anew further down.
        QVERIFY(store.context()->save());
        QVERIFY(store.reopen());
        AllTasks tasks(store.context());
        tasks.setTodayFunction([] { return kToday; });
        tasks.refresh();
        QCOMPARE(titles(*tasks.snapshot()), (QStringList{"Edited task", "Kept task"}));

        // The list is newest first, so the note stamped 20 is at position 0 and the one stamped 10
        // at position 1.
        Note *kept = static_cast<Note *>(tasks.notes()->recordAt(1));
        Note *edited = static_cast<Note *>(tasks.notes()->recordAt(0));
        // Drops the loaded content of the note that stays as it is. From here on, anything that
        // reads this content loads it again, which leaves a visible trace.
        QVERIFY(kept->releaseLazyValue(Note::Content));
        edited->setContent("- [x] Edited task\n- [ ] Added");
        tasks.refresh();
        // "Kept task" is still listed although its content is out of memory, so it came from the
        // earlier reading.
        QCOMPARE(titles(*tasks.snapshot()), (QStringList{"Edited task", "Added", "Kept task"}));
        QCOMPARE(tasks.snapshot()->counts().completed, 1);
        // Had the rebuild read this note, its content would be loaded by now. This is the check
        // the test exists for, so nothing before it may touch kept->content().
        QVERIFY(kept->isFaulted(Note::Content));
    }

    void filterAndSortModeRebuild()
    {
        TestStore store;
        insertNote(store.context(), "N", "- [ ] B @p(low)\n- [x] A @p(high)", 1);
        AllTasks tasks(store.context());
        // The state a new view starts from: everything listed, grouped by note, nothing collapsed
        // and no note to scroll to.
        QCOMPARE(tasks.filter(), TaskFilter::All);
        QCOMPARE(tasks.sortMode(), TaskSortMode::ByNote);
        QVERIFY(tasks.collapsedNotes().isEmpty());
        QVERIFY(!tasks.scrollTargetNote());

        // A new sort mode or filter shows in the snapshot after the next rebuild. Calling
        // refresh() forces that rebuild instead of waiting for the event loop.
        tasks.setSortMode(TaskSortMode::ByPriority);
        tasks.refresh();
        QCOMPARE(titles(*tasks.snapshot()), (QStringList{"A", "B"}));
        QVERIFY(tasks.snapshot()->groups().isEmpty());
        // The sort mode set before stays in force. A is ticked and leaves the list, so only B
        // remains.
        tasks.setFilter(TaskFilter::Pending);
        tasks.refresh();
        QCOMPARE(titles(*tasks.snapshot()), QStringList{"B"});
    }

    void toggleRewritesTheLineStampsAndTargetsTheNote_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<bool>>("recordsDone"); // the note's task records, in line order
        QTest::newRow("complete") << 1 << "# List\n  - [x] Open @p(high)\n- [x] Done\n" << QList<bool>{true, true};
        QTest::newRow("reopen") << 2 << "# List\n  - [ ] Open @p(high)\n- [ ] Done\n" << QList<bool>{false, false};
    }
    void toggleRewritesTheLineStampsAndTargetsTheNote()
    {
        QFETCH(int, line);
        QFETCH(QString, expected);
        QFETCH(QList<bool>, recordsDone);
        TestStore store;
        Note *note = insertNote(store.context(), "List", "# List\n  - [ ] Open @p(high)\n- [x] Done\n", 1);
        // Creates the task records from the content before the toggle, so that the test can watch
        // them follow the line. The save after it leaves the context without changes, and whatever
        // is pending later must come from the toggle.
        NoteTaskSync::sync(*note, *store.context());
        QVERIFY(store.context()->save());
        AllTasks tasks(store.context());
        const TaskSnapshot &snapshot = *tasks.snapshot();
        // Finds the entry by note and line, since its position in the list depends on filter and
        // sort mode. A negative result means that the line is not listed.
        const qsizetype entry = snapshot.indexOfEntry(note->id(), line);
        QVERIFY(entry >= 0);
        QSignalSpy targeted(&tasks, &AllTasks::scrollTargetNoteChanged);

        tasks.toggle(snapshot.task(snapshot.entries().at(entry)), note);
        QCOMPARE(note->content(), expected);
        // The note was stamped 1, so any later value shows that the toggle counts as an edit and
        // will move the note to the top.
        QVERIFY(note->updatedAt() > Date(1));
        // The task records follow the line in the same save (the tray lists them).
        QList<bool> done;
        for (const NoteTask *record : note->tasks())
            done.append(record->isCompleted());
        QCOMPARE(done, recordsDone);
        // Still two records for two lines: following the tick must not leave duplicates behind.
        QCOMPARE(store.context()->fetchCount<NoteTask>(), 2);
        // The toggle saves by itself. The caller has no save of its own to make, and content and
        // records reach the store together.
        QVERIFY(!store.context()->hasChanges());
        QCOMPARE(targeted.count(), 1);
        QCOMPARE(tasks.scrollTargetNote(), std::optional(note->id()));
    }

    // A list model following the live snapshots changes only what changed
    // and ends with the rows a fresh build gives: a tick (which stamps the
    // note and so moves it to the top), a tick written in place, a task
    // added, a task deleted, an outside edit of content, title and date, a
    // note coming and a note going, in each layout and under two filters.
    void modelsFollowChangesAsAFreshBuild_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("change");
        const QStringList changes{"tick",         "tick in place", "add",       "delete",
                                  "outside edit", "new note",      "note gone", "several at once"};
        // Three sort modes, two filters and eight changes make 48 rows. Tags are put together from
        // the raw values, such as "byPriority, pending, tick", so a failure names its exact
        // combination.
        for (const TaskSortMode mode : {TaskSortMode::ByNote, TaskSortMode::ByPriority, TaskSortMode::ByDate}) {
            for (const TaskFilter filter : {TaskFilter::All, TaskFilter::Pending}) {
                for (const QString &change : changes) {
                    QTest::addRow("%s, %s, %s", qPrintable(rawValue(mode)), qPrintable(rawValue(filter)),
                                  qPrintable(change))
                        << int(mode) << int(filter) << change;
                }
            }
        }
    }

    void modelsFollowChangesAsAFreshBuild()
    {
        QFETCH(int, mode);
        QFETCH(int, filter);
        QFETCH(QString, change);
        TestStore store;
        ModelContext *context = store.context();
        // The stamps 50, 40, 30 and 20 put the notes at positions 0 to 3: Kept, Other, Edited,
        // Last. The changes below rely on these positions and on the gaps between the stamps.
        Note *kept = insertNote(context, "Kept", "- [ ] K1 @p(low) @due(2025-03-20)\n- [ ] K2 @p(high)", 50);
        insertNote(context, "Other", "Intro\n- [ ] O1 @p(medium)\n- [x] O2 @due(2025-03-01)", 40);
        Note *edited =
            insertNote(context, "Edited", "# Plan\n- [ ] E1 @p(high) @due(2025-03-10)\n- [ ] E2\n- [x] E3 @p(low)", 30);
        insertNote(context, "Last", "- [ ] L1 @due(2025-03-12)\n- [ ] L2 @p(high) @due(2025-03-12)", 20);
        AllTasks tasks(context);
        tasks.setTodayFunction([] { return kToday; });
        tasks.setFilter(TaskFilter(filter));
        tasks.setSortMode(TaskSortMode(mode));
        tasks.refresh();

        const std::unique_ptr<QAbstractItemModel> model = modelFor(TaskSortMode(mode));
        // The tester listens to the model and checks its indexes, parents and change signals while
        // it is updated, so a wrongly announced insert or removal fails the test even if the final
        // rows are right.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        show(model.get(), tasks.snapshot());
        // A row the change leaves alone keeps its place in the views.
        const QPersistentModelIndex keptRow = firstTaskOf(*model, kept);
        // A persistent index is kept up to date by the model through inserts, removals and moves,
        // but it turns invalid if its own row is removed or the model is reset. That makes it a
        // witness for the row being left alone.
        QVERIFY(keptRow.isValid());
        const QString keptTitle = keptRow.data().toString();
        // The spies start after the first show(), so filling the model is not counted as a change.
        QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);

        QString content = edited->content();
        if (change == "tick") {
            // Index 1 among the parsed tasks is E2. This way of ticking also stamps the note, so
            // Edited goes from third place to the top together with its tasks.
            ParsedTask::setCompleted(true, ParsedTask::parse(edited).at(1), edited, context);
        } else if (change == "tick in place") {
            // Writes the same tick without a stamp, so the note keeps its place and only the one
            // row should read differently.
            edited->setContent(content.replace("- [ ] E2", "- [x] E2"));
        } else if (change == "add") {
            edited->setContent(content.replace("- [ ] E2", "- [ ] E2\n- [ ] Added @p(high) @due(2025-03-11)"));
        } else if (change == "delete") {
            edited->setContent(content.remove("- [ ] E1 @p(high) @due(2025-03-10)\n"));
        } else if (change == "outside edit") {
            // E1 and E2 trade places and markers, E3 goes and E4 comes. The stamp of 10 then puts
            // the note below Last, which has 20, so its content, title and position all change in
            // one update.
            edited->setContent("- [ ] E2 @p(low)\nNew intro\n- [x] E1 @p(high)\n- [ ] E4 @due(2025-03-09)");
            edited->setTitle("Renamed");
            edited->setUpdatedAt(Date(10));
        } else if (change == "new note") {
            // A stamp of 35 puts the new note between Other at 40 and Edited at 30, so its rows go
            // into the middle of the grouped list and not to an end.
            insertNote(context, "New", "- [ ] N1 @p(high)\n- [x] N2", 35);
        } else if (change == "note gone") {
            context->remove(edited);
        } else if (change == "several at once") {
            // Both notes are looked up by position before anything is written, because the changes
            // that follow reorder the list. The result is Last, freshly stamped, then New at 45,
            // Other at 40 and Kept at 5.
            Note *last = static_cast<Note *>(tasks.notes()->recordAt(3));
            Note *other = static_cast<Note *>(tasks.notes()->recordAt(1));
            ParsedTask::setCompleted(true, ParsedTask::parse(last).at(0), last, context);
            context->remove(edited);
            insertNote(context, "New", "- [ ] N1 @p(high)\n- [x] N2", 45);
            // A line put at the head moves each of the note's other tasks down by one line, which
            // changes their ids as well.
            other->setContent("- [ ] O0 @p(high)\n" + other->content());
            kept->setUpdatedAt(Date(5)); // read as before, now at the bottom
        }
        tasks.refresh();
        show(model.get(), tasks.snapshot());

        // The yardstick is built from the live list in its present order, but with each note read
        // from scratch. A stale reading kept by the live side would therefore show up as a
        // difference.
        QList<Note *> notes;
        for (Record *record : tasks.notes()->records())
            notes.append(static_cast<Note *>(record));
        const std::unique_ptr<QAbstractItemModel> fresh = modelFor(TaskSortMode(mode));
        show(fresh.get(),
             std::make_shared<TaskSnapshot>(
                 TaskSnapshot::build(notes, TaskFilter(filter), TaskSortMode(mode), DateUrgencyRater(kToday))));
        QCOMPARE(dump(*model), dump(*fresh));
        // A reset would also end with the right rows, but views would lose their selection, scroll
        // position and expanded groups. Hence the separate check that none took place.
        QCOMPARE(reset.count(), 0);
        QVERIFY(keptRow.isValid());
        QCOMPARE(keptRow.data().toString(), keptTitle);
        // The index must still stand for the same task of the same note, not merely for some row
        // that has moved into its place.
        QCOMPARE(keptRow.data(TaskItemData::NoteRole).value<QObject *>(), kept);
        QCOMPARE(taskAt(model.get(), keptRow)->title(), keptTitle);
        // When a note only comes, nothing may be removed, and when one only goes, nothing may be
        // inserted. Either would mean that rows were rebuilt without need.
        if (change == "new note")
            QVERIFY(inserted.count() > 0 && removed.count() == 0);
        if (change == "note gone")
            QVERIFY(removed.count() > 0 && inserted.count() == 0);
        // Under the pending filter the ticked task leaves the list, so "no row comes or goes" can
        // be asked only when all tasks are listed. The order holds because completion is no sort
        // key.
        if (change == "tick in place" && TaskFilter(filter) == TaskFilter::All) {
            // Only the ticked row (and in groups its badge) reads differently.
            QCOMPARE(inserted.count() + removed.count(), 0);
            QCOMPARE(changed.count(), isFlat(TaskSortMode(mode)) ? 1 : 2);
        }
    }

    // Tasks that sort alike keep the notes' order, newest change first, in
    // a flat list that follows a note moving to the top.
    void flatListKeepsTiesInNoteOrderAcrossMoves_data()
    {
        // Only the flat modes are tried, because with groups the tasks of a note stay together
        // anyway.
        QTest::addColumn<int>("mode");
        QTest::newRow("byPriority") << int(TaskSortMode::ByPriority);
        QTest::newRow("byDate") << int(TaskSortMode::ByDate);
    }

    void flatListKeepsTiesInNoteOrderAcrossMoves()
    {
        QFETCH(int, mode);
        TestStore store;
        ModelContext *context = store.context();
        // "A first" leads in both modes: it has the highest priority, and with no dates at all the
        // date order falls back to priority. The comparisons below skip it with mid(1) and look
        // only at the tied tasks.
        insertNote(context, "A", "- [ ] A same @p(low)\n- [ ] A first @p(high)", 30);
        insertNote(context, "B", "- [ ] B same @p(low)", 20);
        Note *c = insertNote(context, "C", "- [ ] C same @p(low)\n- [x] C done @p(low)", 10);
        AllTasks tasks(context);
        tasks.setTodayFunction([] { return kToday; });
        tasks.setSortMode(TaskSortMode(mode));
        tasks.refresh();
        FlatTasksModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSnapshot(tasks.snapshot());
        QCOMPARE(titles(*tasks.snapshot()).mid(1), (QStringList{"A same", "B same", "C same", "C done"}));

        // The stamp of 40 passes A's 30. Both tasks of C must move ahead of the others as a pair
        // and keep their line order, although their sort keys have not changed.
        c->setUpdatedAt(Date(40));
        tasks.refresh();
        model.setSnapshot(tasks.snapshot());
        QStringList shown;
        // Reads the titles from the model rather than from the snapshot, since the model got there
        // by updating its rows. The last check then compares the two.
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.index(row).data().toString());
        QCOMPARE(shown.mid(1), (QStringList{"C same", "C done", "A same", "B same"}));
        QCOMPARE(titles(*tasks.snapshot()), shown);
    }

    void collapsedNotesToggle()
    {
        TestStore store;
        AllTasks tasks(store.context());
        QSignalSpy changed(&tasks, &AllTasks::collapsedNotesChanged);
        // The id belongs to no note in the store. Collapsing works on the id alone and does not
        // look the note up.
        const QUuid id = QUuid::createUuid();
        tasks.toggleCollapsed(id);
        QVERIFY(tasks.isCollapsed(id));
        tasks.toggleCollapsed(id);
        QVERIFY(!tasks.isCollapsed(id));
        QCOMPARE(changed.count(), 2);
        // The signal carries the id of the note that changed, so a listener can update that one
        // group.
        QCOMPARE(changed.at(0).at(0).toUuid(), id);
    }

    void groupsModelShape()
    {
        Workspace workspace;
        Note *a = workspace.add("A", "- [ ] A1 @p(high) @due(2025-03-11)\n- [x] A2");
        workspace.add("B", "- [ ] B1");
        TaskGroupsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSnapshot(std::make_shared<TaskSnapshot>(workspace.build(TaskFilter::All)));

        QCOMPARE(model.rowCount(), 2);
        const QModelIndex groupA = model.index(0, 0);
        QVERIFY(model.isGroup(groupA));
        QCOMPARE(groupA.data().toString(), QStringLiteral("A"));
        QCOMPARE(groupA.data(TaskItemData::CompletedCountRole).toInt(), 1);
        QCOMPARE(groupA.data(TaskItemData::TaskCountRole).toInt(), 2);
        QCOMPARE(model.noteAt(groupA), a);
        QCOMPARE(model.rowCount(groupA), 2);

        const QModelIndex a1 = model.index(0, 0, groupA);
        QCOMPARE(a1.parent(), groupA);
        QCOMPARE(a1.data().toString(), QStringLiteral("A1"));
        // Enum values travel through the model as plain integers and are cast back by the reader.
        QCOMPARE(TaskPriority(a1.data(TaskItemData::PriorityRole).toInt()), TaskPriority::High);
        // The due date of 2025-03-11 lies one day before the fixed today, so the rating and the
        // label both have to say overdue.
        QCOMPARE(DateUrgency(a1.data(TaskItemData::UrgencyRole).toInt()), DateUrgency::Overdue);
        QCOMPARE(a1.data(TaskItemData::DueDateLabelRole).toString(), qtTrId("tasks.date.overdue"));
        QCOMPARE(a1.data(TaskItemData::TaskIdRole).toString(),
                 a->id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-0"));
        QVERIFY(!a1.data(TaskItemData::IsLastInGroupRole).toBool());
        QVERIFY(model.index(1, 0, groupA).data(TaskItemData::IsLastInGroupRole).toBool());
        QCOMPARE(model.indexOfTask(a->id(), 1), model.index(1, 0, groupA));
        QCOMPARE(model.indexOfGroup(a->id()), groupA);
        // Views look no further than a task row for children.
        QVERIFY(a1.flags().testFlag(Qt::ItemNeverHasChildren));
        QVERIFY(!groupA.flags().testFlag(Qt::ItemNeverHasChildren));
    }

    void groupsModelUpdatesInPlaceWhenTheShapeStays()
    {
        Workspace workspace;
        Note *a = workspace.add("A", "- [ ] A1\n- [ ] A2");
        workspace.add("B", "- [ ] B1");
        TaskGroupsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSnapshot(std::make_shared<TaskSnapshot>(workspace.build(TaskFilter::All)));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // The model does not watch the note. The edit reaches it only with the next snapshot,
        // which it compares with the one it already shows.
        a->setContent("- [x] A1\n- [ ] A2");
        model.setSnapshot(std::make_shared<TaskSnapshot>(workspace.build(TaskFilter::All)));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 2); // the badge and the row
        // The first argument of dataChanged is the top left index. The group is announced before
        // the task inside it, so swapping the two signals would break this test.
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(0, 0));
        QCOMPARE(changed.at(1).at(0).value<QModelIndex>(), model.index(0, 0, model.index(0, 0)));

        // Under pending the done task leaves the list: the shape changes.
        model.setSnapshot(std::make_shared<TaskSnapshot>(workspace.build(TaskFilter::Pending)));
        QCOMPARE(reset.count(), 1);
        // A1 is done and A2 is open, so one row is left in the first group.
        QCOMPARE(model.rowCount(model.index(0, 0)), 1);
    }

    void flatModelRowsAndUpdates()
    {
        Workspace workspace;
        Note *a = workspace.add("A", "- [ ] Low @p(low)\n- [ ] High @p(high)");
        FlatTasksModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSnapshot(std::make_shared<TaskSnapshot>(workspace.build(TaskFilter::All, TaskSortMode::ByPriority)));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("High"));
        QCOMPARE(model.noteAt(model.index(0)), a);
        QCOMPARE(model.taskAt(model.index(0))->lineIndex(), 1);
        // A flat list has no groups, and its very last row takes the role of the last one in a
        // group.
        QVERIFY(model.index(1).data(TaskItemData::IsLastInGroupRole).toBool());
        // An undated task gives an invalid QVariant rather than some default date, so a reader can
        // tell "no date" by isValid().
        QVERIFY(!model.index(1).data(TaskItemData::DueDateRole).isValid());

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The low task gains a date but stays second, because priority ranks above the date in
        // this mode. One row changes its text and none moves.
        a->setContent("- [ ] Low @p(low) @due(2025-03-13)\n- [ ] High @p(high)");
        model.setSnapshot(std::make_shared<TaskSnapshot>(workspace.build(TaskFilter::All, TaskSortMode::ByPriority)));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(1));
        QCOMPARE(model.index(1).data(TaskItemData::DueDateLabelRole).toString(), qtTrId("tasks.date.tomorrow"));

        // A new day re-rates every row.
        model.setSnapshot(std::make_shared<TaskSnapshot>(TaskSnapshot::build(
            workspace.notes(), TaskFilter::All, TaskSortMode::ByPriority, DateUrgencyRater(kToday.addDays(1)))));
        // A single further signal covers the whole list. The notes are untouched here, and only
        // the day handed to the rater differs, so the task due on the 13th turns from tomorrow
        // into today.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.index(1).data(TaskItemData::DueDateLabelRole).toString(), qtTrId("tasks.date.today"));

        // Reordered rows move; only another filter or sort mode resets.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // The two priorities are swapped, so the rows must trade places. The model may do this by
        // taking a row out and putting it back, but not by a reset.
        a->setContent("- [ ] Low @p(high)\n- [ ] High @p(low)");
        model.setSnapshot(std::make_shared<TaskSnapshot>(workspace.build(TaskFilter::All, TaskSortMode::ByPriority)));
        QCOMPARE(reset.count(), 0);
        QVERIFY(removed.count() > 0);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("Low"));
        model.setSnapshot(std::make_shared<TaskSnapshot>(workspace.build(TaskFilter::All, TaskSortMode::ByDate)));
        // Both tasks are undated by now, so the date order falls back to priority and lists them
        // just as before. The reset comes from the new sort mode alone.
        QCOMPARE(reset.count(), 1);
    }

    // The all-tasks view shows a title's words, never its inline marks; ticking the task keeps the line's markup.
    void aTaskTitleShowsItsWordsNotItsMarks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("grouped by note") << int(TaskSortMode::ByNote);
        QTest::newRow("flat by priority") << int(TaskSortMode::ByPriority);
    }
    void aTaskTitleShowsItsWordsNotItsMarks()
    {
        QFETCH(int, mode);
        const auto sortMode = TaskSortMode(mode);
        // Bold, italic, struck-out text, code and a link on one line. The star inside the code
        // must survive as text, while the link leaves only its label and the priority marker
        // leaves nothing.
        const QString line = "- [ ] buy **milk** and *eggs*, ~~old~~ `a*b` [shop](https://shop.example/x_y_) @p(high)";
        TestStore store;
        Note *note = insertNote(store.context(), "Errands", line, 1);
        QVERIFY(store.context()->save());
        AllTasks tasks(store.context());
        const std::unique_ptr<QAbstractItemModel> model = modelFor(sortMode);
        show(model.get(),
             std::make_shared<TaskSnapshot>(
                 TaskSnapshot::build({note}, TaskFilter::All, sortMode, DateUrgencyRater(kToday))));
        // In the flat layout the task is a top-level row, and in the grouped one it is the first
        // child of the first group.
        const QModelIndex row = isFlat(sortMode) ? model->index(0, 0) : model->index(0, 0, model->index(0, 0));
        QCOMPARE(row.data().toString(), "buy milk and eggs, old a*b shop");
        QVERIFY(row.data(Qt::ToolTipRole).toString().contains("buy milk and eggs, old a*b shop"));

        const TaskSnapshot &snapshot = *tasks.snapshot();
        tasks.toggle(snapshot.task(snapshot.entries().at(snapshot.indexOfEntry(note->id(), 0))), note);
        // The whole line is compared with only its box replaced, so a toggle that wrote back the
        // cleaned title would fail here.
        QCOMPARE(note->content(), QString(line).replace("- [ ]", "- [x]"));
    }

    // A marker written in code is the title's text, as the editor shows it: no due date, no pill; the row's date
    // and priority go on the line's end, and the code stays as it was.
    void aMarkerInCodeIsTheTitlesText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("grouped by note") << int(TaskSortMode::ByNote);
        QTest::newRow("flat by date") << int(TaskSortMode::ByDate);
    }
    void aMarkerInCodeIsTheTitlesText()
    {
        QFETCH(int, mode);
        const auto sortMode = TaskSortMode(mode);
        const QString line = "- [ ] Check `@due(2026-12-20)` format";
        TestStore store;
        Note *note = insertNote(store.context(), "Release", line, 1);
        QVERIFY(store.context()->save());
        const std::unique_ptr<QAbstractItemModel> model = modelFor(sortMode);
        // Builds and shows a new snapshot in each call, so each check reads the note as it is now.
        // The returned index is meant for immediate use, because the next call updates the model
        // again.
        const auto row = [&] {
            show(model.get(),
                 std::make_shared<TaskSnapshot>(
                     TaskSnapshot::build({note}, TaskFilter::All, sortMode, DateUrgencyRater(kToday))));
            return isFlat(sortMode) ? model->index(0, 0) : model->index(0, 0, model->index(0, 0));
        };
        QCOMPARE(row().data().toString(), "Check @due(2026-12-20) format");
        // The date inside the code must not become the task's date, so both the date role and the
        // label stay empty.
        QVERIFY(!row().data(TaskItemData::DueDateRole).isValid());
        QVERIFY(row().data(TaskItemData::DueDateLabelRole).toString().isEmpty());

        const ParsedTask task = ParsedTask::parse(note).first();
        ParsedTask::setDueDate(Date::fromDateTime(kToday.addDays(1).startOfDay()), task, note, store.context());
        // The note is parsed again because setDueDate() has just rewritten the line, and the
        // earlier task still describes the line before that.
        ParsedTask::setPriority(TaskPriority::High, ParsedTask::parse(note).first(), note, store.context());
        // The new markers are added at the end in the order of the two calls. The marker inside
        // the code is not taken for an existing date, which would have been replaced in place.
        QCOMPARE(note->content(), line + " @due(2025-03-13) @p(high)");
        QCOMPARE(row().data().toString(), "Check @due(2026-12-20) format");
        QCOMPARE(row().data(TaskItemData::DueDateLabelRole).toString(), qtTrId("tasks.date.tomorrow"));
        QCOMPARE(row().data(TaskItemData::PriorityRole).toInt(), int(TaskPriority::High));
    }

    void dueDateLabels_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("expected");
        QTest::newRow("yesterday") << kToday.addDays(-1) << qtTrId("tasks.date.overdue");
        QTest::newRow("today") << kToday << qtTrId("tasks.date.today");
        QTest::newRow("tomorrow") << kToday.addDays(1) << qtTrId("tasks.date.tomorrow");
        // Five days after March 12 is March 17. Beyond tomorrow the label is the date itself,
        // written the way the given locale does it.
        QTest::newRow("in five days") << kToday.addDays(5) << QStringLiteral("Mar 17");
        // The year is left out even when it differs from the current one.
        QTest::newRow("next year") << QDate(2026, 1, 2) << QStringLiteral("Jan 2");
    }
    void dueDateLabels()
    {
        QFETCH(QDate, day);
        QFETCH(QString, expected);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(taskDueDateLabel(Date::fromDateTime(day.startOfDay()), DateUrgencyRater(kToday), english), expected);
        // Later in the day reads the same.
        const Date evening = Date::fromDateTime(QDateTime(day, QTime(21, 30)));
        QCOMPARE(taskDueDateLabel(evening, DateUrgencyRater(kToday), english), expected);
    }

    void dueDateLabelFollowsTheLocale()
    {
        // The same March 17 as in the English case, but Spanish puts the day first and writes the
        // month in lower case.
        const Date day = Date::fromDateTime(QDate(2025, 3, 17).startOfDay());
        QCOMPARE(taskDueDateLabel(day, DateUrgencyRater(kToday), QLocale(QLocale::Spanish, QLocale::Spain)),
                 QStringLiteral("17 mar"));
    }

    void rawValuesAndSymbols()
    {
        QCOMPARE(rawValue(TaskFilter::Pending), QStringLiteral("pending"));
        QCOMPARE(taskFilterFromRawValue(u"completed"), std::optional(TaskFilter::Completed));
        // Reading a raw value is case-sensitive, and an unknown text gives an empty optional
        // instead of a default filter.
        QVERIFY(!taskFilterFromRawValue(u"Completed"));
        QCOMPARE(rawValue(TaskSortMode::ByPriority), QStringLiteral("byPriority"));
        QCOMPARE(taskSortModeFromRawValue(u"byDate"), std::optional(TaskSortMode::ByDate));
        QCOMPARE(symbolName(TaskSortMode::ByNote), QStringLiteral("doc.text"));
        QCOMPARE(symbolName(TaskSortMode::ByPriority), QStringLiteral("flag.fill"));
        QCOMPARE(symbolName(TaskSortMode::ByDate), QStringLiteral("calendar"));
    }

    // Pins the exact wording of each key in both languages. Without a translation qtTrId() returns
    // the key itself, so a missing entry fails the comparison instead of passing unnoticed.
    void everyKeyHasBothTexts_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        QTest::newRow("title") << QByteArray("tasks.title") << "Tasks"
                               << "Tareas";
        QTest::newRow("filter all") << QByteArray("tasks.filter.all") << "All"
                                    << "Todas";
        QTest::newRow("filter pending") << QByteArray("tasks.filter.pending") << "Pending"
                                        << "Pendientes";
        QTest::newRow("filter completed") << QByteArray("tasks.filter.completed") << "Completed"
                                          << "Completadas";
        QTest::newRow("sort note") << QByteArray("tasks.sort.byNote") << "By Note"
                                   << "Por nota";
        QTest::newRow("sort priority") << QByteArray("tasks.sort.byPriority") << "By Priority"
                                       << "Por prioridad";
        QTest::newRow("sort date") << QByteArray("tasks.sort.byDate") << "By Date"
                                   << "Por fecha";
        QTest::newRow("open note") << QByteArray("tasks.openNote") << "Open Note"
                                   << "Abrir nota";
        QTest::newRow("no tasks") << QByteArray("tasks.noTasks") << "No Tasks"
                                  << "Sin tareas";
        QTest::newRow("no notes") << QByteArray("tasks.noNotesWithTasks")
                                  << "Checklist items in your notes show up here."
                                  << QStringLiteral("Las listas de tareas de tus notas aparecen aquí.");
        QTest::newRow("no pending") << QByteArray("tasks.noPending") << "Everything is done."
                                    << "No queda nada pendiente.";
        QTest::newRow("no completed") << QByteArray("tasks.noCompleted") << "No task has been completed yet."
                                      << QStringLiteral("Todavía no has completado ninguna tarea.");
        QTest::newRow("high") << QByteArray("tasks.priority.high") << "High"
                              << "Alta";
        QTest::newRow("medium") << QByteArray("tasks.priority.medium") << "Medium"
                                << "Media";
        QTest::newRow("low") << QByteArray("tasks.priority.low") << "Low"
                             << "Baja";
        QTest::newRow("none") << QByteArray("tasks.priority.none") << "None"
                              << "Ninguna";
        QTest::newRow("priority") << QByteArray("tasks.priority.label") << "Priority"
                                  << "Prioridad";
        QTest::newRow("today") << QByteArray("tasks.date.today") << "Today"
                               << "Hoy";
        QTest::newRow("tomorrow") << QByteArray("tasks.date.tomorrow") << "Tomorrow" << QStringLiteral("Mañana");
        QTest::newRow("overdue") << QByteArray("tasks.date.overdue") << "Overdue"
                                 << "Vencida";
        QTest::newRow("remove date") << QByteArray("tasks.removeDate") << "Remove Date"
                                     << "Quitar fecha";
    }
    void everyKeyHasBothTexts()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        // The installed language holds for the whole program, not just for this lookup. Each row
        // therefore installs the language it needs before asking for a text.
        QVERIFY(Translations::install(QLocale("en_US")));
        QCOMPARE(qtTrId(key.constData()), english);
        QVERIFY(Translations::install(QLocale("es_ES")));
        QCOMPARE(qtTrId(key.constData()), spanish);
        // Puts English back, so that whatever looks up a text after this row does not get Spanish.
        QVERIFY(Translations::install(QLocale("en_US")));
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestTasksViewModel)
#include "tst_tasks_view_model.moc"
