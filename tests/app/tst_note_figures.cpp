// The tasks badge and the note list's search read the figures derived from
// the notes' text on a worker thread, never the stored bodies on the main
// thread; they must give what counting and searching the bodies gives.

#include "TestStore.h"
#include "dashboard/DashboardModel.h"
#include "model/Note.h"
#include "notelist/NoteListModel.h"
#include "platform/Preferences.h"
#include "shell/AppState.h"
#include "shell/NoteFigureTable.h"
#include "shell/NoteFigures.h"
#include "sidebar/SidebarModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <memory>

namespace {

struct FixtureNote
{
    const char16_t *title;
    const char16_t *content;
};

// Checklist items 3 + 1 + 0 + 1 + 1 + 0, done 1 + 1 + 0 + 0 + 0 + 0.
const FixtureNote kNotes[] = {
    {u"Groceries", u"- [ ] Milk\n- [x] Bread\n- [ ] Café au lait"},
    {u"Straße plan", u"Meeting about the ROADMAP\n  - [X] agenda sent\n"},
    {u"Empty", u""},
    {u"Bullets", u"- not a task\n-[ ] not one either\n\t- [ ] an indented one"},
    {u"Ünïcode", u"ÉCOLE d'été\n- [ ] Æble"},
    {u"Plain", u"nothing-to-do"},
};

// What happens to the store and its saved figures between two starts.
enum class Between {
    Nothing,
    OutsideEdit,    // another program rewrites a body and stamps the note
    UnstampedEdit,  // this application rewrites a body and leaves the stamp alone
    DamagedFigures, // the saved figures' file is garbage
    DamagedRow,     // one note's saved search text does not fit its recorded size
    MissingFigures, // the saved figures' file is gone
};

} // namespace

Q_DECLARE_METATYPE(Between)

