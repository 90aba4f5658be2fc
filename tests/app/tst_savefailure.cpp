#include "TestStore.h"
#include "WindowTyping.h"
#include "app/MainWindowController.h"
#include "app/SaveFailureMonitor.h"
#include "app/widgets/DetailColumnView.h"
#include "app/widgets/MainView.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/SaveFailureNotice.h"
#include "app/widgets/SaveFailurePrompts.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/widgets/NoteDetailView.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "settings/BackupJobs.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <optional>

namespace {

// Something outside the application that keeps the store from being written
// for a while, and gives write access back: another process writing ("lock"),
// or a database that refuses changed notes ("fault"), new ones ("new notes")
// or deletions ("deletions").
class WriteBlock
{
public:
    WriteBlock(const QString &path, const QString &how) : m_db(path.toStdString(), SQLite::OPEN_READWRITE), m_how(how)
    {
    }
    void start()
    {
        if (m_how == u"lock")
            m_lock.emplace(m_db, SQLite::TransactionBehavior::IMMEDIATE);
        else if (m_how == u"new notes")
            m_db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Note BEGIN SELECT RAISE(ABORT, 'injected fault'); END;");
        else if (m_how == u"deletions")
            m_db.exec("CREATE TRIGGER refuse BEFORE DELETE ON Note BEGIN SELECT RAISE(ABORT, 'injected fault'); END;");
        else
            m_db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON Note BEGIN SELECT RAISE(ABORT, 'injected fault'); END;");
    }
    void stop()
    {
        if (m_how == u"lock")
            m_lock.reset();
        else
            m_db.exec("DROP TRIGGER refuse;");
    }
    QStringList storedTitles() { return column("SELECT title FROM Note ORDER BY title"); }
    QStringList storedContents() { return column("SELECT content FROM Note ORDER BY title"); }

private:
    QStringList column(const char *sql)
    {
        QStringList values;
        SQLite::Statement query(m_db, sql);
        while (query.executeStep())
            values.append(QString::fromStdString(query.getColumn(0).getString()));
        return values;
    }

    SQLite::Database m_db;
    QString m_how;
    std::optional<SQLite::Transaction> m_lock;
};

} // namespace

Q_DECLARE_METATYPE(ImportMode)

// The application on a store that stops accepting saves during the run.
class TestSaveFailure : public QObject
{
    Q_OBJECT

