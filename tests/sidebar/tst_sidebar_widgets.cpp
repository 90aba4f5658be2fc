#include "SidebarFixture.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "platform/UuidText.h"
#include "sidebar/FolderExpansion.h"
#include "sidebar/SidebarListModel.h"
#include "sidebar/SidebarModel.h"
#include "sidebar/widgets/CalendarEventRow.h"
#include "sidebar/widgets/CapsuleBadge.h"
#include "sidebar/widgets/CreateFolderSheet.h"
#include "sidebar/widgets/EditFolderSheet.h"
#include "sidebar/widgets/EventsPanelView.h"
#include "sidebar/widgets/SidebarItemDelegate.h"
#include "sidebar/widgets/SidebarListView.h"
#include "sidebar/widgets/SidebarSplitHandle.h"
#include "sidebar/widgets/SidebarView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <memory>

using SidebarItem = AppState::SidebarItem;

namespace {

QStringList checkedNames(const QList<QAbstractButton *> &buttons)
{
    QStringList names;
    for (const QAbstractButton *button : buttons) {
        if (button->isChecked())
            names.append(button->objectName());
    }
    return names;
}

void showActive(QWidget *widget)
{
    widget->show();
    widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget, TestWaits::untilDoneMs()));
}

void confirmWithKeys(FolderSheet *sheet)
{
    QTest::keyClick(sheet->nameField(), Qt::Key_Return, Qt::ControlModifier);
}

} // namespace

class TestSidebarWidgets : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SidebarFixture> f;

    FolderOperations operations() const { return FolderOperations(f->context(), f->appState.get()); }
    std::unique_ptr<SidebarView> makeView(QSize size = {260, 600})
    {
        auto view = std::make_unique<SidebarView>(f->context(), f->appState.get(), *f->preferences);
        view->resize(size);
        view->show();
        return view;
    }
    QPoint rowCentre(SidebarListView *list, int row) const
    {
        return list->visualRect(list->model()->index(row, 0)).center();
    }