class TestNoteFigures : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestStore> store;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AppState> appState;

    // The fixture notes written and saved, then the store opened again, so
    // that every body waits in the store unread.
    void openFixtureStore()
    {
        store = std::make_unique<TestStore>();
        for (const FixtureNote &n : kNotes) {
            auto *note = new Note(QString::fromUtf16(n.title), QString::fromUtf16(n.content), std::nullopt);
            store->context()->insert(note);
        }
        QVERIFY(store->context()->save());
        QVERIFY(store->reopen());
        preferences = std::make_unique<Preferences>(store->root() + QStringLiteral("/Quillet.conf"));
        appState = std::make_unique<AppState>(*preferences);
    }

    QList<Note *> notes() const { return store->context()->fetch<Note>(); }

    void readFigures()
    {
        NoteFigures *figures = NoteFigures::of(store->context());
        figures->start();
        QTRY_VERIFY(figures->isLoaded());
    }

    // One start of the application on the store: the figures read, then closed.
    void startAndClose()
    {
        QVERIFY(store->reopen());
        readFigures();
        store->close();
    }

    void rewriteOutside(const QString &title, const QString &content)
    {
        SQLite::Database db(store->path().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE Note SET content=?, updatedAt=updatedAt+1 WHERE title=?");
        update.bind(1, content.toStdString());
        update.bind(2, title.toStdString());
        QCOMPARE(update.exec(), 1);
    }

    void rewriteUnstamped(const QString &title, const QString &content)
    {
        QVERIFY(store->open());
        NoteFigures::of(store->context()); // made with the main window, before any edit
        noteTitled(title)->setContent(content);
        QVERIFY(store->context()->save());
        store->close();
    }

    int unreadBodies() const
    {
        int unread = 0;
        for (const Note *note : notes())
            unread += note->isFaulted(Note::Content);
        return unread;
    }

    Note *noteTitled(const QString &title) const
    {
        for (Note *note : notes()) {
            if (note->title() == title)
                return note;
        }
        return nullptr;
    }

    static QStringList titles(const QList<Note *> &rows)
    {
        QStringList out;
        for (const Note *note : rows)
            out.append(note->title());
        out.sort();
        return out;
    }

private Q_SLOTS:
    void badgeAndSearchMatchTheBodies_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("lower case finds capitals") << "roadmap" << QStringList{u"Straße plan"_qs};
        QTest::newRow("accented capitals") << "école" << QStringList{u"Ünïcode"_qs};
        QTest::newRow("a capital outside ASCII") << "æBLE" << QStringList{u"Ünïcode"_qs};
        QTest::newRow("in the title") << "groc" << QStringList{u"Groceries"_qs};
        QTest::newRow("markers count as text")
            << "- [" << QStringList{u"Bullets"_qs, u"Groceries"_qs, u"Straße plan"_qs, u"Ünïcode"_qs};
        QTest::newRow("one space") << " "
                                   << QStringList{u"Bullets"_qs, u"Groceries"_qs, u"Straße plan"_qs, u"Ünïcode"_qs};
        QTest::newRow("nowhere") << "zzq" << QStringList{};
    }

    void badgeAndSearchMatchTheBodies()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        openFixtureStore();
        SidebarModel sidebar(store->context(), appState.get(), *preferences);
        NoteListModel list(store->context(), appState.get());
        DashboardModel *home = DashboardModel::of(store->context());
        QCOMPARE(home->figures().totalTasks, 0);
        // Nothing reads a body before the window shows.
        QCOMPARE(unreadBodies(), int(std::size(kNotes)));

        NoteFigures *figures = NoteFigures::of(store->context());
        figures->start();
        QTRY_VERIFY(figures->isLoaded());
        QCOMPARE(sidebar.taskCounts(), (SidebarModel::TaskCounts{2, 6}));
        QTRY_COMPARE(home->figures().totalTasks, 6);
        QCOMPARE(home->figures().completedTasks, 2);
        QCOMPARE(home->figures().openTasks, 4);
        QStringList urgent;
        for (const DashboardTask &task : home->figures().urgentTasks)
            urgent.append(task.title + u'@' + QString::number(task.task.lineIndex()));
        urgent.sort();
        QCOMPARE(urgent, (QStringList{u"Café au lait@2"_qs, u"Milk@0"_qs, u"an indented one@2"_qs, u"Æble@1"_qs}));
        list.setSearchText(query);
        QCOMPARE(titles(list.rows()), expected);
        // The figures came from the worker: the bodies are still unread.
        QCOMPARE(unreadBodies(), int(std::size(kNotes)));
    }

    // A later start takes every note's figures from those saved by the one
    // before, unless the note changed since (in this application or another)
    // or the saved file is damaged or gone; the badge and the search give what
    // the bodies give either way.
    void laterStartsReadSavedFigures_data()
    {
        QTest::addColumn<Between>("between");
        QTest::addColumn<int>("fromSaved");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QStringList>("findsMilk");
        const int all = int(std::size(kNotes));
        const QStringList groceries{QStringLiteral("Groceries")};
        QTest::newRow("nothing changed") << Between::Nothing << all << 2 << 6 << groceries;
        QTest::newRow("edited outside, its revision changed")
            << Between::OutsideEdit << all - 1 << 1 << 5 << QStringList{};
        QTest::newRow("edited here without a new stamp")
            << Between::UnstampedEdit << all - 1 << 1 << 5 << QStringList{};
        QTest::newRow("damaged file") << Between::DamagedFigures << 0 << 2 << 6 << groceries;
        QTest::newRow("one damaged row") << Between::DamagedRow << all - 1 << 2 << 6 << groceries;
        QTest::newRow("missing file") << Between::MissingFigures << 0 << 2 << 6 << groceries;
    }

    void laterStartsReadSavedFigures()
    {
        QFETCH(Between, between);
        QFETCH(int, fromSaved);
        QFETCH(int, done);
        QFETCH(int, tasks);
        QFETCH(QStringList, findsMilk);
        openFixtureStore();
        store->close();
        startAndClose();
        const QString saved = NoteFigureTable::pathFor(store->path());
        QVERIFY(QFile::exists(saved));
        QCOMPARE(QFile::permissions(saved) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        const QString milkless = QStringLiteral("- [ ] Eggs\n- [ ] Tea");
        switch (between) {
        case Between::Nothing: break;
        case Between::OutsideEdit: rewriteOutside(QStringLiteral("Groceries"), milkless); break;
        case Between::UnstampedEdit: rewriteUnstamped(QStringLiteral("Groceries"), milkless); break;
        case Between::DamagedFigures: {
            for (const char *suffix : {"-wal", "-shm"})
                QFile::remove(saved + QLatin1String(suffix));
            QFile file(saved);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, '\x5a'));
            break;
        }
        case Between::MissingFigures: QVERIFY(QFile::remove(saved)); break;
        case Between::DamagedRow: {
            SQLite::Database figures(saved.toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Statement damage(figures, "UPDATE NoteFigures SET foldedSize = 3 WHERE title = 'Groceries'");
            QCOMPARE(damage.exec(), 1);
            break;
        }
        }

        QVERIFY(store->open());
        SidebarModel sidebar(store->context(), appState.get(), *preferences);
        NoteListModel list(store->context(), appState.get());
        readFigures();
        QCOMPARE(NoteFigures::of(store->context())->notesFromSavedFigures(), fromSaved);
        QCOMPARE(sidebar.taskCounts(), (SidebarModel::TaskCounts{done, tasks}));
        list.setSearchText(QStringLiteral("MILK"));
        QCOMPARE(titles(list.rows()), findsMilk);
        list.setSearchText(QStringLiteral("straße"));
        QCOMPARE(titles(list.rows()), QStringList{QStringLiteral("Straße plan")});
        QCOMPARE(unreadBodies(), int(std::size(kNotes)));
    }

    // The reading comes over in many parts, taken in a few per turn: once it
    // is over, every note's figures have come (none is worked out from its
    // body after all), on a first start and on a later one alike.
    void everyNoteHasItsFiguresWhenTheReadingEnds_data()
    {
        QTest::addColumn<bool>("savedBefore");
        QTest::newRow("bodies read") << false;
        QTest::newRow("saved figures read") << true;
    }
    void everyNoteHasItsFiguresWhenTheReadingEnds()
    {
        QFETCH(bool, savedBefore);
        constexpr int kCount = 1000;
        store = std::make_unique<TestStore>();
        for (int i = 0; i < kCount; ++i) {
            const QString content = QStringLiteral("- [ ] open\n").repeated(i % 4) + QStringLiteral("- [x] done");
            store->context()->insert(new Note(QStringLiteral("Note %1").arg(i), content, std::nullopt));
        }
        QVERIFY(store->context()->save());
        store->close();
        if (savedBefore)
            startAndClose();
        QVERIFY(store->open());
        NoteFigures *figures = NoteFigures::of(store->context());
        QList<std::optional<Note::ChecklistCounts>> atTheEnd;
        connect(figures, &NoteFigures::loaded, this, [&] {
            for (const Note *note : notes())
                atTheEnd.append(figures->checklistCounts(note));
        });
        figures->start();
        QTRY_VERIFY(figures->isLoaded());
        QCOMPARE(figures->notesFromSavedFigures(), savedBefore ? kCount : 0);
        QCOMPARE(unreadBodies(), kCount);
        QCOMPARE(atTheEnd.size(), kCount);
        const QList<Note *> stored = notes();
        for (int i = 0; i < kCount; ++i) {
            const int open = stored.at(i)->title().sliced(5).toInt() % 4;
            QVERIFY(atTheEnd.at(i).has_value());
            QCOMPARE(atTheEnd.at(i)->total, open + 1);
            QCOMPARE(atTheEnd.at(i)->completed, 1);
        }
    }

    // Text cleared in this application (a note being locked) leaves nothing
    // of its saved figures behind in the file.
    void clearedTextLeavesNoSavedFigures()
    {
        openFixtureStore();
        store->close();
        startAndClose();
        const QString saved = NoteFigureTable::pathFor(store->path());
        const QByteArray folded = QStringLiteral("café au lait").toUtf8();
        const auto savedBytes = [&saved] {
            QByteArray bytes;
            for (const char *suffix : {"", "-wal"}) {
                QFile file(saved + QLatin1String(suffix));
                if (file.open(QIODevice::ReadOnly))
                    bytes += file.readAll();
            }
            return bytes;
        };
        QVERIFY(savedBytes().contains(folded));

        rewriteUnstamped(QStringLiteral("Groceries"), QString());
        QVERIFY(!savedBytes().contains(folded));
    }

    // A note's text written in memory, by the task writers, the editor or an
    // import, before or after the figures were read, counts as written.
    void writtenTextWins_data()
    {
        QTest::addColumn<bool>("beforeReading");
        QTest::newRow("while reading") << true;
        QTest::newRow("after reading") << false;
    }

    void writtenTextWins()
    {
        QFETCH(bool, beforeReading);
        openFixtureStore();
        SidebarModel sidebar(store->context(), appState.get(), *preferences);
        NoteListModel list(store->context(), appState.get());
        NoteFigures *figures = NoteFigures::of(store->context());
        figures->start();
        if (!beforeReading)
            QTRY_VERIFY(figures->isLoaded());
        Note *groceries = noteTitled(QStringLiteral("Groceries"));
        groceries->setContent(QStringLiteral("- [x] Milk\n- [x] Butter"));
        QVERIFY(store->context()->save());
        QTRY_VERIFY(figures->isLoaded());
        list.refresh();

        QTRY_COMPARE(sidebar.taskCounts(), (SidebarModel::TaskCounts{3, 5}));
        list.setSearchText(QStringLiteral("bread"));
        QCOMPARE(titles(list.rows()), QStringList());
        list.setSearchText(QStringLiteral("butter"));
        QCOMPARE(titles(list.rows()), QStringList{QStringLiteral("Groceries")});
        appState->setSidebarSelection(AppState::SidebarItem::tasks());
        list.setSearchText(QString());
        QCOMPARE(titles(list.rows()), (QStringList{u"Bullets"_qs, u"Groceries"_qs, u"Straße plan"_qs, u"Ünïcode"_qs}));
    }

    // A body read for a row's preview goes back to the store; one with an
    // unsaved change stays.
    void previewsLetTheirBodiesGo()
    {
        openFixtureStore();
        NoteListModel list(store->context(), appState.get());
        const int row = list.rowOf(noteTitled(QStringLiteral("Groceries")));
        QCOMPARE(list.data(list.index(row), NoteListModel::PreviewTextRole).toString(),
                 QStringLiteral("\u2610 Milk\n\u2611 Bread\n\u2610 Café au lait"));
        Note *groceries = noteTitled(QStringLiteral("Groceries"));
        QVERIFY(groceries->isFaulted(Note::Content));
        QCOMPARE(groceries->content(), QString::fromUtf16(kNotes[0].content));

        Note *plain = noteTitled(QStringLiteral("Plain"));
        plain->setContent(QStringLiteral("unsaved words"));
        QVERIFY(!plain->releaseLazyValue(Note::Content));
        QCOMPARE(list.data(list.index(list.rowOf(plain)), NoteListModel::PreviewTextRole).toString(),
                 QStringLiteral("unsaved words"));
        QCOMPARE(plain->content(), QStringLiteral("unsaved words"));
    }

    // Until every note has been read a search lists what it can find and
    // never waits; once the rest has come, the rows are complete.
    void searchDuringReadingCompletes()
    {
        openFixtureStore();
        NoteListModel list(store->context(), appState.get());
        NoteFigures *figures = NoteFigures::of(store->context());
        figures->start();
        list.setSearchText(QStringLiteral("a"));
        QCOMPARE(unreadBodies(), int(std::size(kNotes)));
        QTRY_VERIFY(figures->isLoaded());
        QTRY_COMPARE(titles(list.rows()),
                     (QStringList{u"Bullets"_qs, u"Groceries"_qs, u"Plain"_qs, u"Straße plan"_qs}));
    }

    // The rows listed while the text was on the way, with the search field
    // emptied before the rest came, find every note once it has.
    void searchAfterReadingFindsNotesListedWhileReading()
    {
        openFixtureStore();
        NoteListModel list(store->context(), appState.get());
        NoteFigures *figures = NoteFigures::of(store->context());
        figures->start();
        list.setSearchText(QStringLiteral("a"));
        list.setSearchText(QString());
        QTRY_VERIFY(figures->isLoaded());
        QCoreApplication::processEvents();
        list.setSearchText(QStringLiteral("a"));
        QCOMPARE(titles(list.rows()), (QStringList{u"Bullets"_qs, u"Groceries"_qs, u"Plain"_qs, u"Straße plan"_qs}));
        list.setSearchText(QStringLiteral("ble"));
        QCOMPARE(titles(list.rows()), QStringList{u"Ünïcode"_qs});
    }

    // With enough notes that searches made while the text arrives are
    // answered in the background, the rows end as a plain search gives them
    // and, meanwhile, never lack a note whose text had come and matches.
    void searchWhileReadingManyNotesEndsExact()
    {
        store = std::make_unique<TestStore>();
        QStringList expected;
        for (int i = 0; i < 6000; ++i) {
            const bool holds = i % 3 == 0;
            const QString title = QStringLiteral("Note %1").arg(i);
            const QString content =
                QStringLiteral("some words to pad the text %1 ").arg(i).repeated(i % 100 == 0 ? 400 : 120)
                + (holds ? QStringLiteral("Zebra crossing") : QStringLiteral("zebu only"));
            store->context()->insert(new Note(title, content, std::nullopt));
            if (holds)
                expected.append(title);
        }
        expected.sort();
        QVERIFY(store->context()->save());
        QVERIFY(store->reopen());
        preferences = std::make_unique<Preferences>(store->root() + QStringLiteral("/Quillet.conf"));
        appState = std::make_unique<AppState>(*preferences);
        NoteListModel list(store->context(), appState.get());
        NoteFigures *figures = NoteFigures::of(store->context());
        figures->start();
        const QString queries[] = {QStringLiteral("z"), QStringLiteral("ze"), QStringLiteral("zeb"),
                                   QStringLiteral("zebr")};
        int typed = 0;
        while (!figures->isLoaded()) {
            list.setSearchText(queries[typed++ % std::size(queries)]);
            QTest::qWait(5);
        }
        list.setSearchText(QStringLiteral("zebr"));
        QTRY_COMPARE(titles(list.rows()), expected);
        list.setSearchText(QStringLiteral("zebu"));
        QCOMPARE(list.rows().size(), 4000);
    }
};

QTEST_GUILESS_MAIN(TestNoteFigures)
#include "tst_note_figures.moc"
