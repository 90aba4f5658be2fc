#include "MenuBarFixture.h"
#include "MissingRig.h"
#include "XEventsHandled.h"
#include "app/MainWindowController.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/MenuCommands.h"
#include "app/widgets/QuilletApp.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/locale/Translations.h"
#include "shell/NotificationBus.h"
#include "transcription/TranscriptionService.h"
#include "tray/MenuBarController.h"
#include "tray/widgets/MenuBarPanel.h"
#include "tray/widgets/TrayIcon.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <memory>

namespace {

// A real click of the X server's pointer at a point of the screen.
bool clickAt(const QPoint &point)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                              QStringLiteral("click"), QStringLiteral("1")})
        == 0;
}

// The icon's place once the tray has taken it in and stopped moving it: the
// tray sizes itself to its icons, so the first place reported can be the
// one before that.
QRect settledIconGeometry(QSystemTrayIcon *icon)
{
    QRect last;
    int steadyPolls = 0;
    for (int poll = 0; poll < 100 && steadyPolls < 5; ++poll) {
        QTest::qWait(100);
        const QRect now = icon->geometry();
        steadyPolls = (now == last && now.x() > 0) ? steadyPolls + 1 : 0;
        last = now;
    }
    return last;
}

bool expectsTray()
{
    return qgetenv("QUILLET_TRAY_EXPECTED") == "present";
}

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MenuBarFixture> m_f;

    // Something to see in the panel.
    void addSampleRecords()
    {
        ModelContext *context = m_f->store->context();
        auto *note = new Note(QStringLiteral("Launch plan"),
                              QStringLiteral("- [ ] Send the invitations\n- [ ] Book the room\n"), std::nullopt);
        note->appendToTasks(new NoteTask(QStringLiteral("Send the invitations"), QString(), std::nullopt, 0));
        note->appendToTasks(new NoteTask(QStringLiteral("Book the room"), QString(), std::nullopt, 1));
        context->insert(note);
        context->insert(new Note(QStringLiteral("Weekly review"), QString(), std::nullopt));
        const QDateTime now = QDateTime::currentDateTime();
        context->insert(new CalendarEvent(QStringLiteral("g-1"), QStringLiteral("Design sync"), std::nullopt,
                                          Date::fromDateTime(now), Date::fromDateTime(now.addSecs(1800)), std::nullopt,
                                          QStringLiteral("https://meet.example.com/abc")));
    }

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }

    void init() { m_f = std::make_unique<MenuBarFixture>(); }

    void cleanup() { m_f.reset(); }

    void clicksOnTheIconOpenAndCloseThePanel()
    {
        if (!expectsTray())
            QSKIP("no tray on this display");
        QTRY_VERIFY_WITH_TIMEOUT(TrayIcon::isAvailable(), 10000);
        addSampleRecords();
        TrayIcon tray(m_f->controller.get());
        // Docked at the top right once the tray has taken the icon in.
        QTRY_VERIFY_WITH_TIMEOUT(tray.systemTrayIcon()->geometry().x() > 0, 10000);
        const QRect icon = settledIconGeometry(tray.systemTrayIcon());
        QVERIFY(icon.x() > 0);
        MenuBarPanel *panel = tray.panel();

        // Opens under the icon, centred on it as far as the screen allows.
        QVERIFY(clickAt(icon.center()));
        QTRY_VERIFY2_WITH_TIMEOUT(panel->isVisible(),
                                  qPrintable(QStringLiteral("clicked at %1,%2; the icon is now at %3,%4 %5x%6")
                                                 .arg(icon.center().x())
                                                 .arg(icon.center().y())
                                                 .arg(tray.systemTrayIcon()->geometry().x())
                                                 .arg(tray.systemTrayIcon()->geometry().y())
                                                 .arg(tray.systemTrayIcon()->geometry().width())
                                                 .arg(tray.systemTrayIcon()->geometry().height())),
                                  10000);
        QVERIFY(QTest::qWaitForWindowExposed(panel, TestWaits::untilDoneMs()));
        const QRect screen = panel->screen()->availableGeometry();
        QCOMPARE(panel->pos(), MenuBarPanel::placement(icon, panel->size(), screen));
        QVERIFY(panel->geometry().top() >= icon.bottom());
        QVERIFY(screen.contains(panel->geometry()));
        if (const QByteArray dir = qgetenv("QUILLET_SCREENSHOT_DIR"); !dir.isEmpty()) {
            const QString appearance = QString::fromUtf8(qgetenv("QUILLET_APPEARANCE"));
            QVERIFY(panel->screen()->grabWindow(0).save(QString::fromUtf8(dir)
                                                        + QStringLiteral("/tray-panel-%1.png").arg(appearance)));
        }

        // A click elsewhere closes it.
        QVERIFY(clickAt(QPoint(40, screen.bottom() - 40)));
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 10000);

        // A second click on the icon closes it, and it stays closed.
        QVERIFY(clickAt(icon.center()));
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(panel, TestWaits::untilDoneMs()));
        QVERIFY(clickAt(icon.center()));
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 10000);
        // Every event of that click has been handled.
        QVERIFY(xEventsHandled(QPoint(200, screen.bottom() - 100)));
        QVERIFY(!panel->isVisible());
        QTest::qWait(1000); // past the moment in which a click on the icon counts as the one that closed the panel

        // So does "CloseMenuBarPopover".
        QVERIFY(clickAt(icon.center()));
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
        m_f->bus->post(NotificationName::CloseMenuBarPopover);
        QVERIFY(!panel->isVisible());
    }

    void withoutATrayTheMenusStillCreateARecordingNote()
    {
        if (expectsTray())
            QSKIP("a tray is on this display");
        QVERIFY(!TrayIcon::isAvailable());

        QMainWindow window;
        MenuCommands menus(window.menuBar());
        menus.setNotificationBus(m_f->bus.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()));
        window.activateWindow(); // there is no window manager to do it
        QVERIFY(QTest::qWaitForWindowActive(&window, TestWaits::untilDoneMs()));
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        m_f->queue->advance(MenuBarController::kNewTranscriptionDelayMs + MenuBarController::kAutoTranscriptionDelayMs);
        QVERIFY(m_f->appState->selectedNote());
        QCOMPARE(m_f->appState->selectedNote()->title(), qtTrId("note.new"));
        QVERIFY(m_f->appState->pendingAutoTranscription());
    }

    // The whole application on the audio rig: Ctrl+R makes one note, the window shows it and the
    // recording goes into it, whether or not a tray took the icon; stopped after silence, it keeps its note
    // and saves no transcript.
    void oneCtrlRMakesOneRecordingNote()
    {
        QUILLET_REQUIRE_RIG(qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG"),
                            "no PulseAudio test server (scripts/test.sh starts one)");
        m_f.reset();
        if (expectsTray())
            QTRY_VERIFY_WITH_TIMEOUT(TrayIcon::isAvailable(), 10000);
        TestStore store;
        PreferredLanguages::setOverride(QStringList{QStringLiteral("en-US")});
        Preferences::shared().setValue(MenuBarController::kListeningKey, false);
        AppState state(Preferences::shared());
        auto app = std::make_unique<QuilletApp>(store.container(), &state);
        app->start({});
        MainWindow *window = app->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window, TestWaits::untilDoneMs()));
        QTRY_VERIFY(app->menuBarController());
        QCOMPARE(app->trayIcon() != nullptr, expectsTray());
        window->activateWindow(); // there is no window manager to do it
        QVERIFY(QTest::qWaitForWindowActive(window, TestWaits::untilDoneMs()));

        QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+R")));
        TranscriptionService &engine = TranscriptionService::shared();
        QTRY_VERIFY_WITH_TIMEOUT(engine.isRecording(), 20000);
        // What the controller put off has run: any second answer to the keys has been given.
        QTRY_COMPARE(app->menuBarController()->workPutOff(), 0);
        const QList<Note *> notes = store.context()->fetch<Note>();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(engine.recordingNote(), notes.constFirst());
        QCOMPARE(state.selectedNote(), notes.constFirst());
        QCOMPARE(app->mainWindowController()->currentNote(), notes.constFirst());

        // Nothing was played: the recording heard silence, so the note stays as made, with no transcript.
        app->menuBarController()->stopRecordingAndSave();
        QTRY_VERIFY(!engine.isRecording());
        QCOMPARE(store.context()->fetch<Note>(), notes);
        QCOMPARE(notes.constFirst()->content(), QString());
        QVERIFY(notes.constFirst()->transcriptions().isEmpty());
        QVERIFY(store.context()->fetch<Transcription>().isEmpty());
        app.reset();
        PreferredLanguages::setOverride(std::nullopt);
    }
};

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
