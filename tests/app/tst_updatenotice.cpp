#include "LocalHttpServer.h"
#include "TestStore.h"
#include "WindowTyping.h"
#include "app/AppUpdater.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/QuilletApp.h"
#include "app/widgets/UpdateNotice.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"
#include "shell/widgets/NoticeStrip.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Stands in for the desktop's web browser: records each page it is asked to open.
class PageOpener : public QObject
{
    Q_OBJECT

public:
    PageOpener()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~PageOpener() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// The notice of a newer version that the automatic update check raises in
// the main window, while the user types in a note.
class TestUpdateNotice : public QObject
{
    Q_OBJECT

    MainWindow *window() const { return m_app->mainWindow(); }
    NoticeStrip *strip() const { return qobject_cast<NoticeStrip *>(m_app->updateNotice()->currentNotice()); }
    QPushButton *button(const char *name) const
    {
        return strip() ? strip()->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Translations::install(QLocale(QLocale::English));
        m_feed.setResponse(
            200, "{\"version\":\"99.0\",\"url\":\"https://127.0.0.1:9/download\",\"notes\":\"Faster notes.\"}");
        qputenv("QUILLET_UPDATE_FEED_URL", m_feed.url().toString().toUtf8());
    }
    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_note = new Note(QStringLiteral("Alpha"), QStringLiteral("a"), std::nullopt);
        m_store->context()->insert(m_note);
        QVERIFY(m_store->context()->save());
        m_preferences = std::make_unique<Preferences>(m_store->root() + QStringLiteral("/Quillet.conf"));
        m_state = std::make_unique<AppState>(*m_preferences);
        m_app = std::make_unique<QuilletApp>(m_store->container(), m_state.get());
        // The window alone, without the launch: its permission alert would take the keys typed here.
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window(), TestWaits::untilDoneMs()));
        m_typing = std::make_unique<WindowTyping>(window(), m_state.get());
    }
    void cleanup()
    {
        m_typing.reset();
        m_app.reset();
        m_state.reset();
        m_preferences.reset();
        m_store.reset();
    }

    // The notice comes while the user types: every key goes on into the note,
    // Returns and spaces included, and none of them opens the download page.
    void typingGoesOnThroughTheNotice()
    {
        PageOpener browser;
        QWidget *editor = m_typing->openForTyping(m_note);
        QVERIFY(editor);
        QSignalSpy checked(&AppUpdater::shared(), &AppUpdater::checkFinished);
        AppUpdater::shared().checkForUpdates(false);

        QString typed;
        const QDeadlineTimer &patience = TestWaits::limit(); // the work's end shows it, however long it takes
        while (checked.isEmpty() && !patience.hasExpired()) {
            m_typing->type(QStringLiteral(" x"));
            typed += QStringLiteral(" x");
            QTest::qWait(20); // a typist's pace, while the check is under way
        }
        QVERIFY(strip());
        m_typing->type(QStringLiteral("\n \nmore words\n"));
        m_typing->press(Qt::Key_Enter);
        typed += QStringLiteral("\n \nmore words\n\n");

        QVERIFY(strip()->isVisible());
        QVERIFY(window()->isAncestorOf(strip()));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QApplication::activeWindow(), window());
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(strip()->title(), qtTrId("update.available.title"));
        QCOMPARE(strip()->text(),
                 qtTrId("update.available.message").arg(QStringLiteral("99.0")) + QStringLiteral("\nFaster notes."));
        for (const char *name : {"updateDownload", "updateLater"}) {
            QVERIFY(button(name));
            QVERIFY(!button(name)->isDefault() && !button(name)->autoDefault());
        }
        m_typing->writeBackTheEditor();
        QCOMPARE(m_note->content(), QStringLiteral("a") + typed);
        QCOMPARE(browser.opened, QList<QUrl>());

        // Read, it is put away with a click, and the keyboard stays in the note.
        QTest::mouseClick(button("updateLater"), Qt::LeftButton);
        QTRY_VERIFY(!strip());
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(browser.opened, QList<QUrl>());
    }

    // Asked for by a click, or by the keyboard once the user tabs to it, the
    // download page opens and the notice goes; the keyboard goes back.
    void theDownloadPageOpensOnPurpose_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("click") << false;
        QTest::newRow("tab, then space") << true;
    }
    void theDownloadPageOpensOnPurpose()
    {
        QFETCH(bool, byKeyboard);
        PageOpener browser;
        QWidget *editor = m_typing->openForTyping(m_note);
        QVERIFY(editor);
        UpdateCheckResult result;
        result.outcome = UpdateCheckResult::Outcome::UpdateAvailable;
        result.version = QStringLiteral("99.1");
        result.downloadPage = QUrl(QStringLiteral("https://127.0.0.1:9/get"));
        m_app->updateNotice()->show(result);
        QVERIFY(strip());
        QCOMPARE(QApplication::focusWidget(), editor);

        QPushButton *download = button("updateDownload");
        if (byKeyboard) {
            download->setFocus(Qt::TabFocusReason); // as Tab brings it
            QCOMPARE(QApplication::focusWidget(), download);
            QTest::keyClick(download, Qt::Key_Space);
        } else {
            QTest::mouseClick(download, Qt::LeftButton);
        }
        QCOMPARE(browser.opened, QList<QUrl>{result.downloadPage});
        QTRY_VERIFY(!strip());
        QCOMPARE(QApplication::focusWidget(), editor);
    }

    // A check the user asked for answers in a box, whatever it found.
    void aCheckAskedForAnswersInABox()
    {
        PageOpener browser;
        QSignalSpy checked(&AppUpdater::shared(), &AppUpdater::checkFinished);
        AppUpdater::shared().checkForUpdates(true);
        QVERIFY(TestWaits::another(checked));
        QVERIFY(!strip());
        auto *box = qobject_cast<QMessageBox *>(m_app->updateNotice()->currentNotice());
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), qtTrId("update.available.title"));
        // Return only puts it away: the download page opens on purpose only.
        QCOMPARE(box->defaultButton()->text(), qtTrId("update.later"));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!m_app->updateNotice()->currentNotice());
        QCOMPARE(browser.opened, QList<QUrl>());
    }

private:
    LocalHttpServer m_feed;
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QuilletApp> m_app;
    std::unique_ptr<WindowTyping> m_typing;
    Note *m_note = nullptr;
};

QTEST_MAIN(TestUpdateNotice)
#include "tst_updatenotice.moc"
