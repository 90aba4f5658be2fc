#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/Preferences.h"
#include "shell/NotificationBus.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for the capture, which starts recordings.
class RecordingEngine : public TranscriptionService
{
public:
    using TranscriptionService::setRecording;
    using TranscriptionService::TranscriptionService;
};

} // namespace

class TestTranscriptionService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
    }

    void stoppingCompletesTheRecordingAndResumesListening_data()
    {
        QTest::addColumn<QVariant>("listening"); // "listeningForConversations"; invalid: not stored
        QTest::addColumn<bool>("resumes");
        QTest::newRow("not stored") << QVariant() << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("text false") << QVariant(QStringLiteral("false")) << false;
    }
    void stoppingCompletesTheRecordingAndResumesListening()
    {
        QFETCH(QVariant, listening);
        QFETCH(bool, resumes);
        if (listening.isValid())
            m_preferences->setValue(QStringLiteral("listeningForConversations"), listening);
        SystemAudioMonitor monitor;
        RecordingEngine engine(*m_preferences, monitor);
        Note note(QStringLiteral("Meeting"), QString(), std::nullopt);
        Transcription transcription(TranscriptionSource::Both, QStringLiteral("en-US"), std::nullopt, std::nullopt);
        engine.setRecording(&note, &transcription);
        QVERIFY(engine.isRecording());

        engine.stopRecording();
        QVERIFY(!engine.isRecording());
        QCOMPARE(engine.recordingNote(), &note);
        QCOMPARE(engine.currentTranscription(), &transcription);
        QCOMPARE(transcription.statusRawValue(), QStringLiteral("completed"));
        QVERIFY(transcription.endedAt());
        QVERIFY(transcription.duration() >= 0.0);
        QCOMPARE(monitor.isMonitoring(), resumes);
    }

    void suppressionHoldsUntilTheSilenceHasLasted()
    {
        SystemAudioMonitor monitor;
        monitor.suppressUntilSilence();
        monitor.checkSilenceCooldown();
        QVERIFY(monitor.isSuppressed());
    }

    void acceptedMeetingAsksForANoteWithARecording()
    {
        SystemAudioMonitor monitor;
        monitor.startMonitoring();
        QSignalSpy window(&monitor, &SystemAudioMonitor::mainWindowRequested);
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        monitor.userAcceptedMeeting();
        QVERIFY(!monitor.isMonitoring());
        QCOMPARE(window.count(), 1);
        QCOMPARE(posted.count(), 0); // a moment later
        QVERIFY(posted.wait(5000));
        QCOMPARE(posted.at(0).at(0).toString(), QStringLiteral("CreateNoteAndStartTranscription"));
    }

    void startingTwiceChangesOnce()
    {
        SystemAudioMonitor monitor;
        QSignalSpy changed(&monitor, &SystemAudioMonitor::isMonitoringChanged);
        monitor.startMonitoring();
        monitor.startMonitoring();
        monitor.stopMonitoring();
        QCOMPARE(changed.count(), 2);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
};

QTEST_GUILESS_MAIN(TestTranscriptionService)
#include "tst_transcriptionservice.moc"
