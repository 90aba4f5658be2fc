#include "FakeTranscriptionBackend.h"
#include "TestStore.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"
#include "shell/AppState.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/RecordingController.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"
#include "transcription/widgets/RecordingStrip.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <atomic>

// The recording controls on screen, with the engine's machine side faked.
// With QUILLET_SCREENSHOT_DIR set, the strip with its live transcript is
// saved there as recording-<appearance>.png.
class TestRecordingStrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The holder checks in the background when it starts following the application, and again
    // each time the application becomes active; its status follows the probe's answer.
    void theSystemAudioPermissionIsCheckedWhenTheApplicationBecomesActive()
    {
        std::atomic<int> probes = 0;
        std::atomic<bool> granted = true;
        AudioRecordingPermission permission([&]() -> std::optional<bool> {
            ++probes;
            return granted.load();
        });
        QCOMPARE(permission.status(), AudioRecordingPermission::Status::Unknown);
        permission.followApplicationState();
        QTRY_COMPARE(permission.status(), AudioRecordingPermission::Status::Authorized);
        QCOMPARE(probes.load(), 1);

        granted = false;
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(permission.status(), AudioRecordingPermission::Status::Denied);
        QCOMPARE(probes.load(), 2);
    }

    void initTestCase()
    {
        Translations::install(QLocale(QLocale::English));
        Symbols::installIconTheme();
        Appearance::shared().setAppliesPalette(true);
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
    }

    // A language picked while recording moves the recording to it, and the
    // button names the recording's language.
    void theLanguageMenuChangesARunningRecording()
    {
        TestStore store;
        AppState appState(*m_preferences);
        SystemAudioMonitor monitor;
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        RecordingController controls(store.context(), &appState, engine, monitor);
        controls.setLanguage(QStringLiteral("en-US"));
        controls.setSelectedSource(TranscriptionSource::Microphone);
        RecordingStrip strip(&controls);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QTest::mouseClick(strip.recordButton(), Qt::LeftButton);
        QVERIFY(engine.isRecording());
        Q_EMIT fake->lastCapture->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("first words"));
        QCoreApplication::processEvents();
        auto *button = strip.findChild<QToolButton *>(QStringLiteral("languageMenu"));
        QAction *french = nullptr;
        for (QAction *action : button->menu()->actions()) {
            if (action->text() == QLatin1String("fr-FR"))
                french = action;
        }
        QVERIFY(french);
        french->trigger();
        QTRY_VERIFY(!engine.isSwitchingLanguage());
        QCOMPARE(engine.currentLanguage(), QStringLiteral("fr-FR"));
        QCOMPARE(button->text(), QStringLiteral("fr-FR"));
        QCOMPARE(fake->requestedLocale, QStringLiteral("fr-FR"));
        Q_EMIT fake->lastCapture->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("puis"));
        QCoreApplication::processEvents();
        QVERIFY(engine.liveText().endsWith(QStringLiteral("first words puis")));
        controls.stopTranscription();
    }

    void recordLiveTextAndStop()
    {
        TestStore store;
        AppState appState(*m_preferences);
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        RecordingController controls(store.context(), &appState, engine, monitor);
        auto *note = new Note(QStringLiteral("Weekly"), QStringLiteral("Agenda"), std::nullopt);
        store.context()->insert(note);
        RecordingStrip strip(&controls);
        strip.setNote(note);
        strip.resize(640, 200);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        QVERIFY(strip.recordButton()->isVisible());
        QVERIFY(!strip.stopButton()->isVisible());

        QTest::mouseClick(strip.recordButton(), Qt::LeftButton);
        QVERIFY(engine.isRecording());
        QVERIFY(strip.stopButton()->isVisible());
        QVERIFY(!strip.recordButton()->isVisible());
        QVERIFY(strip.liveTextPane()->isVisible());
        QVERIFY(strip.findChild<QToolButton *>(QStringLiteral("languageMenu"))->isEnabled());

        FakeCapture *capture = fake->lastCapture;
        Q_EMIT capture->activeSourceChanged(QStringLiteral("mic"));
        Q_EMIT capture->textRecognized(TranscriptionCapture::Microphone,
                                       QStringLiteral("shall we start with the budget"));
        Q_EMIT capture->levelChanged(TranscriptionCapture::Microphone, 60.0f);
        QCoreApplication::processEvents();
        Q_EMIT capture->activeSourceChanged(QStringLiteral("system"));
        Q_EMIT capture->textRecognized(TranscriptionCapture::SystemAudio, QStringLiteral("yes the numbers are in"));
        Q_EMIT capture->levelChanged(TranscriptionCapture::SystemAudio, 40.0f);
        QCoreApplication::processEvents();
        QCOMPARE(strip.liveTextPane()->toPlainText(), engine.liveText());
        QVERIFY(strip.liveTextPane()->toPlainText().contains(QStringLiteral("yes the numbers are in")));
        saveScreenshot(strip);

        QTest::mouseClick(strip.stopButton(), Qt::LeftButton);
        QVERIFY(!engine.isRecording());
        QVERIFY(strip.recordButton()->isVisible());
        QVERIFY(note->content().startsWith(QStringLiteral("Agenda\n\n<!-- TRANSCRIPTIONS -->\n\n### ")));
        QVERIFY(note->content().contains(
            QStringLiteral("🎤 **%1:** shall we start with the budget").arg(qtTrId("speaker.you"))));
        QVERIFY(
            note->content().contains(QStringLiteral("🔊 **%1:** yes the numbers are in").arg(qtTrId("speaker.other"))));
        QCOMPARE(note->transcriptions().size(), 1);
        QVERIFY(!note->transcriptions().first()->isDeleted());
    }

    void aFailedStartIsShown()
    {
        TestStore store;
        AppState appState(*m_preferences);
        auto backend = std::make_unique<FakeBackend>();
        backend->microphone = false;
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        RecordingController controls(store.context(), &appState, engine, monitor);
        RecordingStrip strip(&controls);
        strip.show();
        QTest::mouseClick(strip.recordButton(), Qt::LeftButton);
        QVERIFY(!engine.isRecording());
        QVERIFY(strip.errorLine()->isVisible());
        QVERIFY(strip.errorLine()->text().contains(TranscriptionService::MicrophoneRefusedText));
        QVERIFY(strip.errorLine()->text().contains(QStringLiteral("Permisos de audio denegados")));
    }

private:
    static void saveScreenshot(QWidget &strip)
    {
        const QString dir = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        const QString name = Appearance::shared().isDark() ? QStringLiteral("dark") : QStringLiteral("light");
        strip.grab().save(QDir(dir).filePath(QStringLiteral("recording-%1.png").arg(name)));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
};

QTEST_MAIN(TestRecordingStrip)
#include "tst_recordingstrip.moc"
