/*
 * Feeds recognised text at chosen times to a SystemAudioMonitor and checks when it offers a
 * meeting, stays silent, pauses or changes its recogniser's language. A fake machine stands in for
 * sound, models and time, and delayed work waits on a manual queue. Text goes straight to
 * handleRecognition(), so the rules are tested without any audio. A test starts the monitor first,
 * then sets the time with each text and counts signals or open streams.
 */
#include "FakeDetectorMachine.h"
#include "ManualMainQueue.h"
#include "platform/Preferences.h"
#include "shell/NotificationBus.h"
#include "transcription/LanguageIdentifier.h"
#include "transcription/SystemAudioMonitor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Gives a fixed answer and counts the requests, which shows whether a check ran even when the
// language did not change.
class FixedIdentifier : public LanguageIdentifier
{
public:
    LanguageIdentification identify(const QString &, int) const override
    {
        ++calls;
        return answer;
    }
    LanguageIdentification answer;
    mutable int calls = 0;
};

// Builds a text with an exact number of words; zero gives an empty string. Tests with a column of
// the same name call it as ::words.
static QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word");
    return list.join(QLatin1Char(' '));
}

class TestMeetingDetector : public QObject
{
    Q_OBJECT

    struct Rig
    {
        // All members exist before this body runs, so the monitor can be given references to them.
        // The recording check reads the flag on every call, which lets a test change it halfway.
        explicit Rig(Preferences &preferences)
        {
            machine.identifier = identifier;
            monitor.setMachine(machine.machine());
            monitor.setMainQueue(&queue);
            monitor.setPreferences(&preferences);
            monitor.setRecordingCheck([this] { return recording; });
        }
        // The time is an offset from second 1000, not from the previous text: calls with 7 and 12
        // lie 5 s apart.
        void hear(const QString &text, double at)
        {
            machine.seconds = 1000 + at;
            monitor.handleRecognition(text);
        }
        FakeDetectorMachine machine;
        std::shared_ptr<FixedIdentifier> identifier = std::make_shared<FixedIdentifier>();
        ManualMainQueue queue;
        bool recording = false;
        // Declared last so that it is destroyed before the machine, the queue and the flag it
        // uses.
        SystemAudioMonitor monitor;
    };

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<Preferences>(m_dir->filePath(QStringLiteral("Quillet.conf")));
    }

    // The sustained-speech rule: 8 words at least 5 s after the first text.
    void sustainedSpeech_data()
    {
        QTest::addColumn<double>("at");
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("offer");
        // There are words enough, but 4.9 s is too early. The next row meets both limits exactly,
        // so both are inclusive.
        QTest::newRow("9 words at 4.9 s") << 4.9 << 9 << false;
        QTest::newRow("8 words at 5.0 s") << 5.0 << 8 << true;
        QTest::newRow("7 words at 6 s") << 6.0 << 7 << false;
        // Silence does not restart the run: the time still counts from the first text 65 s
        // earlier.
        QTest::newRow("8 words after a minute of silence") << 65.0 << 8 << true;
    }
    void sustainedSpeech()
    {
        QFETCH(double, at);
        QFETCH(int, words);
        QFETCH(bool, offer);
        Rig rig(*m_preferences);
        rig.monitor.startMonitoring();
        QVERIFY(rig.monitor.isMonitoring());
        QSignalSpy offers(&rig.monitor, &SystemAudioMonitor::meetingDetected);
        // Marks the beginning of the run, from which the time of the next text is measured.
        rig.hear(QStringLiteral("hello"), 0);
        rig.hear(::words(words), at);
        QCOMPARE(offers.size(), offer ? 1 : 0);
        // Where no offer was made, these 20 words bring the first one. Where one was made already,
        // they must not add a second. Both lead to a count of 1.
        rig.hear(::words(20), at + 10); // one offer at a time
        QCOMPARE(offers.size(), offer ? 1 : 1);
    }

    void nothingWhileARecordingRuns()
    {
        Rig rig(*m_preferences);
        rig.monitor.startMonitoring();
        QSignalSpy offers(&rig.monitor, &SystemAudioMonitor::meetingDetected);
        rig.hear(QStringLiteral("hello"), 0);
        rig.recording = true;
        // Ten words after 6 s would be an offer if no recording were running. The text must also
        // end the run, or the next one at 7 s would be offered at once.
        rig.hear(::words(10), 6);
        rig.recording = false;
        rig.hear(::words(10), 7); // the run started again at 7 s
        QCOMPARE(offers.size(), 0);
        // 12 - 7 = 5 s since the new run began, which is just enough.
        rig.hear(::words(10), 12);
        QCOMPARE(offers.size(), 1);
    }

    // Ignored offers stay away until 600 s without recognised text.
    void suppressionAndCooldown_data()
    {
        QTest::addColumn<double>("lastText"); // seconds after the ignore; negative: none
        QTest::addColumn<double>("tick");
        QTest::addColumn<bool>("lifted");
        QTest::newRow("599 s of silence") << 0.0 << 599.0 << false;
        QTest::newRow("600 s of silence") << 0.0 << 600.0 << true;
        // The text at 540 s restarts the silence, so at 700 s only 160 of the 600 s have passed.
        QTest::newRow("text 9 min later keeps it") << 540.0 << 700.0 << false;
    }
    // The cooldown is checked by calling it directly with the clock set by hand. The flag is
    // tested first and then its effect: text that would normally bring an offer is fed in and must
    // be ignored while suppression holds.
    void suppressionAndCooldown()
    {
        QFETCH(double, lastText);
        QFETCH(double, tick);
        QFETCH(bool, lifted);
        Rig rig(*m_preferences);
        rig.monitor.startMonitoring();
        rig.machine.seconds = 1000;
        rig.monitor.suppressUntilSilence();
        QVERIFY(rig.monitor.isSuppressed());
        // Zero, as in the first two rows, means that no text follows, and the silence runs from
        // the moment of the ignore.
        if (lastText > 0)
            rig.hear(QStringLiteral("still talking"), lastText);
        rig.machine.seconds = 1000 + tick;
        rig.monitor.checkSilenceCooldown();
        QCOMPARE(rig.monitor.isSuppressed(), !lifted);
        QSignalSpy offers(&rig.monitor, &SystemAudioMonitor::meetingDetected);
        // Begins a new run, and the next text follows 6 s later with 8 words. In the first row
        // this one lands at 600 s and must not lift the suppression by itself.
        rig.hear(QStringLiteral("one"), tick + 1);
        rig.hear(::words(8), tick + 7);
        QCOMPARE(offers.size(), lifted ? 1 : 0);
    }

    // A pause holds until the resume; the resume listens only when the switch allows it.
    void pauseAndResume_data()
    {
        // An invalid value means that the preference is not stored at all, which must count as
        // switched on.
        QTest::addColumn<QVariant>("listening");
        QTest::addColumn<bool>("pausedAgain");
        QTest::addColumn<bool>("resumes");
        QTest::newRow("not stored") << QVariant() << false << true;
        QTest::newRow("switch off") << QVariant(false) << false << false;
        QTest::newRow("paused again before the resume ran") << QVariant() << true << false;
    }
    // The resume is posted to the queue, not done at once, so a pause can still overtake it.
    // Whatever was posted has to check the state again when it runs.
    void pauseAndResume()
    {
        QFETCH(QVariant, listening);
        QFETCH(bool, pausedAgain);
        QFETCH(bool, resumes);
        if (listening.isValid())
            m_preferences->setValue(QStringLiteral("listeningForConversations"), listening);
        Rig rig(*m_preferences);
        rig.monitor.startMonitoring();
        // Holds with the switch off as well: the preference governs the automatic resume, not an
        // explicit start.
        QCOMPARE(rig.machine.openStreams, 1);
        rig.monitor.pauseForTranscription();
        QVERIFY(!rig.monitor.isMonitoring());
        QCOMPARE(rig.machine.openStreams, 0);
        rig.monitor.resumeAfterTranscription();
        if (pausedAgain)
            rig.monitor.pauseForTranscription();
        rig.queue.runPending();
        QCOMPARE(rig.monitor.isMonitoring(), resumes);
        QCOMPARE(rig.machine.openStreams, resumes ? 1 : 0);
    }

    // Starts that fail leave nothing open; a second start opens no second stream.
    void starts_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<bool>("tapFails");
        QTest::addColumn<bool>("listening");
        QTest::newRow("works") << true << QStringList{"en-US"} << false << true;
        QTest::newRow("no system sound") << false << QStringList{"en-US"} << false << false;
        QTest::newRow("no recogniser") << true << QStringList{} << false << false;
        QTest::newRow("no server") << true << QStringList{"en-US"} << true << false;
    }
    // Each way a start can fail must leave no stream open, and stopping afterwards must be
    // harmless. The start is called twice, so the count of 1 in the working row also shows that
    // the second call opened nothing.
    void starts()
    {
        QFETCH(bool, allowed);
        QFETCH(QStringList, models);
        QFETCH(bool, tapFails);
        QFETCH(bool, listening);
        Rig rig(*m_preferences);
        // Set after Rig has connected the machine, so these values have to take effect when
        // monitoring starts.
        rig.machine.allowed = allowed;
        rig.machine.models = models;
        if (tapFails)
            rig.machine.tapFailure = QStringLiteral("Connection refused");
        rig.monitor.startMonitoring();
        rig.monitor.startMonitoring();
        QCOMPARE(rig.monitor.isMonitoring(), listening);
        QCOMPARE(rig.machine.openStreams, listening ? 1 : 0);
        rig.monitor.stopMonitoring();
        QCOMPARE(rig.machine.openStreams, 0);
    }

    // Accepting frees the system sound for the recording first, then asks for the window, and only
    // after a delay asks for the note.
    void acceptingPausesAndAsksForANote()
    {
        Rig rig(*m_preferences);
        rig.monitor.startMonitoring();
        QSignalSpy window(&rig.monitor, &SystemAudioMonitor::mainWindowRequested);
        int posted = 0;
        NotificationBus::shared().observe(NotificationName::CreateNoteAndStartTranscription, this,
                                          [&posted](const QVariantMap &) { ++posted; });
        rig.monitor.userAcceptedMeeting();
        QVERIFY(rig.monitor.isPaused());
        QVERIFY(!rig.monitor.isMonitoring());
        QCOMPARE(window.size(), 1);
        // One millisecond short of the delay nothing may be posted; the next advance completes it.
        rig.queue.advance(SystemAudioMonitor::kCreateNoteDelayMs - 1);
        QCOMPARE(posted, 0);
        rig.queue.advance(1);
        QCOMPARE(posted, 1);
    }

    // In "auto" the recogniser follows a clearly dominant language.
    void languageFollowing_data()
    {
        QTest::addColumn<QString>("dominant");
        QTest::addColumn<double>("probability");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::newRow("Spanish at 0.93") << "es" << 0.93 << "hola a todos y bienvenidos"
                                         << "es-ES";
        // This bar is inclusive too, but higher than the 0.75 that a recording uses.
        QTest::newRow("exactly 0.8 switches") << "es" << 0.8 << "hola a todos y bienvenidos"
                                              << "es-ES";
        QTest::newRow("0.79 does not") << "es" << 0.79 << "hola a todos y bienvenidos"
                                       << "en-US";
        QTest::newRow("three words are too few") << "es" << 0.99 << "hola a todos"
                                                 << "en-US";
        // The requested code and the recogniser may differ. Reporting fr-FR although an en-US
        // recogniser runs shows that the request is remembered.
        QTest::newRow("no model: en-US recogniser, requested code kept")
            << "fr" << 0.95 << "bonjour à tous et bienvenue"
            << "fr-FR";
    }
    void languageFollowing()
    {
        QFETCH(QString, dominant);
        QFETCH(double, probability);
        QFETCH(QString, text);
        QFETCH(QString, language);
        Rig rig(*m_preferences);
        rig.identifier->answer.dominant = dominant;
        rig.identifier->answer.hypotheses = {{dominant, probability}};
        rig.monitor.startMonitoring();
        // Nothing is stored in the fresh preferences, so this is the mode the monitor starts with.
        QVERIFY(rig.monitor.isAutoLanguageMode());
        rig.hear(text, 2);
        QCOMPARE(rig.monitor.currentRecognizerLanguage(), language);
        // German at 0.99 would cause a switch if it were asked for, but the text 1.1 s later comes
        // too soon for another check.
        rig.identifier->answer.dominant = QStringLiteral("de");
        rig.identifier->answer.hypotheses = {{QStringLiteral("de"), 0.99}};
        const int calls = rig.identifier->calls;
        rig.hear(text, 3.1); // 1.1 s after the last check
        QCOMPARE(rig.identifier->calls, calls);
    }

private:
    // As the first of the two members it outlives the preferences, whose file lies in this
    // directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
};

QTEST_GUILESS_MAIN(TestMeetingDetector)
#include "tst_meetingdetector.moc"
