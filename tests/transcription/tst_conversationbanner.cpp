#include "FakeDetectorMachine.h"
#include "ManualMainQueue.h"
#include "XEventsHandled.h"
#include "platform/Preferences.h"
#include "shell/NotificationBus.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/widgets/NotificationBanner.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestConversationBanner : public QObject
{
    Q_OBJECT

    struct Rig
    {
        explicit Rig(Preferences &preferences) : banner(monitor)
        {
            monitor.setMachine(machine.machine());
            monitor.setMainQueue(&queue);
            monitor.setPreferences(&preferences);
            banner.setMainQueue(&queue);
            monitor.startMonitoring();
        }
        // Speech long enough for an offer.
        void offer()
        {
            machine.seconds += 100;
            monitor.handleRecognition(QStringLiteral("hello"));
            machine.seconds += 6;
            monitor.handleRecognition(QStringLiteral("one two three four five six seven eight"));
        }
        FakeDetectorMachine machine;
        ManualMainQueue queue;
        SystemAudioMonitor monitor;
        NotificationBanner banner;
    };

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
    }

    void frameHugsTheTopRightCorner_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<int>("content");
        QTest::addColumn<QRect>("frame");
        QTest::newRow("short content") << QRect(0, 0, 1920, 1050) << 80 << QRect(1540, 12, 360, 96);
        QTest::newRow("tall content, offset screen") << QRect(1920, 30, 1280, 1000) << 130 << QRect(2820, 42, 360, 130);
    }
    void frameHugsTheTopRightCorner()
    {
        QFETCH(QRect, available);
        QFETCH(int, content);
        QFETCH(QRect, frame);
        QCOMPARE(NotificationBanner::frameFor(available, content), frame);
    }

    void anOfferShowsWithoutTakingFocus()
    {
        QWidget main;
        main.setObjectName(QStringLiteral("main"));
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main, TestWaits::untilDoneMs()));
        Rig rig(*m_preferences);
        rig.offer();
        QWidget *window = rig.banner.window();
        QVERIFY(window);
        QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QTRY_COMPARE(
            window->pos(),
            QPoint(NotificationBanner::frameFor(QGuiApplication::primaryScreen()->availableGeometry(), window->height())
                       .topLeft()));
        QCOMPARE(window->width(), NotificationBanner::kWidth);
        QVERIFY(window->height() >= NotificationBanner::kMinimumHeight);
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("the offscreen platform activates every window it shows; the X11 run checks the focus");
        // Whatever showing the offer did to the focus has reached the application.
        QVERIFY(xEventsHandled(QGuiApplication::primaryScreen()->availableGeometry().bottomLeft() + QPoint(20, -80)));
        QCOMPARE(QApplication::activeWindow(), &main);
    }

    void leftAloneItCountsAsIgnored()
    {
        Rig rig(*m_preferences);
        rig.offer();
        QVERIFY(rig.banner.window());
        rig.queue.advance(NotificationBanner::kTimeoutMs - 1);
        QVERIFY(rig.banner.window());
        rig.queue.advance(1);
        QVERIFY(!rig.banner.window());
        QVERIFY(rig.monitor.isSuppressed());
    }

    void aSecondOfferReplacesTheFirst()
    {
        Rig rig(*m_preferences);
        rig.offer();
        QPointer<QWidget> first = rig.banner.window();
        rig.queue.advance(NotificationBanner::kTimeoutMs - 1000);
        rig.banner.show(QStringLiteral("Again"), QStringLiteral("Still talking"));
        QVERIFY(rig.banner.window() != first);
        QTRY_VERIFY(!first || !first->isVisible());
        rig.queue.advance(1000); // the first time-out is gone with it
        QVERIFY(rig.banner.window());
        QVERIFY(!rig.monitor.isSuppressed());
        rig.queue.advance(NotificationBanner::kTimeoutMs);
        QVERIFY(!rig.banner.window());
        QVERIFY(rig.monitor.isSuppressed());
    }

    void takingNotesAsksForANoteThatRecords()
    {
        Rig rig(*m_preferences);
        rig.offer();
        int posted = 0;
        NotificationBus::shared().observe(NotificationName::CreateNoteAndStartTranscription, this,
                                          [&posted](const QVariantMap &) { ++posted; });
        QSignalSpy window(&rig.monitor, &SystemAudioMonitor::mainWindowRequested);
        auto *take = rig.banner.window()->findChild<QPushButton *>(QStringLiteral("takeNotesButton"));
        QVERIFY(take);
        take->click();
        QVERIFY(!rig.banner.window());
        QVERIFY(rig.monitor.isPaused());
        QCOMPARE(window.size(), 1);
        rig.queue.advance(NotificationBanner::kTimeoutMs);
        QCOMPARE(posted, 1);
        QVERIFY(!rig.monitor.isSuppressed()); // the time-out never ran
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
};

QTEST_MAIN(TestConversationBanner)
#include "tst_conversationbanner.moc"
