/*
 * Checks how the sidebar orders, flattens, moves, drops, deletes, creates and edits folders, how
 * it remembers which are expanded, and how it reads colour texts. Tests build folders in a fresh
 * fixture, act through FolderOperations, then read the result back from the folders and from the
 * tree. f->tree() fetches again at each call, so it is called anew after a change, and row offsets
 * refer to the tree and expansion set passed along with them. Many tests end by checking that the
 * context has no unsaved changes, because the operations save by themselves.
 */
#include "SidebarFixture.h"
#include "platform/UuidText.h"
#include "platform/style/NamedColors.h"
#include "sidebar/FolderExpansion.h"
#include "sidebar/FolderOperations.h"
#include "sidebar/FolderStyle.h"
#include "sidebar/FolderTree.h"
#include "sidebar/SidebarModel.h"

#include <QTest>

using SidebarItem = AppState::SidebarItem;

class TestSidebarFolders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SidebarFixture> f;

    // Made anew for each operation, so two operations share only the store and the app state.
    FolderOperations operations() const { return FolderOperations(f->context(), f->appState.get()); }
    QStringList storedExpansion() const
    {
        // A second Preferences object on the same file: a change that stayed inside a
        // FolderExpansion would not show up here.
        Preferences reread(f->preferences->fileName());
        return reread.stringListValue(FolderExpansion::kExpandedFolderIdsKey);
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so rows never see each other's folders.
    void init() { f = std::make_unique<SidebarFixture>(); }
    void cleanup() { f.reset(); }

    // --- Ordering and flattening ---

    void siblingsAreOrderedStablyBySortOrder()
    {
        f->addFolder(QStringLiteral("first zero"), 0);
        f->addFolder(QStringLiteral("second zero"), 0);
        f->addFolder(QStringLiteral("minus one"), -1);
        QList<Folder *> list = f->context()->fetch(FetchDescriptor<Folder>()); // in insertion order
        // The two folders with order 0 must keep their insertion order, which needs a stable sort.
        FolderTree::sortBySortOrder(list);
        QCOMPARE(
            SidebarFixture::names(list),
            (QStringList{QStringLiteral("minus one"), QStringLiteral("first zero"), QStringLiteral("second zero")}));

        QList<Folder *> empty;
        FolderTree::sortBySortOrder(empty);
        QVERIFY(empty.isEmpty());
    }

    void flatteningShowsExpandedSubtreesDepthFirst()
    {
        // Tree: A (0) > a1 (0) > a1x (0); A > a2 (1); B (1) > b1 (0).
        Folder *a = f->addFolder(QStringLiteral("A"), 0);
        Folder *b = f->addFolder(QStringLiteral("B"), 1);
        f->addFolder(QStringLiteral("a2"), 1, a); // added before a1, shown after it
        Folder *a1 = f->addFolder(QStringLiteral("a1"), 0, a);
        f->addFolder(QStringLiteral("a1x"), 0, a1);
        f->addFolder(QStringLiteral("b1"), 0, b);

        // With nothing expanded only the root folders have rows.
        QCOMPARE(SidebarFixture::rows(f->tree().flatten({})),
                 (QStringList{QStringLiteral("A@0"), QStringLiteral("B@0")}));
        // a1x comes between a1 and a2 because a subtree is finished before the next sibling. B is
        // not in the set, so b1 has no row.
        QCOMPARE(SidebarFixture::rows(f->tree().flatten({a->id(), a1->id()})),
                 (QStringList{QStringLiteral("A@0"), QStringLiteral("a1@1"), QStringLiteral("a1x@2"),
                              QStringLiteral("a2@1"), QStringLiteral("B@0")}));
        // A child's expansion shows nothing while its parent is collapsed.
        QCOMPARE(SidebarFixture::rows(f->tree().flatten({a1->id()})),
                 (QStringList{QStringLiteral("A@0"), QStringLiteral("B@0")}));
    }

    void aFolderWhoseParentIsMissingIsShownNowhere()
    {
        f->addFolder(QStringLiteral("root"), 0);
        // Built by hand because addFolder() takes an existing parent, while this parent id belongs
        // to no folder.
        auto *orphan = new Folder(QStringLiteral("orphan"), QStringLiteral("folder"), QStringLiteral("#007AFF"),
                                  QUuid::createUuid(), 0);
        f->context()->insert(orphan);
        // The orphan is not treated as a root, and putting the missing parent's id into the
        // expanded set does not bring it out either.
        QCOMPARE(SidebarFixture::rows(f->tree().flatten({orphan->parentId().value()})),
                 QStringList{QStringLiteral("root@0")});
    }

    // --- Reordering among siblings ---

    void reorder_data()
    {
        // The sort orders given to A, B and C before the move. The offsets and the destination are
        // row numbers in the flattened list.
        QTest::addColumn<QList<qint64>>("initialOrders");
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<qint64>>("expectedOrders");

        const QList<qint64> plain{0, 1, 2};
        const QList<qint64> renumbered{0, 1, 2};
        // The destination is the row dropped on: a folder moving down lands after that row, one
        // moving up lands before it. So 0 to 2 gives B, C, A, and 2 to 0 gives C, A, B.
        QTest::newRow("A onto C's row") << plain << QList<int>{0} << 2 << QStringList{"B", "C", "A"} << renumbered;
        QTest::newRow("C onto A's row") << plain << QList<int>{2} << 0 << QStringList{"C", "A", "B"} << renumbered;
        // One past the last row has the same effect as the last row itself.
        QTest::newRow("A past the end") << plain << QList<int>{0} << 3 << QStringList{"B", "C", "A"} << renumbered;
        QTest::newRow("A onto B's row") << plain << QList<int>{0} << 1 << QStringList{"B", "A", "C"} << renumbered;
        // "First" means the lowest offset, not the first in the list: 0 is A, and A onto row 2
        // gives B, C, A. Moving B, which is listed first, would give A, C, B.
        QTest::newRow("only the first of several moves")
            << plain << QList<int>{1, 0} << 2 << QStringList{"B", "C", "A"} << renumbered;
        // B is dropped on its own row, so the order stays, yet the siblings are renumbered from 0,
        // 0, 5 to 0, 1, 2.
        QTest::newRow("0, 0, 5 renumbered")
            << QList<qint64>{0, 0, 5} << QList<int>{1} << 1 << QStringList{"A", "B", "C"} << renumbered;
        // Three rows have offsets 0 to 2, so 3 names no folder. Nothing is moved and the old
        // orders stay, without renumbering.
        QTest::newRow("offset outside the list")
            << QList<qint64>{0, 0, 5} << QList<int>{3} << 0 << QStringList{"A", "B", "C"} << QList<qint64>{0, 0, 5};
        QTest::newRow("no offsets") << QList<qint64>{0, 0, 5} << QList<int>{} << 0 << QStringList{"A", "B", "C"}
                                    << QList<qint64>{0, 0, 5};
    }
    void reorder()
    {
        QFETCH(QList<qint64>, initialOrders);
        QFETCH(QList<int>, offsets);
        QFETCH(int, destination);
        QFETCH(QStringList, expected);
        QFETCH(QList<qint64>, expectedOrders);

        Folder *a = f->addFolder(QStringLiteral("A"), initialOrders.at(0));
        f->addFolder(QStringLiteral("B"), initialOrders.at(1));
        f->addFolder(QStringLiteral("C"), initialOrders.at(2));
        // Saved first, so that unsaved changes found at the end could only come from the move.
        f->context()->save();
        const Date stamp = a->updatedAt();
        // Nothing is expanded, so row numbers equal positions among the root folders.
        operations().moveFolders(f->tree(), {}, offsets, destination);

        const QList<Folder *> roots = f->tree().rootFolders();
        QCOMPARE(SidebarFixture::names(roots), expected);
        QCOMPARE(SidebarFixture::sortOrders(roots), expectedOrders);
        // Renumbering must not make a folder look edited.
        QCOMPARE(a->updatedAt(), stamp);
        QVERIFY(!f->context()->hasChanges()); // saved
    }

    void reorderNeverChangesAParent()
    {
        Folder *a = f->addFolder(QStringLiteral("A"), 0);
        Folder *b = f->addFolder(QStringLiteral("B"), 1);
        f->addFolder(QStringLiteral("C"), 2);
        Folder *b1 = f->addFolder(QStringLiteral("b1"), 0, b);
        const QSet<QUuid> expanded{b->id()};
        // Rows: A, B, b1, C. A moved down onto b1's row goes after all root folders.
        operations().moveFolders(f->tree(), expanded, {0}, 2);
        // b1 is not a sibling of A, so its row gives no position among the roots. A therefore goes
        // to the end, and not right after B.
        QCOMPARE(SidebarFixture::names(f->tree().rootFolders()), (QStringList{"B", "C", "A"}));
        QVERIFY(!a->parentId());
        // Rows: B, b1, C, A. A moved up onto b1's row goes before all root folders.
        operations().moveFolders(f->tree(), expanded, {3}, 1);
        QCOMPARE(SidebarFixture::names(f->tree().rootFolders()), (QStringList{"A", "B", "C"}));
        // The child whose row was the destination stays where it was.
        QCOMPARE(b1->parentId(), std::optional<QUuid>(b->id()));
    }

    // gapAfter is the row just above the gap, with -1 for the gap above the first row. The result
    // is a destination for moveFolders(), or -1 when the folder would stay in place.
    void gapsBecomeDestinations_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("gapAfter");
        QTest::addColumn<int>("destination");
        QTest::newRow("just below itself") << 0 << 0 << -1;
        QTest::newRow("just above itself") << 2 << 1 << -1;
        // Moving down, the destination is the row above the gap, here 1. Moving up it is the row
        // below, gapAfter + 1, so a gap of -1 gives 0.
        QTest::newRow("down, after the row above the gap") << 0 << 1 << 1;
        QTest::newRow("up, before the row below the gap") << 2 << -1 << 0;
    }
    void gapsBecomeDestinations()
    {
        QFETCH(int, source);
        QFETCH(int, gapAfter);
        QFETCH(int, destination);
        QCOMPARE(SidebarModel::moveDestination(source, gapAfter), destination);
    }

    void droppingBetweenRowsPlacesTheFolderInTheGap()
    {
        f->addFolder(QStringLiteral("A"), 0);
        f->addFolder(QStringLiteral("B"), 1);
        f->addFolder(QStringLiteral("C"), 2);
        // A into the gap between B and C.
        operations().moveFolders(f->tree(), {}, {0}, SidebarModel::moveDestination(0, 1));
        // The destination is 1, B's row; A moves down and so lands after it.
        QCOMPARE(SidebarFixture::names(f->tree().rootFolders()), (QStringList{"B", "A", "C"}));
        // C into the gap between B and A.
        operations().moveFolders(f->tree(), {}, {2}, SidebarModel::moveDestination(2, 0));
        // Rows are now B, A, C. The gap after row 0 gives destination 1, A's row, and C moves up
        // to land before it.
        QCOMPARE(SidebarFixture::names(f->tree().rootFolders()), (QStringList{"B", "C", "A"}));
    }

    // --- Drops on a folder row ---

    void droppingANoteMovesItWithoutStampingIt()
    {
        Folder *work = f->addFolder(QStringLiteral("Work"), 0);
        Folder *home = f->addFolder(QStringLiteral("Home"), 1);
        Note *loose = f->addNote(QStringLiteral("loose"));
        Note *elsewhere = f->addNote(QStringLiteral("elsewhere"), {}, home);
        FolderExpansion expansion(*f->preferences);

        // Both ways of writing an id are accepted: the one from UuidText and Qt's own without
        // braces. The second note already has a folder and is simply moved over.
        QVERIFY(operations().handleDrop({UuidText::format(loose->id()), elsewhere->id().toString(QUuid::WithoutBraces)},
                                        work, expansion));
        QCOMPARE(loose->folderId(), std::optional<QUuid>(work->id()));
        QCOMPARE(elsewhere->folderId(), std::optional<QUuid>(work->id()));
        // addNote() set this fixed time, so a stamp with the current time would show.
        QCOMPARE(loose->updatedAt(), Date(1000));
        QCOMPARE(elsewhere->updatedAt(), Date(1000));
        QVERIFY(!expansion.contains(work->id())); // notes do not expand the folder
    }

    // Rows name folders by their titles, which the test looks up in byName once it has built the
    // tree.
    void droppedFolders_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expectedParent"); // empty: top level
        QTest::addColumn<qint64>("expectedSortOrder");
        QTest::addColumn<bool>("targetExpanded");

        // Tree: A (0) > a1 (0) > a1x (0); A > a2 (1); B (1)
        QTest::newRow("onto itself") << "A"
                                     << "A"
                                     << "" << qint64(0) << false;
        // A under its own descendant would cut both off from the roots in a loop, so nothing moves
        // and the target stays collapsed.
        QTest::newRow("onto its child") << "A"
                                        << "a1"
                                        << "" << qint64(0) << false;
        QTest::newRow("onto its grandchild") << "A"
                                             << "a1x"
                                             << "" << qint64(0) << false;
        // B has no children, and the first folder dropped into it gets sort order 1, not 0. The
        // target is expanded so that the moved folder can be seen.
        QTest::newRow("into a collapsed folder") << "a2"
                                                 << "B"
                                                 << "B" << qint64(1) << true;
        // Dropping on the present parent still counts as a move: A's children have 0 and 1, so a1
        // gets 2 and becomes the last.
        QTest::newRow("onto its current parent") << "a1"
                                                 << "A"
                                                 << "A" << qint64(2) << true;
        QTest::newRow("a root into another root") << "B"
                                                  << "a1x"
                                                  << "a1x" << qint64(1) << true;
    }
    void droppedFolders()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, expectedParent);
        QFETCH(qint64, expectedSortOrder);
        QFETCH(bool, targetExpanded);

        QHash<QString, Folder *> byName;
        byName[u"A"_qs] = f->addFolder(u"A"_qs, 0);
        byName[u"B"_qs] = f->addFolder(u"B"_qs, 1);
        byName[u"a1"_qs] = f->addFolder(u"a1"_qs, 0, byName[u"A"_qs]);
        byName[u"a2"_qs] = f->addFolder(u"a2"_qs, 1, byName[u"A"_qs]);
        byName[u"a1x"_qs] = f->addFolder(u"a1x"_qs, 0, byName[u"a1"_qs]);
        f->context()->save();
        Folder *moved = byName[dragged];
        const std::optional<QUuid> oldParent = moved->parentId();
        const Date stamp = moved->updatedAt();
        // Starts empty with the new preferences, so an expanded target can only be the work of the
        // drop.
        FolderExpansion expansion(*f->preferences);

        // The drop is reported as accepted even in the rows where the folder does not move.
        QVERIFY(operations().handleDrop({UuidText::format(moved->id())}, byName[target], expansion));
        // An empty name means that the parent stays what it was, which for the root folder A is
        // none.
        const std::optional<QUuid> parent =
            expectedParent.isEmpty() ? oldParent : std::optional<QUuid>(byName[expectedParent]->id());
        QCOMPARE(moved->parentId(), parent);
        QCOMPARE(moved->sortOrder(), expectedSortOrder);
        QCOMPARE(expansion.contains(byName[target]->id()), targetExpanded);
        QCOMPARE(moved->updatedAt(), stamp);
        // A refused drop leaves nothing unsaved either.
        QVERIFY(!f->context()->hasChanges());
    }

    void severalTextsApplyInTurnAndTheDropIsAlwaysAccepted()
    {
        Folder *target = f->addFolder(QStringLiteral("Target"), 0);
        Folder *other = f->addFolder(QStringLiteral("Other"), 1);
        Note *note = f->addNote(QStringLiteral("note"));
        FolderExpansion expansion(*f->preferences);
        // Text that is no id and an id that matches nothing come first, to show that they are
        // skipped without ending the loop. One drop may mix notes and folders.
        const QStringList texts{QStringLiteral("not a uuid"), UuidText::format(QUuid::createUuid()),
                                UuidText::format(note->id()), UuidText::format(other->id())};
        QVERIFY(operations().handleDrop(texts, target, expansion));
        QCOMPARE(note->folderId(), std::optional<QUuid>(target->id()));
        QCOMPARE(other->parentId(), std::optional<QUuid>(target->id()));
        // Accepted although nothing in it can be used.
        QVERIFY(operations().handleDrop({QStringLiteral("nothing")}, target, expansion));
    }

    void droppedTextsAreSplitIntoLines()
    {
        // The carriage return and the spaces are trimmed from each line, and empty lines are
        // dropped, so the four pieces come down to two.
        QCOMPARE(FolderOperations::droppedTexts(QStringLiteral(" a \r\n\nb\n")), (QStringList{"a", "b"}));
    }

    void moveToRootKeepsSortOrder()
    {
        Folder *parent = f->addFolder(QStringLiteral("P"), 0);
        Folder *child = f->addFolder(QStringLiteral("c"), 7, parent);
        operations().moveToRoot(child);
        QVERIFY(!child->parentId());
        // The order 7 is carried over as it is; the folder is not renumbered among its new
        // siblings.
        QCOMPARE(child->sortOrder(), 7);
        // Nothing was saved beforehand, so moveToRoot() must have saved the new folders as well.
        QVERIFY(!f->context()->hasChanges());
    }

    // --- Deleting ---

    void deletingARootFolderLiftsItsChildren()
    {
        // Tree: root (0) > child (4) > grandchild (0), with a note in root and one in child.
        Folder *root = f->addFolder(QStringLiteral("root"), 0);
        Folder *child = f->addFolder(QStringLiteral("child"), 4, root);
        Folder *grandchild = f->addFolder(QStringLiteral("grandchild"), 0, child);
        Note *inRoot = f->addNote(QStringLiteral("in root"), {}, root);
        Note *inChild = f->addNote(QStringLiteral("in child"), {}, child);
        f->context()->save();

        operations().deleteFolder(root);
        // folders() sorts all levels together by sortOrder, so grandchild with 0 comes before
        // child with 4.
        QCOMPARE(SidebarFixture::names(f->folders()), (QStringList{"grandchild", "child"}));
        QVERIFY(!child->parentId());
        QCOMPARE(child->sortOrder(), 4);
        // Only direct children are lifted; what lies deeper keeps its parent.
        QCOMPARE(grandchild->parentId(), std::optional<QUuid>(child->id()));
        // The root has no parent to take its note, so the note ends up in no folder instead of
        // being deleted.
        QVERIFY(!inRoot->folderId());
        QCOMPARE(inChild->folderId(), std::optional<QUuid>(child->id()));
        QCOMPARE(inRoot->updatedAt(), Date(1000));
        QVERIFY(!f->context()->hasChanges());
    }

    void deletingANestedFolderPutsItsChildrenUnderItsParent()
    {
        Folder *root = f->addFolder(QStringLiteral("root"), 0);
        Folder *middle = f->addFolder(QStringLiteral("middle"), 0, root);
        Folder *leaf = f->addFolder(QStringLiteral("leaf"), 0, middle);
        Folder *deeper = f->addFolder(QStringLiteral("deeper"), 0, leaf);
        operations().deleteFolder(middle);
        // The child takes over the deleted folder's parent, so the branch moves up one level as a
        // whole.
        QCOMPARE(leaf->parentId(), std::optional<QUuid>(root->id()));
        QCOMPARE(deeper->parentId(), std::optional<QUuid>(leaf->id()));
    }

    void deletingTheSelectedFolderShowsHome_data()
    {
        QTest::addColumn<bool>("selectDeleted");
        QTest::newRow("the selected folder") << true;
        QTest::newRow("another folder") << false;
    }
    void deletingTheSelectedFolderShowsHome()
    {
        QFETCH(bool, selectDeleted);
        Folder *doomed = f->addFolder(QStringLiteral("doomed"), 0);
        Folder *kept = f->addFolder(QStringLiteral("kept"), 1);
        // Holds the id, not the folder, so it can still be compared after the deletion.
        const SidebarItem selection = SidebarItem::folder((selectDeleted ? doomed : kept)->id());
        f->appState->setSidebarSelection(selection);
        operations().deleteFolder(doomed);
        // The selection falls back to home only if it pointed at the deleted folder.
        QCOMPARE(f->appState->sidebarSelection(), selectDeleted ? SidebarItem::home() : selection);
    }

    void theListDeletesByFlattenedOffsets()
    {
        Folder *a = f->addFolder(QStringLiteral("A"), 0);
        f->addFolder(QStringLiteral("a1"), 0, a);
        f->addFolder(QStringLiteral("B"), 1);
        f->addFolder(QStringLiteral("C"), 2);
        FolderExpansion expansion(*f->preferences);
        // A has to be expanded for a1 to take up row 1; otherwise the offsets would mean other
        // folders.
        expansion.insert(a->id());
        // Rows: A, a1, B, C. Delete a1 and C; 9 is outside the list.
        operations().deleteFolders(f->tree(), expansion.ids(), {3, 9, 1});
        // The offsets belong to the rows of the tree passed in, so 3 is C and 1 is a1. The unknown
        // 9 is skipped and does not stop the others.
        QCOMPARE(SidebarFixture::names(f->folders()), (QStringList{"A", "B"}));
        QVERIFY(expansion.contains(a->id()));
    }

    void deletedFoldersStayInTheRememberedExpansion()
    {
        Folder *a = f->addFolder(QStringLiteral("A"), 0);
        // Copied while the folder still exists, because the id is needed after the deletion.
        const QUuid id = a->id();
        FolderExpansion expansion(*f->preferences);
        expansion.insert(id);
        operations().deleteFolder(a);
        QVERIFY(expansion.contains(id));
        // The stored list is not tidied up either, so ids without a folder are to be expected in
        // it.
        QCOMPARE(storedExpansion(), QStringList{UuidText::format(id)});
    }

    // --- Parent cycles (an import can write one) ---

    void aParentCycleEndsEveryWalk()
    {
        // Four shapes in one store: a plain root, the loop x > y > x, and a folder that is its own
        // parent.
        Folder *root = f->addFolder(QStringLiteral("root"), 0);
        Folder *x = f->addFolder(QStringLiteral("x"), 0);
        Folder *y = f->addFolder(QStringLiteral("y"), 0, x);
        Folder *self = f->addFolder(QStringLiteral("self"), 0);
        // The loop can only be closed afterwards, since y needs x to exist before it can be added
        // under it.
        x->setParentId(y->id());
        self->setParentId(self->id());
        const FolderTree tree = f->tree();
        const QSet<QUuid> all{root->id(), x->id(), y->id(), self->id()};

        // Every folder of a loop has a parent that exists, so none of them is a root and no walk
        // from the roots reaches them, even with all ids expanded.
        QCOMPARE(SidebarFixture::rows(tree.flatten(all)), QStringList{QStringLiteral("root@0")});
        // The walk goes from x to y and stops on coming back to x; the starting folder is not
        // listed as its own ancestor.
        QCOMPARE(tree.ancestorIds(x->id()), QList<QUuid>{y->id()});
        QCOMPARE(tree.ancestorIds(self->id()), QList<QUuid>{});
        // The searched folder is not on the loop, so this ends only because the walk notices the
        // repetition.
        QVERIFY(!tree.isAncestor(root, x));
        QVERIFY(tree.isAncestor(y, x));
        QVERIFY(!tree.isAncestor(root, self));

        // Flattening a folder of the loop directly still ends.
        QList<FlatFolderItem> items;
        tree.flatten(x, 0, all, items);
        // A folder met again still gets a row, but its children are not walked a second time. That
        // is why x shows up at depth 2 and the list ends there.
        QCOMPARE(SidebarFixture::rows(items),
                 (QStringList{QStringLiteral("x@0"), QStringLiteral("y@1"), QStringLiteral("x@2")}));

        // The ancestors of a selected folder in the loop.
        SidebarModel sidebar(f->context(), f->appState.get(), *f->preferences);
        f->appState->setSidebarSelection(SidebarItem::folder(x->id()));
        sidebar.expandSelectedFolderAncestors();
        // With x selected its only ancestor is y, and this call must return as well.
        QVERIFY(sidebar.expansion().contains(y->id()));

        // A drop into the loop is refused where it would close a second one.
        FolderExpansion expansion(*f->preferences);
        // y is an ancestor of x through the loop, so it may not be placed under x.
        QVERIFY(operations().handleDrop({UuidText::format(y->id())}, x, expansion));
        QCOMPARE(y->parentId(), std::optional<QUuid>(x->id()));
        // root is not among the ancestors of x, so this drop goes through although x is part of a
        // loop.
        QVERIFY(operations().handleDrop({UuidText::format(root->id())}, x, expansion));
        QCOMPARE(root->parentId(), std::optional<QUuid>(x->id()));
    }

    void repeatedIdsEndFlattening()
    {
        Folder *a = f->addFolder(QStringLiteral("A"), 0);
        Folder *twin = f->addFolder(QStringLiteral("twin"), 0, a);
        // The twin now has the same id as A and names that id as its parent, which makes it a
        // child of itself too.
        twin->setId(a->id()); // its own parent's id
        // The twin gets its row, but as its id has been seen its children are not walked, which
        // would lead to the twin again.
        QCOMPARE(SidebarFixture::rows(f->tree().flatten({a->id()})),
                 (QStringList{QStringLiteral("A@0"), QStringLiteral("twin@1")}));
    }

    void deletingAFolderOfATwoLoopMakesTheOtherTopLevel()
    {
        Folder *x = f->addFolder(QStringLiteral("x"), 0);
        Folder *y = f->addFolder(QStringLiteral("y"), 0, x);
        x->setParentId(y->id());
        operations().deleteFolder(x);
        // y would inherit the parent of x, which is y itself. It becomes a root instead, as a
        // folder that is its own parent would never be shown.
        QVERIFY(!y->parentId());
        QCOMPARE(SidebarFixture::rows(f->tree().flatten({})), QStringList{QStringLiteral("y@0")});
    }

    // --- Remembered expansion ---

    void malformedEntriesAreSkipped()
    {
        const QUuid one = QUuid::createUuid();
        const QUuid two = QUuid::createUuid();
        // One unusable text, then each id twice, in different spellings: as UuidText writes it,
        // without braces, and with braces. All spellings are read, and the set keeps one of each.
        f->preferences->setValue(FolderExpansion::kExpandedFolderIdsKey,
                                 QStringList{QStringLiteral("not-a-uuid"), UuidText::format(one),
                                             one.toString(QUuid::WithoutBraces), two.toString(),
                                             UuidText::format(two)});
        FolderExpansion expansion(*f->preferences);
        QCOMPARE(expansion.ids(), (QSet<QUuid>{one, two}));
    }

    void aSingleStoredIdLoads()
    {
        const QUuid one = QUuid::createUuid();
        // A plain string under the key, not a list, still loads as a set of one.
        f->preferences->setValue(FolderExpansion::kExpandedFolderIdsKey, UuidText::format(one));
        QCOMPARE(FolderExpansion(*f->preferences).ids(), QSet<QUuid>{one});
    }

    void changesAreSavedAsUpperCaseTexts()
    {
        const QStringList garbage{QStringLiteral("garbage")};
        f->preferences->setValue(FolderExpansion::kExpandedFolderIdsKey, garbage);
        FolderExpansion expansion(*f->preferences);
        // Unreadable entries stay in the file until the first change.
        QCOMPARE(storedExpansion(), garbage); // loading writes nothing

        const QUuid id = QUuid::createUuid();
        expansion.toggle(id);
        // A change writes the whole set anew, which drops the unreadable entry.
        QCOMPARE(storedExpansion(), QStringList{UuidText::format(id)});
        expansion.toggle(id);
        // The second toggle takes the id out again, and the empty list is written too, so that a
        // reload does not bring the id back.
        QCOMPARE(storedExpansion(), QStringList{});
        QCOMPARE(FolderExpansion(*f->preferences).ids(), QSet<QUuid>{});
    }

    void theSelectedFoldersAncestorsAreExpandedOnAppearance()
    {
        Folder *top = f->addFolder(QStringLiteral("top"), 0);
        Folder *middle = f->addFolder(QStringLiteral("middle"), 0, top);
        Folder *selected = f->addFolder(QStringLiteral("selected"), 0, middle);
        SidebarModel sidebar(f->context(), f->appState.get(), *f->preferences);
        f->appState->setSidebarSelection(SidebarItem::folder(selected->id()));
        sidebar.expandSelectedFolderAncestors();

        // The selected folder itself is not expanded, only the ones above it, which is enough to
        // give it a row.
        QCOMPARE(sidebar.expansion().ids(), (QSet<QUuid>{top->id(), middle->id()}));
        QStringList stored = storedExpansion();
        // A set has no fixed order, so both lists are sorted before they are compared.
        stored.sort();
        QStringList expected{UuidText::format(top->id()), UuidText::format(middle->id())};
        expected.sort();
        QCOMPARE(stored, expected);
        QCOMPARE(SidebarFixture::rows(sidebar.flatFolders()),
                 (QStringList{QStringLiteral("top@0"), QStringLiteral("middle@1"), QStringLiteral("selected@2")}));
    }

    // --- Colours ---

    void colorFromHexReadsLikeAScanner_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        const QColor blue(0x00, 0x7A, 0xFF);
        // The rows below show the reading: white space around the text and all number signs go, an
        // optional 0x is skipped, hexadecimal digits are read up to the first other character, and
        // the lowest 24 bits give red, green and blue.
        QTest::newRow("plain") << "#007AFF" << blue;
        QTest::newRow("spaces and lower case") << " #007aff " << blue;
        QTest::newRow("no number sign") << "007AFF" << blue;
        QTest::newRow("0x prefix") << "0x007AFF" << blue;
        QTest::newRow("new lines and tabs") << "\n#34C759\t" << QColor(0x34, 0xC7, 0x59);
        // Number signs are dropped in the middle as well, which leaves FF9500.
        QTest::newRow("several number signs") << "##FF#9500" << QColor(0xFF, 0x95, 0x00);
        // The two leading digits lie above the lowest 24 bits and are ignored; they are not read
        // as opacity.
        QTest::newRow("eight digits use the last six") << "#FF007AFF" << blue;
        // b is a hexadecimal digit and l is not, so the value is 0xB, a nearly black blue.
        QTest::newRow("leading digits of a word") << "blue" << QColor(0x00, 0x00, 0x0B);
        // The prefix alone counts as a number, so this is black and not the fallback colour.
        QTest::newRow("0x without digits reads zero") << "0xZZ" << QColor(0, 0, 0);
        // Twenty digits make 80 bits. The result is still a number with its lowest 24 bits set,
        // hence white and not the fallback.
        QTest::newRow("too large for 64 bits") << "FFFFFFFFFFFFFFFFFFFF" << QColor(0xFF, 0xFF, 0xFF);
    }
    void colorFromHexReadsLikeAScanner()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        QCOMPARE(colorFromHex(text), expected);
        QCOMPARE(colorFromHex(text).alphaF(), 1.0);
    }

    void colorFromHexFallsBackToSystemBlue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("only a number sign") << "#";
        // Reading stops at the first z, before any digit; the zeros after it are not looked for.
        QTest::newRow("no hexadecimal digit first") << "#zz0000";
        QTest::newRow("spaces") << "   ";
    }
    void colorFromHexFallsBackToSystemBlue()
    {
        QFETCH(QString, text);
        // The fallback is used only when no number could be read, unlike 0xZZ, which reads as
        // zero.
        QCOMPARE(colorFromHex(text), NamedColors::color(NamedColor::SystemBlue));
    }

    void theSheetsOfferEightIconsAndEightColours()
    {
        QCOMPARE(FolderStyle::iconChoices().size(), 8);
        QCOMPARE(FolderStyle::colorChoices().size(), 8);
        // The defaults are the same icon and colour that the fixture gives its folders.
        QCOMPARE(FolderStyle::defaultIcon(), QStringLiteral("folder"));
        QCOMPARE(FolderStyle::defaultColor(), QStringLiteral("#007AFF"));
    }

    // --- Creating and editing ---

    void createdFoldersStartAtSortOrderZero()
    {
        // Existing folders have orders 3 and 5, so a new folder numbered after its siblings would
        // get 4 or 6 and not 0.
        Folder *parent = f->addFolder(QStringLiteral("parent"), 3);
        f->addFolder(QStringLiteral("existing"), 5, parent);
        Folder *top = operations().createFolder(QStringLiteral(" "), QStringLiteral("star"), QStringLiteral("#FF9500"),
                                                std::nullopt);
        Folder *sub = operations().createFolder(QStringLiteral("sub"), QStringLiteral("folder"),
                                                QStringLiteral("#007AFF"), parent->id());
        // The name is kept as given; a lone space is neither trimmed nor refused here.
        QCOMPARE(top->name(), QStringLiteral(" "));
        QCOMPARE(top->sortOrder(), 0);
        QVERIFY(!top->parentId());
        QCOMPARE(sub->sortOrder(), 0);
        QCOMPARE(sub->parentId(), std::optional<QUuid>(parent->id()));
        QVERIFY(f->folders().contains(sub));
    }

    void editingKeepsOrderParentAndStamp()
    {
        Folder *parent = f->addFolder(QStringLiteral("parent"), 0);
        Folder *folder = f->addFolder(QStringLiteral("old"), 4, parent);
        const Date stamp = folder->updatedAt();
        // The name keeps its spaces, and the colour is stored as plain text even if it is no
        // colour; colorFromHex() deals with such texts when they are read.
        operations().saveFolder(folder, QStringLiteral(" new "), QStringLiteral("book.closed"), QStringLiteral("odd"));
        QCOMPARE(folder->name(), QStringLiteral(" new "));
        QCOMPARE(folder->icon(), QStringLiteral("book.closed"));
        QCOMPARE(folder->color(), QStringLiteral("odd"));
        QCOMPARE(folder->sortOrder(), 4);
        QCOMPARE(folder->parentId(), std::optional<QUuid>(parent->id()));
        // Editing name, icon and colour leaves updatedAt alone, just as moving does.
        QCOMPARE(folder->updatedAt(), stamp);
        QVERIFY(!f->context()->hasChanges());
    }
};

// The test class is declared in a source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestSidebarFolders)
#include "tst_sidebar_folders.moc"
