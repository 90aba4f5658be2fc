#include "TestStore.h"
#include "app/SaveFailureMonitor.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/SaveFailurePrompts.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <optional>

namespace {

// Something outside the application that keeps the store from being written
// for a while, and gives write access back.
class WriteBlock
{
public:
    WriteBlock(const QString &path, const QString &how) : m_db(path.toStdString(), SQLite::OPEN_READWRITE), m_how(how)
    {
    }
    void start()
    {
        if (m_how == u"lock")
            m_lock.emplace(m_db, SQLite::TransactionBehavior::IMMEDIATE); // another process writing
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
    QStringList storedTitles()
    {
        QStringList titles;
        SQLite::Statement query(m_db, "SELECT title FROM Note ORDER BY title");
        while (query.executeStep())
            titles.append(QString::fromStdString(query.getColumn(0).getString()));
        return titles;
    }

private:
    SQLite::Database m_db;
    QString m_how;
    std::optional<SQLite::Transaction> m_lock;
};

} // namespace

// The application on a store that stops accepting saves during the run.
class TestSaveFailure : public QObject
{
    Q_OBJECT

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
        m_app->start({});
        QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
        AnalyticsService::shared().initialize();
    }
    void cleanup()
    {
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
                                                         << "database is locked";
        QTest::newRow("the database refuses the write") << "fault"
                                                        << "injected fault";
    }
    void theFailureIsShownOnceAndNothingIsLost()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        SaveFailurePrompts *prompts = m_app->saveFailurePrompts();
        QSignalSpy analytics(&AnalyticsService::shared(), &AnalyticsService::eventPrepared);
        WriteBlock block(m_store->path(), how);
        block.start();

        m_a->setTitle(QStringLiteral("Alpha 2"));
        QTRY_VERIFY(prompts->message());
        QMessageBox *message = prompts->message();
        QVERIFY(message->isVisible());
        QCOMPARE(message->windowModality(), Qt::NonModal);
        QCOMPARE(message->parentWidget(), m_app->mainWindow());
        QVERIFY2(message->text().contains(QStringLiteral("kept")) && message->text().contains(reason),
                 qPrintable(message->text()));
        // The window keeps answering: a second change fails too, without a second message.
        m_b->setTitle(QStringLiteral("Beta 2"));
        QTest::qWait(50);
        QCOMPARE(m_app->mainWindow()->findChildren<QMessageBox *>().size(), 1);
        QTRY_VERIFY(!analytics.isEmpty());
        int errors = 0;
        for (const QList<QVariant> &event : std::as_const(analytics)) {
            if (event.at(0).toString() == u"error_occurred") {
                ++errors;
                QCOMPARE(event.at(1).toMap().value(QStringLiteral("error_type")).toString(),
                         QStringLiteral("store_save"));
            }
        }
        QCOMPARE(errors, 1);
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));

        // Write access returns: the timed retry saves both changes and the message goes.
        block.stop();
        prompts->monitor()->setRetryInterval(20);
        QTRY_VERIFY(!prompts->monitor()->isFailing());
        QVERIFY(!m_store->context()->hasChanges());
        QTRY_VERIFY(!prompts->message());
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha 2"), QStringLiteral("Beta 2")}));
    }

    // Dismissed, the message stays away for the rest of the run: later changes
    // and the timed retries fail silently while the store stays unwritable.
    void aDismissedMessageStaysAwayWhileSavesFail()
    {
        SaveFailurePrompts *prompts = m_app->saveFailurePrompts();
        WriteBlock block(m_store->path(), QStringLiteral("fault"));
        block.start();
        m_a->setTitle(QStringLiteral("Alpha 2"));
        QTRY_VERIFY(prompts->message());
        prompts->message()->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!prompts->message());

        prompts->monitor()->setRetryInterval(20);
        m_b->setTitle(QStringLiteral("Beta 2"));
        QTest::qWait(200);
        QVERIFY(prompts->monitor()->isFailing());
        QVERIFY(!prompts->message());
        QVERIFY(m_app->mainWindow()->findChildren<QMessageBox *>().isEmpty());
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));

        // Saving works again and fails once more: still not shown a second time in this run.
        block.stop();
        QTRY_VERIFY(!prompts->monitor()->isFailing());
        block.start();
        m_a->setTitle(QStringLiteral("Alpha 3"));
        QTest::qWait(100);
        QVERIFY(prompts->monitor()->isFailing());
        QVERIFY(!prompts->message());
        block.stop();
        QTRY_VERIFY(!prompts->monitor()->isFailing());
        QCOMPARE(block.storedTitles(), (QStringList{QStringLiteral("Alpha 3"), QStringLiteral("Beta 2")}));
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
        SaveFailurePrompts *prompts = m_app->saveFailurePrompts();
        WriteBlock block(m_store->path(), QStringLiteral("lock"));
        block.start();
        m_b->setTitle(QStringLiteral("Beta 2"));
        QTRY_VERIFY(prompts->monitor()->isFailing());

        QList<QStringList> asked;
        prompts->setQuitQuestion([&](const QStringList &notes, const StoreError &error) {
            asked.append(notes);
            [&] { QVERIFY(error.description().contains(QStringLiteral("locked"))); }();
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
        m_app->saveFailurePrompts()->setQuitQuestion([&asked](const QStringList &, const StoreError &) {
            ++asked;
            return SaveFailurePrompts::QuitChoice::QuitAndLose;
        });
        m_app->quit();
        QCOMPARE(asked, 0);
        QVERIFY(!m_store->context()->hasChanges());
    }

    void theMessageIsTranslated_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << "en"
                            << "Quillet could not save your changes. They are kept and Quillet will try again. "
                               "Reason: disk full";
        QTest::newRow("es") << "es"
                            << "Quillet no pudo guardar tus cambios. Se conservan y Quillet volverá a intentarlo. "
                               "Motivo: disk full";
    }
    void theMessageIsTranslated()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        Translations::install(QLocale(language));
        const StoreError error{StoreError::Kind::SaveFailed, QString(), QStringLiteral("disk full")};
        QCOMPARE(SaveFailureMonitor::messageText(error), text);
        Translations::install(QLocale(QLocale::English));
    }

private:
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QuilletApp> m_app;
    Note *m_a = nullptr;
    Note *m_b = nullptr;
};

QTEST_MAIN(TestSaveFailure)
#include "tst_savefailure.moc"
