#include "SidebarFixture.h"
#include "model/NoteTask.h"
#include "sidebar/FolderExpansion.h"
#include "sidebar/SidebarListModel.h"
#include "sidebar/SidebarModel.h"

#include <QSignalSpy>
#include <QTest>

using SidebarItem = AppState::SidebarItem;
using RowKind = SidebarListModel::RowKind;

class TestSidebarModel : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SidebarFixture> f;
    std::unique_ptr<SidebarModel> sidebar;

    void makeSidebar() { sidebar = std::make_unique<SidebarModel>(f->context(), f->appState.get(), *f->preferences); }

private Q_SLOTS:
    void initTestCase() { SidebarFixture::useTestEnvironment(); }
    void init() { f = std::make_unique<SidebarFixture>(); }
    void cleanup()
    {
        sidebar.reset();
        f.reset();
    }

    // --- Tasks badge ---

    void theBadgeCountsChecklistItemsOfAllNotes()
    {
        Note *open = f->addNote(QStringLiteral("open"), QStringLiteral("- [ ] a\n  - [ ] b\ntext\n- [ ] c"));
        makeSidebar();
        QCOMPARE(sidebar->taskCounts(), (SidebarModel::TaskCounts{0, 3}));
        QCOMPARE(SidebarListModel::taskBadgeText(0, 3), QStringLiteral("0/3"));

        QSignalSpy changed(sidebar.get(), &SidebarModel::taskCountsChanged);
        Note *done = f->addNote(QStringLiteral("done"), QStringLiteral("- [x] d\n- [X] e\n- [ ] f"));
        QCOMPARE(sidebar->taskCounts(), (SidebarModel::TaskCounts{2, 6}));
        open->setContent(QStringLiteral("- [x] a"));
        QCOMPARE(sidebar->taskCounts(), (SidebarModel::TaskCounts{3, 4}));
        f->context()->remove(done);
        QCOMPARE(sidebar->taskCounts(), (SidebarModel::TaskCounts{1, 1}));
        QCOMPARE(changed.count(), 3);
        open->setTitle(QStringLiteral("renamed")); // no change of counts, no signal
        QCOMPARE(changed.count(), 3);
    }

    // Counting reads the note's whole text: only a new text counts it again, not
    // the note's other writes (its task records and change date, which a save
    // of a note with thousands of tasks makes).
    void aNoteIsCountedAgainOnlyForANewText()
    {
        Note *note = f->addNote(QStringLiteral("n"), QStringLiteral("- [ ] a\n- [x] b"));
        makeSidebar();
        const qsizetype counted = sidebar->notesCounted();
        note->setTitle(QStringLiteral("renamed"));
        note->setUpdatedAt(Date::now());
        note->setTasks({new NoteTask(QStringLiteral("a"), QString(), std::nullopt, 0)});
        note->setIsPinned(true);
        QCOMPARE(sidebar->notesCounted(), counted);
        note->setContent(QStringLiteral("- [x] a\n- [x] b\n- [ ] c"));
        QCOMPARE(sidebar->notesCounted(), counted + 1);
        QCOMPARE(sidebar->taskCounts(), (SidebarModel::TaskCounts{2, 3}));
    }

    void theBadgeIsAbsentWithoutChecklistItems()
    {
        f->addNote(QStringLiteral("plain"), QStringLiteral("- bullet\n[ ] not a task"));
        makeSidebar();
        QCOMPARE(sidebar->taskCounts(), (SidebarModel::TaskCounts{0, 0}));
        SidebarListModel rows(sidebar.get());
        QCOMPARE(rows.data(rows.index(int(RowKind::Tasks)), SidebarListModel::BadgeRole).toString(), QString());
    }

    // --- Selection ---

    void choosingHomeClearsTheNoteOnALaterTurn()
    {
        Note *note = f->addNote(QStringLiteral("n"));
        makeSidebar();
        for (int round = 0; round < 2; ++round) { // also when home is already selected
            f->appState->selectNote(note);
            sidebar->select(SidebarItem::home());
            QCOMPARE(f->appState->selectedNote(), note);
            QTRY_VERIFY(!f->appState->selectedNote());
            QCOMPARE(f->appState->sidebarSelection(), SidebarItem::home());
        }
    }

    void choosingTasksOrAFolderKeepsTheNote()
    {
        Folder *folder = f->addFolder(QStringLiteral("F"), 0);
        Note *note = f->addNote(QStringLiteral("n"));
        f->appState->selectNote(note);
        makeSidebar();
        sidebar->select(SidebarItem::tasks());
        QTRY_COMPARE(f->appState->sidebarSelection(), SidebarItem::tasks());
        sidebar->select(SidebarItem::folder(folder->id()));
        QTRY_COMPARE(f->appState->sidebarSelection(), SidebarItem::folder(folder->id()));
        QCOMPARE(f->appState->selectedNote(), note);
    }

    // --- The list's rows ---

    void theListShowsHomeTasksHeaderAndFolders()
    {
        Folder *a = f->addFolder(QStringLiteral("A"), 0);
        f->addFolder(QStringLiteral("a1"), 0, a);
        f->addFolder(QStringLiteral("B"), 1);
        makeSidebar();
        SidebarListModel rows(sidebar.get());
        QCOMPARE(rows.rowCount(), 5);
        QCOMPARE(rows.kindAt(0), RowKind::Home);
        QCOMPARE(rows.kindAt(1), RowKind::Tasks);
        QCOMPARE(rows.kindAt(2), RowKind::FoldersHeader);
        QCOMPARE(rows.data(rows.index(3)).toString(), QStringLiteral("A"));
        QVERIFY(rows.data(rows.index(3), SidebarListModel::HasChildrenRole).toBool());
        QVERIFY(!rows.data(rows.index(4), SidebarListModel::HasChildrenRole).toBool());
        QVERIFY(!rows.itemAt(2));
        QCOMPARE(rows.itemAt(3), std::optional<SidebarItem>(SidebarItem::folder(a->id())));

        sidebar->expansion().toggle(a->id()); // the rows follow the expansion
        QCOMPARE(rows.rowCount(), 6);
        QCOMPARE(rows.data(rows.index(4), SidebarListModel::DepthRole).toInt(), 1);
        QCOMPARE(rows.rowOf(SidebarItem::folder(a->id())), 3);
        QCOMPARE(rows.rowOf(SidebarItem::search()), -1);

        f->addFolder(QStringLiteral("C"), 2); // and the store
        QCOMPARE(rows.rowCount(), 7);
    }

    void theListWithoutFoldersShowsItsHeader()
    {
        makeSidebar();
        SidebarListModel rows(sidebar.get());
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.kindAt(2), RowKind::FoldersHeader);
    }

    void theSelectedRowFollowsTheAppState()
    {
        makeSidebar();
        SidebarListModel rows(sidebar.get());
        QVERIFY(rows.data(rows.index(0), SidebarListModel::SelectedRole).toBool());
        f->appState->setSidebarSelection(SidebarItem::tasks());
        QVERIFY(!rows.data(rows.index(0), SidebarListModel::SelectedRole).toBool());
        QVERIFY(rows.data(rows.index(1), SidebarListModel::SelectedRole).toBool());
    }

    // --- Split ---

    void theSplitRatio()
    {
        makeSidebar();
        QCOMPARE(sidebar->foldersPanelRatio(), 0.6);
        sidebar->setFoldersPanelRatio(0.95); // written by the drag only; read as stored
        QCOMPARE(SidebarModel(f->context(), f->appState.get(), *f->preferences).foldersPanelRatio(), 0.95);
    }

    void draggingTheSeparator_data()
    {
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("expected");
        QTest::newRow("down 50 of 1000") << 50.0 << 0.65;
        QTest::newRow("up 100 of 1000") << -100.0 << 0.5;
        QTest::newRow("far up") << -1000.0 << 0.3;
        QTest::newRow("far down") << 1000.0 << 0.85;
    }
    void draggingTheSeparator()
    {
        QFETCH(double, dy);
        QFETCH(double, expected);
        QCOMPARE(SidebarModel::draggedFoldersPanelRatio(0.6, 1000, dy), expected);
    }
};

QTEST_MAIN(TestSidebarModel)
#include "tst_sidebar_model.moc"