private Q_SLOTS:
    void initTestCase() { SidebarFixture::useTestEnvironment(); }
    void init() { f = std::make_unique<SidebarFixture>(); }
    void cleanup() { f.reset(); }

    // --- Folder sheets ---

    void theCreateSheetStartsWithTheFirstChoices()
    {
        CreateFolderSheet sheet(operations(), std::nullopt);
        QCOMPARE(checkedNames(sheet.iconButtons()), QStringList{QStringLiteral("icon:folder")});
        QCOMPARE(checkedNames(sheet.colorButtons()), QStringList{QStringLiteral("color:#007AFF")});
        QVERIFY(!sheet.confirmButton()->isEnabled());
        QCOMPARE(sheet.findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("New Folder"));
    }

    void ctrlReturnCreatesAFolder_data()
    {
        QTest::addColumn<bool>("asSubfolder");
        QTest::newRow("top level") << false;
        QTest::newRow("subfolder") << true;
    }
    void ctrlReturnCreatesAFolder()
    {
        QFETCH(bool, asSubfolder);
        Folder *parent = f->addFolder(QStringLiteral("parent"), 4);
        const std::optional<QUuid> parentId = asSubfolder ? std::optional<QUuid>(parent->id()) : std::nullopt;
        CreateFolderSheet sheet(operations(), parentId);
        showActive(&sheet);

        confirmWithKeys(&sheet); // no name yet: nothing happens
        QVERIFY(sheet.isVisible());
        QCOMPARE(f->folders().size(), 1);

        QTest::keyClicks(sheet.nameField(), QStringLiteral(" "));
        QVERIFY(sheet.confirmButton()->isEnabled());
        QTest::mouseClick(sheet.iconButtons().at(7), Qt::LeftButton);
        QTest::mouseClick(sheet.colorButtons().at(2), Qt::LeftButton);
        QCOMPARE(checkedNames(sheet.iconButtons()), QStringList{QStringLiteral("icon:star")});
        confirmWithKeys(&sheet);

        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        const QList<Folder *> folders = f->folders();
        QCOMPARE(folders.size(), 2);
        Folder *created = folders.first() == parent ? folders.last() : folders.first();
        QCOMPARE(created->name(), QStringLiteral(" "));
        QCOMPARE(created->icon(), QStringLiteral("star"));
        QCOMPARE(created->color(), QStringLiteral("#FF9500"));
        QCOMPARE(created->sortOrder(), 0);
        QCOMPARE(created->parentId(), parentId);
    }

    // Return and Ctrl+Return accept both sheets, Escape and Ctrl+Escape cancel them.
    void theSheetsTakeTheDesktopKeys_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("accepted");
        for (const bool editing : {false, true}) {
            const char *sheet = editing ? "edit" : "new";
            QTest::addRow("%s: Return", sheet) << editing << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
            QTest::addRow("%s: Enter", sheet) << editing << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
            QTest::addRow("%s: Ctrl+Return", sheet)
                << editing << int(Qt::Key_Return) << int(Qt::ControlModifier) << true;
            QTest::addRow("%s: Escape", sheet) << editing << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
            QTest::addRow("%s: Ctrl+Escape", sheet)
                << editing << int(Qt::Key_Escape) << int(Qt::ControlModifier) << false;
        }
    }
    void theSheetsTakeTheDesktopKeys()
    {
        QFETCH(bool, editing);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, accepted);
        Folder *folder = editing ? f->addFolder(QStringLiteral("Old"), 0) : nullptr;
        std::unique_ptr<FolderSheet> sheet;
        if (editing)
            sheet = std::make_unique<EditFolderSheet>(operations(), folder);
        else
            sheet = std::make_unique<CreateFolderSheet>(operations(), std::nullopt);
        showActive(sheet.get());
        sheet->nameField()->setText(QStringLiteral("Work"));
        QTest::keyClick(sheet->nameField(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QVERIFY(!sheet->isVisible());
        QCOMPARE(sheet->result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
        const QList<Folder *> folders = f->folders();
        QCOMPARE(folders.size(), editing || accepted ? 1 : 0);
        if (!folders.isEmpty())
            QCOMPARE(folders.first()->name(), accepted ? QStringLiteral("Work") : QStringLiteral("Old"));
    }

    void returnWithoutANameDoesNothing()
    {
        CreateFolderSheet sheet(operations(), std::nullopt);
        showActive(&sheet);
        QTest::keyClick(sheet.nameField(), Qt::Key_Return);
        QVERIFY(sheet.isVisible());
        QVERIFY(f->folders().isEmpty());
    }

    void theEditSheetKeepsAColourOutsideTheChoices()
    {
        Folder *folder = f->addFolder(QStringLiteral("Old"), 2);
        folder->setIcon(QStringLiteral("folder.fill"));
        folder->setColor(QStringLiteral("#123456"));
        f->context()->save();
        EditFolderSheet sheet(operations(), folder);
        showActive(&sheet);
        QCOMPARE(sheet.nameField()->text(), QStringLiteral("Old"));
        QCOMPARE(checkedNames(sheet.iconButtons()), QStringList{QStringLiteral("icon:folder.fill")});
        QVERIFY(checkedNames(sheet.colorButtons()).isEmpty());

        sheet.nameField()->setText(QStringLiteral("New "));
        confirmWithKeys(&sheet);
        QVERIFY(!sheet.isVisible());
        QCOMPARE(folder->name(), QStringLiteral("New "));
        QCOMPARE(folder->icon(), QStringLiteral("folder.fill"));
        QCOMPARE(folder->color(), QStringLiteral("#123456"));
        QCOMPARE(folder->sortOrder(), 2);
        QVERIFY(!f->context()->hasChanges());
    }

    void cancellingTheEditSheetChangesNothing()
    {
        Folder *folder = f->addFolder(QStringLiteral("Old"), 0);
        EditFolderSheet sheet(operations(), folder);
        showActive(&sheet);
        sheet.nameField()->setText(QStringLiteral("Changed"));
        QTest::mouseClick(sheet.colorButtons().at(3), Qt::LeftButton);
        QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
        QCOMPARE(folder->name(), QStringLiteral("Old"));
        QCOMPARE(folder->color(), QStringLiteral("#007AFF"));
    }

    // --- The selection list ---

    void clickingRowsSelects()
    {
        Folder *folder = f->addFolder(QStringLiteral("Work"), 0);
        Note *note = f->addNote(QStringLiteral("n"));
        auto view = makeView();
        SidebarListView *list = view->listView();

        f->appState->selectNote(note);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 3));
        QTRY_COMPARE(f->appState->sidebarSelection(), SidebarItem::folder(folder->id()));
        QCOMPARE(f->appState->selectedNote(), note);

        // The home row acts at once, also when it is already selected.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        QCOMPARE(f->appState->sidebarSelection(), SidebarItem::home());
        QVERIFY(!f->appState->selectedNote());
        f->appState->selectNote(note);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(list, 0));
        QVERIFY(!f->appState->selectedNote());

        QTest::keyClick(list, Qt::Key_Down); // the next row: tasks
        QTRY_COMPARE(f->appState->sidebarSelection(), SidebarItem::tasks());
        QTest::keyClick(list, Qt::Key_Down); // skips the header
        QTRY_COMPARE(f->appState->sidebarSelection(), SidebarItem::folder(folder->id()));
    }

    void theChevronExpandsAndThePlusOpensTheSheet()
    {
        Folder *parent = f->addFolder(QStringLiteral("Parent"), 0);
        f->addFolder(QStringLiteral("Child"), 0, parent);
        auto view = makeView();
        SidebarListView *list = view->listView();
        QCOMPARE(list->model()->rowCount(), 4);

        const QRect row = list->visualRect(list->model()->index(3, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, SidebarItemDelegate::chevronRect(row, 0).center());
        QVERIFY(view->sidebarModel()->expansion().contains(parent->id()));
        QCOMPARE(list->model()->rowCount(), 5);
        QCOMPARE(f->appState->sidebarSelection(), SidebarItem::home()); // the chevron does not select
        // A double click (a click, then the double-click event) toggles once.
        const QPoint chevron = SidebarItemDelegate::chevronRect(row, 0).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, chevron);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, chevron);
        QVERIFY(!view->sidebarModel()->expansion().contains(parent->id()));
        QCOMPARE(list->model()->rowCount(), 4);

        const QRect header = list->visualRect(list->model()->index(SidebarListModel::kFolderHeaderRow, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, SidebarItemDelegate::plusButtonRect(header).center());
        auto *sheet = view->findChild<CreateFolderSheet *>();
        QVERIFY(sheet);
        QVERIFY(!sheet->parentId());
        sheet->reject();
    }

    void theContextMenuOffersMoveToTopLevelOnlyBelowTheTop_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("root folder") << false << QStringList{"Rename", "New Subfolder", "|", "Delete"};
        QTest::newRow("subfolder") << true
                                   << QStringList{"Rename", "New Subfolder", "|", "Move to Top Level", "|", "Delete"};
    }
    void theContextMenuOffersMoveToTopLevelOnlyBelowTheTop()
    {
        QFETCH(bool, nested);
        QFETCH(QStringList, entries);
        Folder *root = f->addFolder(QStringLiteral("root"), 0);
        Folder *child = f->addFolder(QStringLiteral("child"), 0, root);
        auto view = makeView();
        std::unique_ptr<QMenu> menu(view->listView()->createContextMenu(nested ? child : root));
        QStringList shown;
        for (const QAction *action : menu->actions())
            shown.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(shown, entries);

        if (nested) {
            menu->actions().at(3)->trigger();
            QVERIFY(!child->parentId());
        } else {
            f->appState->setSidebarSelection(SidebarItem::folder(root->id()));
            menu->actions().constLast()->trigger();
            QCOMPARE(SidebarFixture::names(f->folders()), QStringList{QStringLiteral("child")});
            QCOMPARE(f->appState->sidebarSelection(), SidebarItem::home());
        }
    }

    void aNoteDroppedOnAFolderRowMovesIntoIt()
    {
        Folder *folder = f->addFolder(QStringLiteral("Work"), 0);
        Note *note = f->addNote(QStringLiteral("n"));
        auto view = makeView();
        SidebarListView *list = view->listView();
        QMimeData mime;
        mime.setText(UuidText::format(note->id()));
        const QPoint at = rowCentre(list, 3);
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(list->itemDelegate()->dropTargetRow(), 3); // the row shows it is targeted
        QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        QCOMPARE(list->itemDelegate()->dropTargetRow(), -1);
        QCOMPARE(note->folderId(), std::optional<QUuid>(folder->id()));
        QCOMPARE(note->updatedAt(), Date(1000));
    }

    void dropsNearARowsEdgeGoBetweenRows()
    {
        f->addFolder(QStringLiteral("A"), 0);
        f->addFolder(QStringLiteral("B"), 1);
        auto view = makeView();
        SidebarListView *list = view->listView();
        const QRect b = list->visualRect(list->model()->index(4, 0));
        // Reordering a folder: the edges are gaps, the middle is the row.
        QCOMPARE(list->dropPlace(QPoint(50, b.top() + 1), true).gapAfter, 0);
        QCOMPARE(list->dropPlace(QPoint(50, b.bottom() - 1), true).gapAfter, 1);
        QCOMPARE(list->dropPlace(b.center(), true).onRow, 4);
        QCOMPARE(list->dropPlace(QPoint(50, b.bottom() + 40), true).gapAfter, 1); // below the last row
        // Notes only go onto rows.
        QCOMPARE(list->dropPlace(QPoint(50, b.top() + 1), false).onRow, 4);
        const QRect home = list->visualRect(list->model()->index(0, 0));
        QVERIFY(!list->dropPlace(home.center(), false).isOnRow());
    }

    // --- Events panel and split ---

    void withoutEventsTheFolderListTakesTheWholeColumn()
    {
        f->connectCalendar();
        auto view = makeView();
        QVERIFY(!view->showsEventsPanel());
        QVERIFY(!view->splitHandle()->isVisible());
        QVERIFY(!view->eventsPanel()->isVisible());
        QCOMPARE(view->listView()->geometry().height(), 600);
    }

    void todaysEventsShowUnderTheSeparator()
    {
        f->connectCalendar();
        const Date now = Date::now();
        f->addEvent(QStringLiteral("Standup"), now, now.addingTimeInterval(600));
        auto view = makeView({260, 600});
        QVERIFY(view->showsEventsPanel());
        QVERIFY(view->splitHandle()->isVisible());
        QCOMPARE(view->listView()->geometry().height(), 360);
        QCOMPARE(view->splitHandle()->geometry().top(), 360);
        QCOMPARE(view->eventsPanel()->geometry().top(), 373);
        const QList<CalendarEventRow *> rows = view->eventsPanel()->findChildren<CalendarEventRow *>();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(view->eventsPanel()->findChild<CapsuleBadge *>(QStringLiteral("todayBadge"))->text(),
                 QStringLiteral("1"));
        QVERIFY(!view->eventsPanel()->findChild<QLabel *>(QStringLiteral("noEventsToday")));

        // A click opens the meeting note, on a later turn.
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        QTRY_VERIFY(f->appState->selectedNote());
        QCOMPARE(f->appState->selectedNote()->title(), QStringLiteral("Standup"));
    }

    void tomorrowShowsWhenTodayIsEmpty()
    {
        f->connectCalendar();
        const QDate tomorrow = QDate::currentDate().addDays(1);
        f->addEvent(QStringLiteral("Review"), Date::fromDateTime(QDateTime(tomorrow, QTime(10, 0))),
                    Date::fromDateTime(QDateTime(tomorrow, QTime(11, 0))));
        auto view = makeView();
        QVERIFY(view->showsEventsPanel());
        EventsPanelView *panel = view->eventsPanel();
        QVERIFY(panel->findChild<QLabel *>(QStringLiteral("noEventsToday")));
        QVERIFY(!panel->findChild<QWidget *>(QStringLiteral("todayBadge")));
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("nextDayTitle"))->text(), QStringLiteral("Tomorrow"));
        QCOMPARE(panel->findChildren<CalendarEventRow *>().size(), 1);
    }

    void draggingTheSeparatorMovesTheSplit()
    {
        f->connectCalendar();
        const Date now = Date::now();
        f->addEvent(QStringLiteral("Standup"), now, now.addingTimeInterval(600));
        auto view = makeView({260, 1000});
        SidebarSplitHandle *handle = view->splitHandle();
        const QPoint start = handle->mapToGlobal(QPoint(100, 6));
        auto send = [handle](QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons) {
            const QPointF local = handle->mapFromGlobal(QPointF(global));
            QMouseEvent event(type, local, QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(0, 8), Qt::LeftButton); // under 10 points: no drag yet
        QVERIFY(!handle->isDragging());
        QCOMPARE(view->sidebarModel()->foldersPanelRatio(), 0.6);

        send(QEvent::MouseMove, start + QPoint(0, 50), Qt::LeftButton);
        QVERIFY(handle->isDragging());
        QCOMPARE(view->sidebarModel()->foldersPanelRatio(), 0.65);
        send(QEvent::MouseMove, start + QPoint(0, 80), Qt::LeftButton); // the separator follows the pointer
        QCOMPARE(view->sidebarModel()->foldersPanelRatio(), 0.68);
        QCOMPARE(view->listView()->geometry().height(), 680);
        send(QEvent::MouseMove, start + QPoint(0, 900), Qt::LeftButton);
        QCOMPARE(view->sidebarModel()->foldersPanelRatio(), 0.85);
        send(QEvent::MouseButtonRelease, start + QPoint(0, 900), Qt::NoButton);
        QVERIFY(!handle->isDragging());
        QCOMPARE(Preferences(f->preferences->fileName()).doubleValue(SidebarModel::kFoldersPanelRatioKey), 0.85);
    }
};

QTEST_MAIN(TestSidebarWidgets)
#include "tst_sidebar_widgets.moc"