    MainWindow *window() const { return m_app->mainWindow(); }
    SaveFailurePrompts *prompts() const { return m_app->saveFailurePrompts(); }
    // Every store_save error reported to analytics.
    static int saveErrorsIn(const QSignalSpy &analytics)
    {
        int errors = 0;
        for (const QList<QVariant> &event : analytics) {
            if (event.at(0).toString() == u"error_occurred"
                && event.at(1).toMap().value(QStringLiteral("error_type")).toString() == u"store_save")
                ++errors;
        }
        return errors;
    }
    // Types " typed" into Alpha while block refuses the change, with the
    // interface in language; the editor, or null when it could not be opened.
    QWidget *typeWhileChangesAreRefused(WriteBlock &block, const QString &language)
    {
        QWidget *editor = m_typing->openForTyping(m_a);
        block.start();
        if (!editor || !Translations::install(QLocale(language)))
            return nullptr;
        m_typing->type(QStringLiteral(" typed"));
        return editor;
    }
    // A backup of the library as it is now, in m_out; its notice is not kept.
    QString exportBackup()
    {
        BackupJobs *jobs = m_app->backupJobs();
        const QString file = m_out.filePath(QStringLiteral("library.quillet"));
        QSignalSpy exported(jobs, &BackupJobs::exportFinished);
        jobs->exportBackup(file);
        if (!TestWaits::another(exported) || !exported.constFirst().constFirst().toString().isEmpty())
            return {};
        m_notices.clear();
        return file;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Translations::install(QLocale(QLocale::English));
        // Events are only built, never sent, in this build; a token makes them built.
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
        QLoggingCategory::setFilterRules(QStringLiteral("quillet.store.warning=false\nquillet.savefailure=false"));
    }

    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_a = new Note(QStringLiteral("Alpha"), QStringLiteral("a"), std::nullopt);
        m_b = new Note(QStringLiteral("Beta"), QStringLiteral("b"), std::nullopt);
        m_store->context()->insert(m_a);
        m_store->context()->insert(m_b);
        QVERIFY(m_store->context()->save());
        m_store->context()->setAutosaveEnabled(true);
        m_preferences = std::make_unique<Preferences>(m_store->root() + QStringLiteral("/Quillet.conf"));
        m_state = std::make_unique<AppState>(*m_preferences);
        m_app = std::make_unique<QuilletApp>(m_store->container(), m_state.get());
        m_app->backupJobs()->setNotify(
            [this](const QString &title, const QString &body) { m_notices.append(title + u'|' + body); });
        m_notices.clear();
        // The window alone, without the launch: its permission alert would take the keys typed here.
        m_app->mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow(), TestWaits::untilDoneMs()));
        m_typing = std::make_unique<WindowTyping>(m_app->mainWindow(), m_state.get());
        AnalyticsService::shared().initialize();
    }
    void cleanup()
    {
        Translations::install(QLocale(QLocale::English));
        m_typing.reset();
        m_app.reset();
        m_state.reset();
        m_preferences.reset();
        m_store.reset();
    }

    void theFailureIsShownOnceAndNothingIsLost_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("another process holds the store") << "lock"
                                                         << "another program is using the store";
        QTest::newRow("the database refuses the write") << "fault"
                                                        << "injected fault";
    }
    void theFailureIsShownOnceAndNothingIsLost()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        QSignalSpy analytics(&AnalyticsService::shared(), &AnalyticsService::eventPrepared);
        QSignalSpy failures(m_store->context(), &ModelContext::saveFailed);
        WriteBlock block(m_store->path(), how);
        block.start();

        m_a->setTitle(QStringLiteral("Alpha 2"));
        QTRY_VERIFY(prompts()->message());
        SaveFailureNotice *message = prompts()->message();
        QVERIFY(message->isVisible());
        // Inside the window, blocking nothing.
        QVERIFY(window()->isAncestorOf(message));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY2(message->text().contains(QStringLiteral("kept")) && message->text().contains(reason),
                 qPrintable(message->text()));
        // The window keeps answering: a second change fails too, without a second message.
        m_b->setTitle(QStringLiteral("Beta 2"));
        QTRY_COMPARE(failures.size(), 2);
        QCOMPARE(window()->findChildren<SaveFailureNotice *>().size(), 1);
        QTRY_COMPARE(saveErrorsIn(analytics), 1);
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));

        // Write access returns: the timed retry saves both changes and the message goes.
        block.stop();
        prompts()->monitor()->setRetryInterval(20);
        QTRY_VERIFY(!prompts()->monitor()->isFailing());
        QVERIFY(!m_store->context()->hasChanges());
        QTRY_VERIFY(!prompts()->message());
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha 2"), QStringLiteral("Beta 2")}));
    }

    // The failure comes while the user types: every key goes on into the
    // note, spaces and Returns included, and none closes the message unread.
    void typingGoesOnThroughAFailure()
    {
        QWidget *editor = m_typing->openForTyping(m_a);
        QVERIFY(editor);
        WriteBlock block(m_store->path(), QStringLiteral("fault"));
        block.start();

        QString typed;
        const QDeadlineTimer &patience = TestWaits::limit(); // the work's end shows it, however long it takes
        while (!prompts()->message() && !patience.hasExpired()) {
            m_typing->type(QStringLiteral(" x"));
            typed += QStringLiteral(" x");
            QTest::qWait(20); // a typist's pace, so that the editor writes its text back
        }
        QVERIFY(prompts()->message());
        m_typing->type(QStringLiteral("\n more words \nend"));

        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(QApplication::activeWindow(), window());
        QVERIFY(prompts()->message() && prompts()->message()->isVisible());
        m_typing->writeBackTheEditor();
        const QString expected = QStringLiteral("a") + typed + QStringLiteral("\n more words \nend");
        QCOMPARE(m_a->content(), expected);
        QVERIFY(m_store->context()->hasChanges());
        QCOMPARE(block.storedContents(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        // Read, it is closed by a click, and the keyboard stays in the note.
        QTest::mouseClick(prompts()->message()->okButton(), Qt::LeftButton);
        QTRY_VERIFY(!prompts()->message());
        QCOMPARE(QApplication::focusWidget(), editor);
        block.stop();
        prompts()->monitor()->setRetryInterval(20);
        QTRY_VERIFY(!prompts()->monitor()->isFailing());
        QCOMPARE(block.storedContents(), (QStringList{expected, QStringLiteral("b")}));
    }

    // The keyboard reaches the message only when the user tabs to it, and
    // goes back to where it was when the message is closed with it.
    void theMessageTakesTheKeyboardOnlyOnPurpose()
    {
        QLineEdit *search = window()->mainView()->searchField();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window(), TestWaits::untilDoneMs()));
        search->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), search);
        WriteBlock block(m_store->path(), QStringLiteral("fault"));
        block.start();
        m_a->setTitle(QStringLiteral("Alpha 2"));
        QTRY_VERIFY(prompts()->message());
        QCOMPARE(QApplication::focusWidget(), search);

        QPushButton *ok = prompts()->message()->okButton();
        ok->setFocus(Qt::TabFocusReason); // as Tab brings it
        QCOMPARE(QApplication::focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key_Space);
        QTRY_VERIFY(!prompts()->message());
        QCOMPARE(QApplication::focusWidget(), search);
        block.stop();
    }

    // Dismissed, the message stays away for the rest of the run: later changes
    // and the timed retries fail silently while the store stays unwritable.
    void aDismissedMessageStaysAwayWhileSavesFail()
    {
        QSignalSpy failures(m_store->context(), &ModelContext::saveFailed);
        WriteBlock block(m_store->path(), QStringLiteral("fault"));
        block.start();
        m_a->setTitle(QStringLiteral("Alpha 2"));
        QTRY_VERIFY(prompts()->message());
        prompts()->message()->okButton()->click();
        QTRY_VERIFY(!prompts()->message());

        prompts()->monitor()->setRetryInterval(20);
        m_b->setTitle(QStringLiteral("Beta 2"));
        QTRY_VERIFY(failures.size() >= 3); // the change and a timed retry
        QVERIFY(prompts()->monitor()->isFailing());
        QVERIFY(!prompts()->message());
        QVERIFY(window()->findChildren<SaveFailureNotice *>().isEmpty());
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));

        // Saving works again and fails once more: still not shown a second time in this run.
        block.stop();
        QTRY_VERIFY(!prompts()->monitor()->isFailing());
        block.start();
        failures.clear();
        m_a->setTitle(QStringLiteral("Alpha 3"));
        QTRY_VERIFY(!failures.isEmpty());
        QVERIFY(prompts()->monitor()->isFailing());
        QVERIFY(!prompts()->message());
        block.stop();
        QTRY_VERIFY(!prompts()->monitor()->isFailing());
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha 3"), QStringLiteral("Beta 2")}));
    }

    // A restore the store refuses is rolled back whole: it is told as a
    // restore that changed nothing, not as changes kept for a retry.
    void aRefusedRestoreIsToldAsARestore_data()
    {
        QTest::addColumn<ImportMode>("mode");
        QTest::newRow("merge") << ImportMode::Merge;
        QTest::newRow("replace") << ImportMode::Replace;
    }
    void aRefusedRestoreIsToldAsARestore()
    {
        QFETCH(ImportMode, mode);
        const QString file = exportBackup();
        QVERIFY(!file.isEmpty());
        m_store->context()->remove(m_b); // a merge has a note to bring back
        QVERIFY(m_store->context()->save());
        QSignalSpy analytics(&AnalyticsService::shared(), &AnalyticsService::eventPrepared);
        WriteBlock block(m_store->path(), QStringLiteral("new notes"));
        block.start();

        BackupJobs *jobs = m_app->backupJobs();
        QSignalSpy restored(jobs, &BackupJobs::importFinished);
        jobs->importBackup(file, mode);
        QVERIFY(TestWaits::another(restored));
        const QString error = restored.constFirst().constFirst().toString();
        QCOMPARE(
            error,
            QStringLiteral(
                "The backup was not imported: your notes could not be saved (injected fault). Nothing was changed."));
        QCOMPARE(m_notices, QStringList{qtTrId("settings.backup.notice.importFailed") + u'|' + error});
        QVERIFY(!prompts()->message());
        QVERIFY(!prompts()->monitor()->isFailing());
        QCOMPARE(saveErrorsIn(analytics), 0);
        QVERIFY(!m_store->context()->hasChanges());
        QCOMPARE(m_store->context()->fetch<Note>(), QList<Note *>{m_a});
        block.stop();
        QCOMPARE(block.storedTitles(), QStringList{QStringLiteral("Alpha")});
    }

    // Typing that cannot be saved holds a restore back: its rollback would
    // drop the typing. The restore says why, in the interface's language;
    // the typing stays pending, told and retried as any failed save, and is
    // stored once the store takes it.
    void aRestoreWaitsForTypingThatCannotBeSaved_data()
    {
        QTest::addColumn<ImportMode>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("merge, English")
            << ImportMode::Merge << "en"
            << "The backup was not imported, so that nothing you typed is lost: your latest changes could not be "
               "saved first (injected fault). Nothing was changed; your changes are kept and Quillet will try again.";
        QTest::newRow("replace, Spanish")
            << ImportMode::Replace << "es"
            << "No se importó la copia de seguridad, para no perder nada de lo que escribiste: tus últimos cambios "
               "no se pudieron guardar antes (injected fault). No se cambió nada; tus cambios se conservan y "
               "Quillet volverá a intentarlo.";
    }
    void aRestoreWaitsForTypingThatCannotBeSaved()
    {
        QFETCH(ImportMode, mode);
        QFETCH(QString, language);
        QFETCH(QString, error);
        const QString file = exportBackup();
        QVERIFY(!file.isEmpty());
        m_store->context()->remove(m_b); // the backup brings back a note the library no longer has
        QVERIFY(m_store->context()->save());
        WriteBlock block(m_store->path(), QStringLiteral("fault"));
        QWidget *editor = typeWhileChangesAreRefused(block, language);
        QVERIFY(editor);
        BackupJobs *jobs = m_app->backupJobs();
        QSignalSpy restored(jobs, &BackupJobs::importFinished);
        jobs->importBackup(file, mode);
        QVERIFY(TestWaits::another(restored));
        QCOMPARE(restored.constFirst().constFirst().toString(), error);
        QCOMPARE(m_notices, QStringList{qtTrId("settings.backup.notice.importFailed") + u'|' + error});

        // Nothing was restored; the typing is pending, and the failed save is told as such.
        QCOMPARE(m_store->context()->fetch<Note>(), QList<Note *>{m_a});
        QCOMPARE(m_a->content(), QStringLiteral("a typed"));
        QVERIFY(m_store->context()->hasChanges());
        QVERIFY(prompts()->monitor()->isFailing());
        QVERIFY(prompts()->message());
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(block.storedContents(), QStringList{QStringLiteral("a")});
        QCOMPARE(QDir(AppPaths::documentsFolder()).entryList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Hidden),
                 QStringList());

        block.stop();
        prompts()->monitor()->setRetryInterval(20);
        QTRY_VERIFY(!prompts()->monitor()->isFailing());
        QCOMPARE(block.storedContents(), QStringList{QStringLiteral("a typed")});
    }

    // A folder import the store refuses is taken back whole and told in the
    // import's own report as an import that changed nothing, not as changes
    // kept for a retry. What was typed meanwhile stays, and is stored.
    void aRefusedFolderImportIsToldAsAnImport_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << "en" << false << "The notes were not imported"
                                 << "The folder was not imported: its notes could not be saved (injected fault). "
                                    "Nothing was changed.";
        QTest::newRow("Spanish, typing in a note meanwhile")
            << "es" << true << "No se importaron las notas"
            << "No se importó la carpeta: sus notas no se pudieron guardar (injected fault). No se cambió nada.";
    }
    void aRefusedFolderImportIsToldAsAnImport()
    {
        QFETCH(QString, language);
        QFETCH(bool, typing);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QTemporaryDir folder;
        for (const QString &name : {QStringLiteral("one.md"), QStringLiteral("two.txt")}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("imported words") > 0);
        }
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Sub")));
        QList<Alert> alerts;
        window()->setAlertPresenter([&alerts](const Alert &alert) { alerts.append(alert); });
        QWidget *editor = typing ? m_typing->openForTyping(m_a) : nullptr;
        QVERIFY(!typing || editor);
        QSignalSpy analytics(&AnalyticsService::shared(), &AnalyticsService::eventPrepared);
        WriteBlock block(m_store->path(), QStringLiteral("new notes"));
        block.start();
        QVERIFY(Translations::install(QLocale(language)));

        const QList<Folder *> folders = m_store->context()->fetch<Folder>();
        MainWindowController *controller = m_app->mainWindowController();
        QSignalSpy failed(controller, &MainWindowController::importFailed);
        QVERIFY(controller->importFolder(folder.path()));
        if (typing)
            m_typing->type(QStringLiteral(" typed"));
        QVERIFY(TestWaits::another(failed));
        QCOMPARE(alerts, (QList<Alert>{Alert{Alert::Style::Warning, title, message}}));
        QVERIFY(!prompts()->message());
        QCOMPARE(saveErrorsIn(analytics), 0);
        QCOMPARE(m_store->context()->fetch<Note>().size(), 2);
        QCOMPARE(m_store->context()->fetch<Folder>(), folders);

        if (typing) {
            QCOMPARE(QApplication::focusWidget(), editor);
            m_typing->writeBackTheEditor();
            QCOMPARE(m_a->content(), QStringLiteral("a typed"));
        }
        // Only new notes are refused: the rest, what was typed included, is stored as usual.
        QTRY_VERIFY(!m_store->context()->hasChanges());
        QVERIFY(!prompts()->monitor()->isFailing());
        QVERIFY(!prompts()->message());
        block.stop();
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        QCOMPARE(block.storedContents(),
                 (QStringList{typing ? QStringLiteral("a typed") : QStringLiteral("a"), QStringLiteral("b")}));
    }

    // Deleting every note saves what was typed first; a deletion the store
    // refuses is rolled back to it and told as a deletion that changed
    // nothing, and the note that was open shows again.
    void aRefusedDeleteAllKeepsTheTyping_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("English") << "en"
                                 << "Your notes were not deleted: the change could not be saved (injected fault). "
                                    "Nothing was changed.";
        QTest::newRow("Spanish") << "es"
                                 << "Tus notas no se borraron: el cambio no se pudo guardar (injected fault). No se "
                                    "cambió nada.";
    }
    void aRefusedDeleteAllKeepsTheTyping()
    {
        QFETCH(QString, language);
        QFETCH(QString, error);
        QWidget *editor = m_typing->openForTyping(m_a);
        QVERIFY(editor);
        QSignalSpy analytics(&AnalyticsService::shared(), &AnalyticsService::eventPrepared);
        m_typing->type(QStringLiteral(" typed"));
        WriteBlock block(m_store->path(), QStringLiteral("deletions"));
        block.start();
        QVERIFY(Translations::install(QLocale(language)));

        QCOMPARE(m_app->backupJobs()->deleteAllNotes(), error);
        QCOMPARE(m_store->context()->fetch<Note>(), (QList<Note *>{m_a, m_b}));
        QCOMPARE(m_a->content(), QStringLiteral("a typed"));
        QVERIFY(!m_store->context()->hasChanges());
        QVERIFY(!prompts()->message());
        QCOMPARE(saveErrorsIn(analytics), 0);
        QCOMPARE(m_state->selectedNote(), m_a);
        block.stop();
        QCOMPARE(block.storedContents(), (QStringList{QStringLiteral("a typed"), QStringLiteral("b")}));
    }

    // While what was typed cannot be saved nothing is deleted, since a refused
    // deletion would take the typing back with it. The deletion says why; the
    // typing stays pending, told and retried as any failed save.
    void deleteAllWaitsForTypingThatCannotBeSaved_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("English") << "en"
                                 << "Your notes were not deleted, so that nothing you typed is lost: your latest "
                                    "changes could not be saved first (injected fault). Nothing was changed; your "
                                    "changes are kept and Quillet will try again.";
        QTest::newRow("Spanish") << "es"
                                 << "Tus notas no se borraron, para no perder nada de lo que escribiste: tus últimos "
                                    "cambios no se pudieron guardar antes (injected fault). No se cambió nada; tus "
                                    "cambios se conservan y Quillet volverá a intentarlo.";
    }
    void deleteAllWaitsForTypingThatCannotBeSaved()
    {
        QFETCH(QString, language);
        QFETCH(QString, error);
        WriteBlock block(m_store->path(), QStringLiteral("fault"));
        QWidget *editor = typeWhileChangesAreRefused(block, language);
        QVERIFY(editor);

        QCOMPARE(m_app->backupJobs()->deleteAllNotes(), error);
        QCOMPARE(m_store->context()->fetch<Note>(), (QList<Note *>{m_a, m_b}));
        QCOMPARE(m_a->content(), QStringLiteral("a typed"));
        QVERIFY(m_store->context()->hasChanges());
        QVERIFY(prompts()->monitor()->isFailing());
        QVERIFY(prompts()->message());
        QCOMPARE(m_state->selectedNote(), m_a);
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(block.storedContents(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

        block.stop();
        prompts()->monitor()->setRetryInterval(20);
        QTRY_VERIFY(!prompts()->monitor()->isFailing());
        QCOMPARE(block.storedContents(), (QStringList{QStringLiteral("a typed"), QStringLiteral("b")}));
    }

    void quittingAsksBeforeDroppingChanges_data()
    {
        QTest::addColumn<bool>("loseThem");
        QTest::newRow("try again once write access is back") << false;
        QTest::newRow("quit and lose the changes") << true;
    }
    void quittingAsksBeforeDroppingChanges()
    {
        QFETCH(bool, loseThem);
        WriteBlock block(m_store->path(), QStringLiteral("lock"));
        block.start();
        m_b->setTitle(QStringLiteral("Beta 2"));
        QTRY_VERIFY(prompts()->monitor()->isFailing());

        QList<QStringList> asked;
        prompts()->setQuitQuestion([&](const QStringList &notes, const StoreError &error) {
            asked.append(notes);
            [&] { QVERIFY(error.description().contains(QStringLiteral("another program is using the store"))); }();
            if (loseThem)
                return SaveFailurePrompts::QuitChoice::QuitAndLose;
            if (asked.size() == 2)
                block.stop();
            return SaveFailurePrompts::QuitChoice::Retry;
        });
        m_app->quit();
        QCOMPARE(asked.size(), loseThem ? 1 : 2);
        QCOMPARE(asked.constFirst(), QStringList{QStringLiteral("Beta 2")});
        if (loseThem) {
            block.stop();
            QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        } else {
            QVERIFY(!m_store->context()->hasChanges());
            QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta 2")}));
        }
    }

    void quittingWithEverythingSavedAsksNothing()
    {
        m_a->setTitle(QStringLiteral("Alpha 2"));
        int asked = 0;
        prompts()->setQuitQuestion([&asked](const QStringList &, const StoreError &) {
            ++asked;
            return SaveFailurePrompts::QuitChoice::QuitAndLose;
        });
        m_app->quit();
        QCOMPARE(asked, 0);
        QVERIFY(!m_store->context()->hasChanges());
    }

    // The end of the session (a signal, the session manager's end) quits as
    // the menu does, without a question that would hold the log-out: the text
    // being typed reaches the store, and while saves fail the changes are lost
    // after one more try. Before a log-out, which may still be cancelled, the
    // session manager asks for the user's data ("commit"): the typing is saved
    // the same way, and the application goes on.
    void theSessionsEndAsksNothing_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("savesFail");
        for (const char *end : {"signal", "session manager's end", "session manager's commit"}) {
            QTest::addRow("%s", end) << QString::fromLatin1(end) << false;
            QTest::addRow("%s, saves failing", end) << QString::fromLatin1(end) << true;
        }
    }
    void theSessionsEndAsksNothing()
    {
        QFETCH(QString, end);
        QFETCH(bool, savesFail);
        WriteBlock block(m_store->path(), QStringLiteral("lock"));
        QSignalSpy failures(m_store->context(), &ModelContext::saveFailed);
        QVERIFY(m_typing->openForTyping(m_a));
        if (savesFail)
            block.start();
        m_typing->type(QStringLiteral(" typed"));
        const qsizetype failedBefore = failures.size();
        int asked = 0;
        prompts()->setQuitQuestion([&asked](const QStringList &, const StoreError &) {
            ++asked;
            return SaveFailurePrompts::QuitChoice::Retry;
        });
        if (end == u"signal") {
            m_app->quitUnattended();
        } else if (end == u"session manager's commit") {
            m_app->commitSessionData();
        } else {
            // What the X11 session manager's "die" becomes.
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
            QCoreApplication::processEvents(); // the quit runs once the event has been handled
        }
        QCOMPARE(asked, 0);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        if (savesFail) {
            QVERIFY(failures.size() > failedBefore); // tried once more
            block.stop();
        }
        QCOMPARE(block.storedContents(),
                 (QStringList{savesFail ? QStringLiteral("a") : QStringLiteral("a typed"), QStringLiteral("b")}));
    }

    // The question about unsaved changes, already shown when the session ends,
    // is closed and the changes saved once more.
    void theSessionsEndClosesTheQuitQuestion()
    {
        WriteBlock block(m_store->path(), QStringLiteral("lock"));
        block.start();
        m_b->setTitle(QStringLiteral("Beta 2"));
        QTRY_VERIFY(prompts()->monitor()->isFailing());
        QString asked;
        QTimer::singleShot(0, this, [&] {
            QVERIFY(TestWaits::until([] { return QApplication::activeModalWidget() != nullptr; }));
            asked = QApplication::activeModalWidget()->objectName();
            block.stop();
            m_app->quitUnattended();
        });
        m_app->quit();
        QCOMPARE(asked, QStringLiteral("quitWithUnsavedChanges"));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(!m_store->context()->hasChanges());
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta 2")}));
    }

    // The message and the store's reason inside it speak the interface's language.
    void theMessageIsTranslated_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("storeReason");
        QTest::newRow("en") << "en"
                            << "Quillet could not save your changes. They are kept and Quillet will try again. "
                               "Reason: disk full"
                            << "Quillet could not save your changes. They are kept and Quillet will try again. "
                               "Reason: The changes could not be saved: another program is using the store";
        QTest::newRow("es") << "es"
                            << "Quillet no pudo guardar tus cambios. Se conservan y Quillet volverá a intentarlo. "
                               "Motivo: disk full"
                            << "Quillet no pudo guardar tus cambios. Se conservan y Quillet volverá a intentarlo. "
                               "Motivo: Los cambios no se pudieron guardar: otro programa está usando el almacén";
    }
    void theMessageIsTranslated()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, storeReason);
        QVERIFY(Translations::install(QLocale(language)));
        const StoreError error{StoreError::Kind::SaveFailed, QString(), QStringLiteral("disk full"), {}};
        QCOMPARE(SaveFailureMonitor::messageText(error), text);

        WriteBlock block(m_store->path(), QStringLiteral("lock"));
        block.start();
        m_a->setTitle(QStringLiteral("Alpha 2"));
        QTRY_VERIFY(prompts()->message());
        QCOMPARE(prompts()->message()->text(), storeReason);
        QCOMPARE(prompts()->message()->okButton()->text(), qtTrId("action.ok"));
        block.stop();
    }

private:
    QTemporaryDir m_out;
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QuilletApp> m_app;
    std::unique_ptr<WindowTyping> m_typing;
    QStringList m_notices;
    Note *m_a = nullptr;
    Note *m_b = nullptr;
};

QTEST_MAIN(TestSaveFailure)
#include "tst_savefailure.moc"
