#include "NoteListFixture.h"
#include "notelist/NoteListController.h"
#include "notelist/NoteListModel.h"
#include "notelist/widgets/NoteListOrderHold.h"
#include "notelist/widgets/NoteListView.h"
#include "notelist/widgets/NoteQuickActionButtons.h"
#include "notelist/widgets/NoteRowDelegate.h"
#include "notelist/widgets/NoteRowsView.h"
#include "platform/locale/Translations.h"
#include "shell/NotificationBus.h"
#include "shell/widgets/ContentUnavailableView.h"
#include "shell/widgets/HoverTooltip.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using SidebarItem = AppState::SidebarItem;

// A window holding a search field and the note list over three notes,
// newest first: first, second, third.
class ViewFixture : public NoteListFixture
{
public:
    ViewFixture(bool withNotes = true)
    {
        if (withNotes) {
            first = addNote(QStringLiteral("first"), QStringLiteral("one"), 1);
            second = addNote(QStringLiteral("second"), QStringLiteral("two"), 2);
            third = addNote(QStringLiteral("third"), QStringLiteral("three"), 3);
        }
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        view = new NoteListView(context(), &appState, &window);
        layout->addWidget(field);
        layout->addWidget(view);
        window.resize(400, 600);
        window.show();
        window.activateWindow();
    }

    bool ready() { return QTest::qWaitForWindowActive(&window, TestWaits::untilDoneMs()); }
    NoteRowsView *list() const { return view->listView(); }
    QRect rowRect(int row) const { return list()->visualRect(list()->model()->index(row, 0)); }
    void settle()
    {
        view->model()->filteredNotes();
        QCoreApplication::processEvents();
    }

    QWidget window;
    QLineEdit *field = nullptr;
    NoteListView *view = nullptr;
    Note *first = nullptr;
    Note *second = nullptr;
    Note *third = nullptr;
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// Pointer events over a widget, as the window system would send them.
void pointerEnters(QWidget *area, QPoint at)
{
    QEnterEvent event(at, area->mapTo(area->window(), at), area->mapToGlobal(at));
    QApplication::sendEvent(area, &event);
}
void pointerMoves(QWidget *area, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area, &event);
}
void pointerLeaves(QWidget *area)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(area, &event);
}
QStringList rowTitles(const NoteListModel *model)
{
    return NoteListFixture::titlesOf(model->rows());
}

class TestNoteListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }

    void headerShowsTheSelectionAndItsCount()
    {
        ViewFixture f;
        Folder *work = f.addFolder(QStringLiteral("Work"));
        f.first->setFolderId(work->id());
        f.second->setFolderId(work->id());
        QSignalSpy header(f.view, &NoteListView::headerTextChanged);
        f.appState.setSidebarSelection(SidebarItem::folder(work->id()));
        f.settle();
        auto *label = f.view->findChild<QLabel *>(QStringLiteral("noteListHeader"));
        QTRY_COMPARE(label->text(), QStringLiteral("Work (2)"));
        QCOMPARE(f.list()->model()->rowCount(), 2);

        f.view->setSearchText(QStringLiteral("two"));
        QCOMPARE(f.list()->model()->rowCount(), 1);
        QCOMPARE(label->text(), QStringLiteral("Work (2)"));
        QVERIFY(!header.isEmpty());
        QCOMPARE(header.last().first().toString(), QStringLiteral("Work (2)"));
    }

    void aClearedTitleShowsAsANewNote_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << QStringLiteral("New Note");
        QTest::newRow("spaces") << QStringLiteral("  ") << QStringLiteral("New Note");
        QTest::newRow("a title") << QStringLiteral(" Plan") << QStringLiteral(" Plan");
    }
    void aClearedTitleShowsAsANewNote()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        ViewFixture f;
        f.settle();
        f.first->setTitle(title);
        f.settle();
        const QModelIndex row = f.view->model()->index(f.view->model()->rowOf(f.first));
        QCOMPARE(row.data(NoteListModel::TitleRole).toString(), shown);
        QCOMPARE(f.first->title(), title);
    }

    void arrowKeysMoveTheSelection()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_Down);
        QCOMPARE(f.appState.selectedNote(), f.first);
        QTest::keyClick(f.list(), Qt::Key_Down);
        QCOMPARE(f.appState.selectedNote(), f.second);
        QTest::keyClick(f.list(), Qt::Key_Down);
        QTest::keyClick(f.list(), Qt::Key_Down);
        QCOMPARE(f.appState.selectedNote(), f.third);
        QTest::keyClick(f.list(), Qt::Key_Up);
        QCOMPARE(f.appState.selectedNote(), f.second);
        QTest::keyClick(f.list(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.appState.selectedNote(), f.second);
    }

    void typingInATextFieldIsNeverTaken()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        f.appState.setSelectedNote(f.second);
        f.field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.field);
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        QTest::keyClicks(f.field, QStringLiteral("ab"));
        QTest::keyClick(f.field, Qt::Key_Backspace);
        QTest::keyClick(f.field, Qt::Key_Down);
        QCOMPARE(f.field->text(), QStringLiteral("a"));
        QCOMPARE(posted.count(), 0);
        QCOMPARE(f.appState.selectedNote(), f.second);
    }

    void deleteKeyAsksAndTheConfirmationDeletes()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        f.list()->setFocus();
        f.appState.setSelectedNote(f.third);
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        QTest::keyClick(f.list(), Qt::Key_Delete);
        QCOMPARE(posted.count(), 1);
        QCOMPARE(posted.first().first().toString(), QStringLiteral("NoteListRequestDeleteSelection"));
        QMessageBox *box = f.view->deleteConfirmation();
        QVERIFY(box);
        QCOMPARE(box->text(), qtTrId("note.deleteConfirmTitle"));
        QCOMPARE(box->informativeText(), qtTrId("note.deleteConfirmMessage"));
        // While the confirmation is open, a second request opens nothing more.
        NotificationBus::shared().post(NotificationName::NoteListRequestDeleteSelection);
        QCOMPARE(f.view->deleteConfirmation(), box);

        auto *remove = box->findChild<QPushButton *>(QStringLiteral("deleteButton"));
        QVERIFY(remove);
        remove->click();
        QVERIFY(f.third->isDeleted());
        QCOMPARE(f.appState.selectedNote(), f.second);
        QTRY_VERIFY(!f.view->deleteConfirmation());
    }

    void cancellingTheConfirmationKeepsTheNote()
    {
        ViewFixture f;
        f.settle();
        f.view->controller()->requestDelete(f.first);
        QMessageBox *box = f.view->deleteConfirmation();
        QVERIFY(box);
        box->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        QVERIFY(!f.first->isDeleted());
        QVERIFY(!f.view->controller()->notePendingDeletionId());
    }

    void keysDoNothingWhileTheListIsHidden()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        f.view->hide();
        f.field->setFocus();
        QTest::keyClick(&f.window, Qt::Key_Down);
        QCOMPARE(f.appState.selectedNote(), nullptr);
    }

    void aClickSelectsTheRow()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, f.rowRect(1).center());
        QTRY_COMPARE(f.appState.selectedNote(), f.second);
    }

    void aDragCarriesThePressedNotesId()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        QVERIFY(!f.list()->dragData());
        QTest::mousePress(f.list()->viewport(), Qt::LeftButton, {}, f.rowRect(2).center());
        std::unique_ptr<QMimeData> data(f.list()->dragData());
        QVERIFY(data);
        QCOMPARE(data->text(), f.third->id().toString(QUuid::WithoutBraces).toUpper());
        QTest::mouseRelease(f.list()->viewport(), Qt::LeftButton, {}, f.rowRect(2).center());
    }

    void hoverButtonsPinAndDelete()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        const QRect row = f.rowRect(2);
        const QPoint pin = NoteRowDelegate::hoverButtonRect(row, NoteRowDelegate::HoverButton::Pin).center();
        pointerEnters(f.list()->viewport(), pin);
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, pin);
        QVERIFY(f.third->isPinned());
        QCOMPARE(f.appState.selectedNote(), nullptr); // the button does not select
        f.settle();
        // The pinned note stays in its row while the pointer is over the rows,
        // so the next click lands on the note it was aimed at.
        QCOMPARE(rowTitles(f.view->model()), QStringList({"first", "second", "third"}));
        const QPoint remove =
            NoteRowDelegate::hoverButtonRect(f.rowRect(0), NoteRowDelegate::HoverButton::Delete).center();
        QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, {}, remove);
        QVERIFY(f.view->deleteConfirmation());
        QCOMPARE(f.view->controller()->notePendingDeletionId(), f.first->id());
        pointerLeaves(f.list()->viewport());
        QCOMPARE(rowTitles(f.view->model()), QStringList({"third", "first", "second"}));
    }

    void contextMenuOffersPinMoveAndDelete()
    {
        ViewFixture f;
        f.settle();
        Folder *b = f.addFolder(QStringLiteral("B"), 2);
        Folder *a = f.addFolder(QStringLiteral("A"), 1);
        Folder *child = f.addFolder(QStringLiteral("child"), 0, a->id());
        f.addFolder(QStringLiteral("R&D"), 0, child->id());
        std::unique_ptr<QMenu> menu(f.view->createContextMenu(f.first));
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 5);
        QCOMPARE(actions.at(0)->text(), qtTrId("noteList.pin"));
        QVERIFY(actions.at(1)->isSeparator());
        QCOMPARE(actions.at(2)->text(), qtTrId("noteList.moveToFolder"));
        QVERIFY(actions.at(3)->isSeparator());
        QCOMPARE(actions.at(4)->text(), qtTrId("action.delete"));

        QStringList targets;
        for (QAction *action : actions.at(2)->menu()->actions())
            targets.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        // Every folder, each subfolder indented under its parent; "&" is no mnemonic.
        const QString indent(4, QChar(0x2002));
        QCOMPARE(targets,
                 (QStringList{qtTrId("noteList.noFolder"), QStringLiteral("-"), QStringLiteral("A"),
                              indent + QStringLiteral("child"), indent + indent + QStringLiteral("R&&D"),
                              QStringLiteral("B")}));
        actions.at(2)->menu()->actions().at(3)->trigger();
        QCOMPARE(f.first->folderId(), child->id());
        actions.at(2)->menu()->actions().at(5)->trigger();
        QCOMPARE(f.first->folderId(), b->id());
        actions.at(2)->menu()->actions().at(0)->trigger();
        QCOMPARE(f.first->folderId(), std::nullopt);

        actions.at(0)->trigger();
        QVERIFY(f.first->isPinned());
        std::unique_ptr<QMenu> pinnedMenu(f.view->createContextMenu(f.first));
        QCOMPARE(pinnedMenu->actions().at(0)->text(), qtTrId("noteList.unpin"));
        actions.at(4)->trigger();
        QCOMPARE(f.view->controller()->notePendingDeletionId(), f.first->id());
    }

    void swipesDeleteOrOfferFolders()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        f.addFolder(QStringLiteral("Inbox"));
        const QPointF at = f.rowRect(1).center();
        const auto swipe = [&](int dx) {
            QWheelEvent wheel(at, f.list()->viewport()->mapToGlobal(at), QPoint(dx, 0), QPoint(dx * 2, 0), Qt::NoButton,
                              Qt::NoModifier, Qt::ScrollUpdate, false);
            QCoreApplication::sendEvent(f.list()->viewport(), &wheel);
        };
        swipe(-50);
        QVERIFY(!f.view->deleteConfirmation());
        swipe(-50);
        QVERIFY(f.view->deleteConfirmation());
        QCOMPARE(f.view->controller()->notePendingDeletionId(), f.second->id());
        f.view->deleteConfirmation()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();

        QTest::qWait(350); // the first swipe is over
        swipe(100);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = f.view->findChild<QMenu *>()) && menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Inbox"));
        menu->close();
    }

    void emptyStates()
    {
        ViewFixture f(false);
        f.settle();
        ContentUnavailableView *empty = f.view->emptyState();
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->label(), qtTrId("noteList.noNotes"));
        QCOMPARE(empty->description(), qtTrId("noteList.createToStart"));
        QVERIFY(empty->actionButton()->isVisible());
        QCOMPARE(empty->actionButton()->text(), qtTrId("note.new"));

        empty->actionButton()->click();
        QVERIFY(f.appState.selectedNote());
        f.settle();
        QVERIFY(!empty->isVisible());

        f.view->setSearchText(QStringLiteral("zz"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->label(), qtTrId("noteList.noResults"));
        QCOMPARE(empty->description(), QStringLiteral("No notes match “zz”"));
        QVERIFY(!empty->actionButton()->isVisible());
    }

    void spanishTexts()
    {
        Translations::install(QLocale(QLocale::Spanish, QLocale::Spain));
        {
            ViewFixture f(false);
            f.view->setSearchText(QStringLiteral("zz"));
            QCOMPARE(f.view->emptyState()->description(), QStringLiteral("Ninguna nota coincide con «zz»"));
            QCOMPARE(f.view->headerText(), QStringLiteral("Todas las notas (0)"));
        }
        Translations::install(QLocale(QLocale::English));
    }

    void quickButtonsCreateNotes()
    {
        ViewFixture f;
        f.settle();
        f.view->quickActions()->newNoteButton()->click();
        Note *created = f.appState.selectedNote();
        QVERIFY(created);
        QCOMPARE(created->title(), qtTrId("note.new"));
        QVERIFY(!f.appState.pendingAutoTranscription());
        f.view->quickActions()->recordButton()->click();
        QVERIFY(f.appState.selectedNote() != created);
        QTRY_VERIFY(f.appState.pendingAutoTranscription());
        // Quillet's own hover bubble stands in for the plain tooltip.
        QToolButton *record = f.view->quickActions()->recordButton();
        QVERIFY(record->toolTip().isEmpty());
        QVERIFY(HoverTooltip::of(record));
        QCOMPARE(HoverTooltip::of(record)->text(), qtTrId("noteList.newTranscription"));
        QCOMPARE(HoverTooltip::of(f.view->quickActions()->newNoteButton())->text(), qtTrId("note.new"));
    }

    // Rows of one height, worked out rather than laid out: a row scrolled to
    // is shown whole, the point over it finds it again, a click selects it,
    // and the scroll range follows the rows as they come and go.
    // An autosave moves a note to the top; while the pointer is over the
    // rows (or a row's menu is open) they stay where they are, and take the
    // new order when the pointer leaves, once it has rested for a second, or
    // when the menu closes away from the rows.
    void rowsHoldTheirOrderUnderThePointer_data()
    {
        QTest::addColumn<QString>("release");
        QTest::newRow("the pointer leaves") << "leave";
        QTest::newRow("the pointer rests") << "rest";
        QTest::newRow("a row's menu closes") << "menu";
    }
    void rowsHoldTheirOrderUnderThePointer()
    {
        QFETCH(QString, release);
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        const QStringList before = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
        const QStringList after = {QStringLiteral("third"), QStringLiteral("first"), QStringLiteral("second")};
        QCOMPARE(rowTitles(f.view->model()), before);
        QWidget *area = f.list()->viewport();
        const QPoint onSecond = f.rowRect(1).center();
        pointerEnters(area, onSecond);
        QMenu *menu = nullptr;
        if (release == u"menu") {
            QContextMenuEvent press(QContextMenuEvent::Mouse, onSecond, area->mapToGlobal(onSecond));
            QApplication::sendEvent(area, &press);
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            pointerLeaves(area); // the pointer goes into the menu
        }

        f.third->setUpdatedAt(NoteListFixture::kNow); // saved just now
        f.settle();
        QCOMPARE(rowTitles(f.view->model()), before);
        QVERIFY(f.view->model()->hasHeldOrder());
        // Moving on the rows keeps holding them, also past a second.
        for (int i = 0; i < 4 && release != u"menu"; ++i) {
            QTest::qWait(NoteListOrderHold::kStillMs / 3);
            pointerMoves(area, onSecond + QPoint(i, 0));
            QCOMPARE(rowTitles(f.view->model()), before);
        }

        if (release == u"leave") {
            pointerLeaves(area);
            QCOMPARE(rowTitles(f.view->model()), after);
        } else if (release == u"rest") {
            QTRY_COMPARE_WITH_TIMEOUT(rowTitles(f.view->model()), after, 3 * NoteListOrderHold::kStillMs);
            // Still over the rows: the next change is held again.
            f.second->setUpdatedAt(NoteListFixture::kNow.addingTimeInterval(1));
            f.settle();
            QCOMPARE(rowTitles(f.view->model()), after);
            QTRY_VERIFY_WITH_TIMEOUT(!f.view->model()->hasHeldOrder(), 3 * NoteListOrderHold::kStillMs);
        } else {
            // The second of stillness runs out while the menu is open.
            QVERIFY(f.view->orderHold()->isTimingStillness());
            QTRY_VERIFY_WITH_TIMEOUT(!f.view->orderHold()->isTimingStillness(), 3 * NoteListOrderHold::kStillMs);
            QCOMPARE(rowTitles(f.view->model()), before); // the menu is still open
            QCursor::setPos(f.window.mapToGlobal(QPoint(-50, -50)));
            menu->close();
            QCOMPARE(rowTitles(f.view->model()), after);
        }
        QVERIFY(!f.view->model()->hasHeldOrder());
    }

    // While the rows are held, a deleted note still goes, and a new search lists anew at once.
    void heldRowsStillLoseDeletedNotesAndFollowTheSearch()
    {
        ViewFixture f;
        QVERIFY(f.ready());
        f.settle();
        pointerEnters(f.list()->viewport(), f.rowRect(0).center());
        f.third->setUpdatedAt(NoteListFixture::kNow);
        f.context()->remove(f.first);
        f.settle();
        QCOMPARE(rowTitles(f.view->model()), QStringList({QStringLiteral("second"), QStringLiteral("third")}));
        f.view->setSearchText(QStringLiteral("t"));
        QCOMPARE(rowTitles(f.view->model()), QStringList({QStringLiteral("third"), QStringLiteral("second")}));
        QVERIFY(!f.view->model()->hasHeldOrder());
    }

    void rowsFarDownAreFoundScrolledToAndClicked_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("target");
        QTest::newRow("first of three") << 3 << 0;
        QTest::newRow("last of three") << 3 << 2;
        QTest::newRow("middle of 100,000") << 100000 << 54321;
        QTest::newRow("last of 100,000") << 100000 << 99999;
    }
    void rowsFarDownAreFoundScrolledToAndClicked()
    {
        QFETCH(int, rows);
        QFETCH(int, target);
        QStringList texts;
        texts.reserve(rows);
        for (int i = 0; i < rows; ++i)
            texts.append(QString::number(i));
        QStringListModel model(texts);
        NoteRowsView view;
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, TestWaits::untilDoneMs()));
        const int height = view.rowHeight();
        QVERIFY(height > 1);
        QCOMPARE(view.verticalScrollBar()->maximum(), std::max(0, rows * height - view.viewport()->height()));

        const QModelIndex index = model.index(target);
        view.scrollTo(index);
        const QRect rect = view.visualRect(index);
        QVERIFY(view.viewport()->rect().contains(rect));
        QCOMPARE(rect.height(), height);
        QCOMPARE(view.indexAt(rect.center()), index);
        QCOMPARE(view.indexAt(rect.topLeft()), index);
        QCOMPARE(view.indexAt(rect.bottomLeft() + QPoint(0, 1)),
                 target + 1 < rows ? model.index(target + 1) : QModelIndex());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(view.currentIndex(), index);
        QVERIFY(view.selectionModel()->isSelected(index));

        // Half the rows go: the range shrinks and the rows left stay reachable.
        model.removeRows(0, rows / 2);
        const int left = rows - rows / 2;
        QCOMPARE(view.verticalScrollBar()->maximum(), std::max(0, left * height - view.viewport()->height()));
        view.scrollTo(model.index(left - 1));
        QCOMPARE(view.indexAt(view.visualRect(model.index(left - 1)).center()), model.index(left - 1));
        QVERIFY(!view.indexAt(QPoint(5, view.viewport()->height() + left * height)).isValid());
        model.insertRows(0, rows / 2);
        QCOMPARE(view.verticalScrollBar()->maximum(), std::max(0, rows * height - view.viewport()->height()));
    }

    // A change among the rows in sight is drawn: rows put in or taken out
    // above or between them, or a list that ends within the view.
    void rowsChangingInSightAreDrawnAgain_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("at");
        QTest::newRow("put in at the top") << 1000 << true << 0;
        QTest::newRow("taken out at the top") << 1000 << false << 0;
        QTest::newRow("put in among the rows shown") << 1000 << true << 3;
        QTest::newRow("taken out of a short list") << 3 << false << 2;
    }
    void rowsChangingInSightAreDrawnAgain()
    {
        QFETCH(int, rows);
        QFETCH(bool, insert);
        QFETCH(int, at);
        QStringList texts;
        for (int i = 0; i < rows; ++i)
            texts.append(QString::number(i));
        QStringListModel model(texts);
        NoteRowsView view;
        view.setModel(&model);
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, TestWaits::untilDoneMs()));
        QCoreApplication::processEvents();
        PaintCounter painted(view.viewport());
        if (insert)
            model.insertRows(at, 1);
        else
            model.removeRows(at, 1);
        QTRY_VERIFY(painted.count > 0);
    }
};

QTEST_MAIN(TestNoteListView)
#include "tst_note_list_view.moc"
