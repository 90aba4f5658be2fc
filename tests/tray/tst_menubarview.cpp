#include "FakeTranscriptionBackend.h"
#include "MenuBarFixture.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "platform/locale/Translations.h"
#include "platform/style/NamedColors.h"
#include "shell/NotificationBus.h"
#include "tray/MenuBarController.h"
#include "tray/widgets/AudioLevelIndicator.h"
#include "tray/widgets/ListeningSwitch.h"
#include "tray/widgets/MenuBarCompactButton.h"
#include "tray/widgets/MenuBarNoteRow.h"
#include "tray/widgets/MenuBarPanel.h"
#include "tray/widgets/MenuBarTaskRow.h"
#include "tray/widgets/MenuBarView.h"
#include "tray/widgets/PanelText.h"
#include "tray/widgets/RecordingBanner.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestMenuBarView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MenuBarFixture> m_f;

    template<class Row> QList<Row *> rows(MenuBarView &view) const
    {
        return view.sectionsWidget()->findChildren<Row *>();
    }

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }

    void init() { m_f = std::make_unique<MenuBarFixture>(); }

    void cleanup() { m_f.reset(); }

    void levelBars_data()
    {
        QTest::addColumn<float>("level");
        QTest::addColumn<int>("litBars");
        QTest::newRow("0") << 0.0f << 0;
        QTest::newRow("just above 0") << 0.001f << 1;
        QTest::newRow("20") << 20.0f << 1;
        QTest::newRow("just above 20") << 20.01f << 2;
        QTest::newRow("40") << 40.0f << 2;
        QTest::newRow("40.5") << 40.5f << 3;
        QTest::newRow("60") << 60.0f << 3;
        QTest::newRow("61") << 61.0f << 4;
        QTest::newRow("80") << 80.0f << 4;
        QTest::newRow("80.5") << 80.5f << 5;
        QTest::newRow("100") << 100.0f << 5;
        QTest::newRow("negative") << -5.0f << 0;
    }
    void levelBars()
    {
        QFETCH(float, level);
        QFETCH(int, litBars);
        const QSizeF area(40, 20);
        const QList<AudioLevelIndicator::Bar> bars = AudioLevelIndicator::bars(level, area);
        QCOMPARE(bars.size(), 5);
        const QList<NamedColor> litColours = {NamedColor::SystemGreen, NamedColor::SystemGreen, NamedColor::SystemGreen,
                                              NamedColor::SystemOrange, NamedColor::SystemRed};
        for (int i = 0; i < 5; ++i) {
            const AudioLevelIndicator::Bar &bar = bars.at(i);
            QCOMPARE(bar.lit, i < litBars);
            QCOMPARE(bar.rect.width(), 4.0);
            QCOMPARE(bar.rect.height(), (bar.lit ? 0.4 + 0.15 * i : 0.2) * 20);
            QCOMPARE(bar.rect.center().y(), 10.0); // centred
            if (bar.lit) {
                QCOMPARE(bar.color, NamedColors::color(litColours.at(i)));
            } else {
                QCOMPARE(bar.color.rgb(), NamedColors::color(NamedColor::SystemGray).rgb());
                QCOMPARE(bar.color.alpha(), qRound(0.3 * 255));
            }
        }
        // The five bars and their gaps are centred across the width.
        QCOMPARE(bars.first().rect.left(), (40 - 28) / 2.0);
        QCOMPARE(bars.at(1).rect.left() - bars.first().rect.right(), 2.0);
    }

    void theListsAndTheirRows()
    {
        auto *note = new Note(QStringLiteral("Plan"), QStringLiteral("- [ ] Call Ana\n"), std::nullopt);
        auto *task = new NoteTask(QStringLiteral("Call Ana"), QString(), std::nullopt, 0);
        note->appendToTasks(task);
        m_f->store->context()->insert(note);
        MenuBarView view(m_f->controller.get());
        QCOMPARE(rows<MenuBarTaskRow>(view).size(), 1);
        QCOMPARE(rows<MenuBarNoteRow>(view).size(), 1);

        QTest::mouseClick(rows<MenuBarTaskRow>(view).first()->checkbox(), Qt::LeftButton);
        QVERIFY(task->isCompleted());
        QCOMPARE(note->content(), QStringLiteral("- [x] Call Ana\n"));
        QTRY_VERIFY(rows<MenuBarTaskRow>(view).value(0) && rows<MenuBarTaskRow>(view).first()->isJustCompleted());
        m_f->queue->advance(MenuBarController::kForgetCompletedTaskDelayMs);
        QTRY_COMPARE(rows<MenuBarTaskRow>(view).size(), 0);
        QCOMPARE(rows<MenuBarNoteRow>(view).size(), 1);
    }

    // A task row shows a title's words, never its inline marks nor its priority and due-date markers; ticking
    // it keeps the line's markup and markers.
    void aTaskTitleShowsItsWordsNotItsMarks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inline marks") << "buy **milk** and *eggs*, ~~old~~ `a*b` [shop](https://shop.example)"
                                      << "buy milk and eggs, old a*b shop";
        QTest::newRow("a priority") << "sweep attic and shed @p(low)"
                                    << "sweep attic and shed";
        QTest::newRow("a due date and a priority") << "call **Ana** @due(2026-01-05) @p(high)"
                                                   << "call Ana";
        QTest::newRow("a marker inside the words") << "pay @p(medium) rent"
                                                   << "pay  rent";
        QTest::newRow("markers in code are its text") << "check `@due(2026-12-20)` and `@p(high)` format @p(low)"
                                                      << "check @due(2026-12-20) and @p(high) format";
        QTest::newRow("escaped marks and markers are text") << "calc 2 \\*\\* 3 @p\\(low) @p(high)"
                                                            << "calc 2 ** 3 @p(low)";
    }
    void aTaskTitleShowsItsWordsNotItsMarks()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        auto *note = new Note(QStringLiteral("Errands"), QStringLiteral("- [ ] ") + title + u'\n', std::nullopt);
        auto *task = new NoteTask(title, QString(), std::nullopt, 0);
        note->appendToTasks(task);
        m_f->store->context()->insert(note);
        MenuBarView view(m_f->controller.get());
        QCOMPARE(rows<MenuBarTaskRow>(view).size(), 1);
        const auto *label = rows<MenuBarTaskRow>(view).first()->findChild<QLabel *>(QStringLiteral("title"));
        QVERIFY(label);
        QCOMPARE(label->text(), shown);
        QTest::mouseClick(rows<MenuBarTaskRow>(view).first()->checkbox(), Qt::LeftButton);
        QVERIFY(task->isCompleted());
        QCOMPARE(note->content(), QStringLiteral("- [x] ") + title + u'\n');
    }

    // A recent note's "… ago" counts on while the row shows, and is written
    // afresh when the panel opens again after a while closed.
    void aRecentNotesTimeCountsOn()
    {
        Note note(QStringLiteral("Plan"), QString(), std::nullopt);
        note.setUpdatedAt(Date::now().addingTimeInterval(-5));
        MenuBarNoteRow row(&note);
        const QLabel *date = row.dateLabel();
        row.show();
        const QString shown = date->text();
        QVERIFY2(shown.contains(QStringLiteral("seconds")), qPrintable(shown));
        QTRY_VERIFY_WITH_TIMEOUT(date->text() != shown, 3000);

        QVERIFY(row.isClockRunning());
        row.hide();
        QVERIFY(!row.isClockRunning()); // no clock runs for a closed panel
        const QString whileClosed = date->text();
        // Closed until the text it shows is out of date: an open row would have been written again by then.
        QTRY_VERIFY_WITH_TIMEOUT(PanelText::relativeDate(note.updatedAt()) != whileClosed, 5000);
        QCOMPARE(date->text(), whileClosed);
        row.show();
        QVERIFY2(date->text() != whileClosed, qPrintable(date->text()));
    }

    void theBannerFollowsTheRecording()
    {
        MenuBarView view(m_f->controller.get());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, TestWaits::untilDoneMs()));
        QVERIFY(!view.banner()->isVisible());
        QCOMPARE(view.recordButton()->title(), qtTrId("menubar.newTranscription"));

        auto *note = new Note(QStringLiteral("Meeting"), QString(), std::nullopt);
        m_f->store->context()->insert(note);
        m_f->engine->record(note);
        QVERIFY(view.banner()->isVisible());
        QCOMPARE(view.recordButton()->title(), qtTrId("menubar.stopRecording"));
        m_f->engine->feedText(QString(70, QLatin1Char('a')));
        QCOMPARE(view.banner()->excerptLabel()->text(), QStringLiteral("...") + QString(60, QLatin1Char('a')));

        m_f->engine->feedLevel(55);
        QCOMPARE(view.banner()->levelIndicator()->level(), 55.0f);

        if (const QByteArray dir = qgetenv("QUILLET_SCREENSHOT_DIR"); !dir.isEmpty()) {
            m_f->engine->feedText(
                QStringLiteral("so the launch moves by a week and Ana writes to the customers today"));
            const QString appearance = QString::fromUtf8(qgetenv("QUILLET_APPEARANCE"));
            view.setPalette(NamedColors::palette(Appearance::shared().scheme()));
            view.setAutoFillBackground(true);
            QVERIFY(
                view.grab().save(QString::fromUtf8(dir) + QStringLiteral("/tray-recording-%1.png").arg(appearance)));
        }
        m_f->engine->setTranscript(QStringLiteral("Done."));
        QTest::mouseClick(view.banner()->stopButton(), Qt::LeftButton);
        QVERIFY(!m_f->engine->isRecording());
        QVERIFY(!view.banner()->isVisible());
        QVERIFY(note->content().endsWith(QStringLiteral("\nDone.")));
    }

    // Once stopped, while the recogniser goes through the sound it had not reached, the banner says so in place
    // of "Recording" and offers no second stop; it goes when the transcript is written.
    void theBannerSaysWhileTheLastWordsAreRecognised()
    {
        auto *fake = new FakeBackend;
        fake->capturesFinishLater = true;
        TranscriptionService engine(*m_f->preferences, *m_f->monitor, std::unique_ptr<TranscriptionBackend>(fake));
        engine.setMainQueue(m_f->queue.get());
        MenuBarController controller(m_f->store->context(), m_f->appState.get(), m_f->windows.get(),
                                     {&engine,
                                      m_f->monitor.get(),
                                      m_f->calendar.get(),
                                      m_f->preferences.get(),
                                      m_f->bus.get(),
                                      m_f->queue.get(),
                                      NoteTextAccess(),
                                      {}});
        MenuBarView view(&controller);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, TestWaits::untilDoneMs()));
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        QVERIFY(view.banner()->isVisible());
        QCOMPARE(view.banner()->titleLabel()->text(), qtTrId("menubar.recording"));

        QTest::mouseClick(view.banner()->stopButton(), Qt::LeftButton);
        QVERIFY(engine.isFinishing());
        QVERIFY(view.banner()->isVisible());
        QCOMPARE(view.banner()->titleLabel()->text(), qtTrId("transcription.finishing"));
        QVERIFY(view.banner()->titleLabel()->text() != QLatin1String("transcription.finishing")); // translated
        QVERIFY(!view.banner()->stopButton()->isVisible());

        Q_EMIT fake->lastCapture->finished();
        QTRY_VERIFY(!engine.isRecording());
        QVERIFY(!view.banner()->isVisible());
        QCOMPARE(view.banner()->titleLabel()->text(), qtTrId("menubar.recording"));
        QVERIFY(view.banner()->stopButton()->isVisibleTo(view.banner()));
    }

    void theListeningSwitch()
    {
        MenuBarView view(m_f->controller.get());
        QVERIFY(view.listeningSwitch()->isChecked());
        QTest::mouseClick(view.listeningSwitch(), Qt::LeftButton);
        QVERIFY(!m_f->controller->listeningEnabled());
        QVERIFY(!m_f->monitor->isMonitoring());
        m_f->controller->setListeningEnabled(true);
        QVERIFY(view.listeningSwitch()->isChecked());
    }

    void panelPlacement_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("centred under the icon") << QRect(1000, 0, 24, 24) << QPoint(1012 - 260, 24);
        QTest::newRow("kept on screen at the right") << QRect(1890, 0, 24, 24) << QPoint(1920 - 520, 24);
        QTest::newRow("kept on screen at the left") << QRect(4, 0, 24, 24) << QPoint(0, 24);
        QTest::newRow("icon at the bottom: above it") << QRect(1000, 1056, 24, 24) << QPoint(752, 1056 - 500);
        QTest::newRow("no icon place: top right") << QRect() << QPoint(1920 - 520, 0);
    }
    void panelPlacement()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, expected);
        QCOMPARE(MenuBarPanel::placement(icon, QSize(520, 500), QRect(0, 0, 1920, 1080)), expected);
    }
};

QTEST_MAIN(TestMenuBarView)
#include "tst_menubarview.moc"
