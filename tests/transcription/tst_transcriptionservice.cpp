#include "FakeDetectorMachine.h"
#include "FakeTranscriptionBackend.h"
#include "ManualMainQueue.h"
#include "MissingRig.h"
#include "PlainTextOnDisk.h"
#include "SpeakersOnlySoundServer.h"
#include "TestStore.h"
#include "model/AppSettings.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "note/NoteEditedText.h"
#include "note/NoteLockService.h"
#include "platform/Preferences.h"
#include "platform/locale/LanguageName.h"
#include "platform/locale/Translations.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/RecordingController.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/SystemAudioPermission.h"
#include "transcription/TranscriptionBackend.h"
#include "transcription/TranscriptionLanguages.h"
#include "transcription/TranscriptionService.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

namespace {

// The recording controls over a store of their own, with an engine on a fake backend.
struct RecordingControls
{
    explicit RecordingControls(Preferences &preferences)
        : appState(preferences), engine(preferences, monitor, std::unique_ptr<FakeBackend>(fake = new FakeBackend)),
          controls(store.context(), &appState, engine, monitor)
    {
    }

    TestStore store;
    AppState appState;
    FakeBackend *fake = nullptr;
    SystemAudioMonitor monitor;
    TranscriptionService engine;
    RecordingController controls;
};

// An engine on a fake backend whose recogniser is behind the sound: a capture that is told to finish goes on
// until the test says it has gone through its sound. Delays run on a manual queue.
struct EngineBehind
{
    explicit EngineBehind(Preferences &preferences)
        : fake(new FakeBackend), engine(preferences, monitor, std::unique_ptr<FakeBackend>(fake))
    {
        fake->capturesFinishLater = true;
        engine.setMainQueue(&queue);
    }

    FakeBackend *fake;
    ManualMainQueue queue;
    SystemAudioMonitor monitor;
    TranscriptionService engine;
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
        FakeDetectorMachine machine; // outlives the monitor, which stops its tap when it goes
        ManualMainQueue queue;
        SystemAudioMonitor monitor;
        monitor.setMachine(machine.machine());
        monitor.setPreferences(m_preferences.get());
        monitor.setMainQueue(&queue);
        TranscriptionService engine(*m_preferences, monitor, std::make_unique<FakeBackend>());
        Note note(QStringLiteral("Meeting"), QString(), std::nullopt);
        QCOMPARE(engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, &note), std::nullopt);
        QVERIFY(engine.isRecording());

        engine.stopRecording();
        QVERIFY(!engine.isRecording());
        QCOMPARE(engine.recordingNote(), &note);
        Transcription *transcription = engine.currentTranscription();
        QVERIFY(transcription);
        QCOMPARE(transcription->statusRawValue(), QStringLiteral("completed"));
        QVERIFY(transcription->endedAt());
        queue.runPending(); // listening resumes on the next turn
        QCOMPARE(monitor.isMonitoring(), resumes);
    }

    // A start that is refused says why: the engine's error and the text the caller shows are the same words.
    void startFailures_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("speech");
        QTest::addColumn<std::optional<MicrophoneProblem>>("microphone");
        QTest::addColumn<bool>("recognizer");
        QTest::addColumn<std::optional<bool>>("systemAudio");
        QTest::addColumn<QString>("thrown");    // empty: it starts
        QTest::addColumn<QString>("errorText"); // the engine's error afterwards; empty: none
        const QString denied = errorDescription(TranscriptionError::PermissionDenied);
        const QString noServer = qtTrId("transcription.error.noSoundServer");
        const QString noMicrophone = qtTrId("transcription.error.noMicrophone");
        const QString refused = TranscriptionService::microphoneRefusedText();
        const QString shut = qtTrId("transcription.error.microphoneDoesNotOpen");
        const QString speech = TranscriptionService::speechRefusedText();
        const QString sys = TranscriptionService::systemAudioRefusedText();
        const int microphoneOnly = int(TranscriptionSource::Microphone);
        const int systemOnly = int(TranscriptionSource::SystemAudio);
        const int both = int(TranscriptionSource::Both);
        const std::optional<MicrophoneProblem> opens;
        const std::optional<bool> granted = true;
        QTest::newRow("no sound server") << both << true << std::optional(MicrophoneProblem::NoSoundServer) << true
                                         << granted << noServer << noServer;
        QTest::newRow("no microphone") << microphoneOnly << true << std::optional(MicrophoneProblem::NoMicrophone)
                                       << true << granted << noMicrophone << noMicrophone;
        QTest::newRow("microphone refused")
            << both << true << std::optional(MicrophoneProblem::AccessRefused) << true << granted << refused << refused;
        QTest::newRow("microphone does not open")
            << microphoneOnly << true << std::optional(MicrophoneProblem::DoesNotOpen) << true << granted << shut
            << shut;
        QTest::newRow("system alone still needs the microphone")
            << systemOnly << true << std::optional(MicrophoneProblem::NoMicrophone) << true << granted << noMicrophone
            << noMicrophone;
        QTest::newRow("no speech model") << both << false << opens << true << granted << speech << speech;
        QTest::newRow("no recogniser") << microphoneOnly << true << opens << false << granted
                                       << errorDescription(TranscriptionError::RecognizerNotAvailable) << QString();
        QTest::newRow("system refused") << systemOnly << true << opens << true << std::optional<bool>(false) << denied
                                        << sys;
        QTest::newRow("system, no server")
            << systemOnly << true << opens << true << std::optional<bool>() << denied << sys;
        QTest::newRow("both, system refused: the microphone alone")
            << both << true << opens << true << std::optional<bool>(false) << QString() << sys;
        QTest::newRow("both") << both << true << opens << true << granted << QString() << QString();
    }
    void startFailures()
    {
        QFETCH(int, source);
        QFETCH(bool, speech);
        QFETCH(std::optional<MicrophoneProblem>, microphone);
        QFETCH(bool, recognizer);
        QFETCH(std::optional<bool>, systemAudio);
        QFETCH(QString, thrown);
        QFETCH(QString, errorText);
        int alerts = 0;
        SystemAudioPermission::setAlertPresenter([&alerts](SystemAudioPermission::Problem) { ++alerts; });
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        fake->speech = speech;
        fake->micProblem = microphone;
        fake->hasRecognizer = recognizer;
        fake->systemAudio = systemAudio;
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        const std::optional<RecognitionError> failure =
            engine.startRecording(QStringLiteral("en-US"), TranscriptionSource(source), nullptr);
        SystemAudioPermission::setAlertPresenter({});
        QCOMPARE(failure ? failure->description : QString(), thrown);
        if (microphone || !speech) // refusals keep the code callers know
            QCOMPARE(failure->code, int(TranscriptionError::PermissionDenied));
        QCOMPARE(engine.isRecording(), thrown.isEmpty());
        QCOMPARE(engine.error().value_or(QString()), errorText);
        QCOMPARE(alerts,
                 systemAudio.value_or(false) || source == int(TranscriptionSource::Microphone) || microphone || !speech
                         || !recognizer
                     ? 0
                     : 1);
    }

    // The cause is told in the interface's language.
    void aRefusedStartSpeaksTheInterfacesLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<MicrophoneProblem>("problem");
        QTest::addColumn<QString>("told");
        QTest::newRow("English, no server")
            << "en_US" << MicrophoneProblem::NoSoundServer
            << "No sound server answers, so nothing can be recorded. Check that PulseAudio or PipeWire is running.";
        QTest::newRow("Spanish, no server") << "es_ES" << MicrophoneProblem::NoSoundServer
                                            << "No responde ningún servidor de sonido, así que no se puede grabar. "
                                               "Comprueba que PulseAudio o PipeWire esté en marcha.";
        QTest::newRow("Spanish, no microphone") << "es_ES" << MicrophoneProblem::NoMicrophone
                                                << "No se ha encontrado ningún micrófono. Conecta uno o elige un "
                                                   "dispositivo de entrada en los ajustes de sonido.";
        QTest::newRow("Spanish, refused")
            << "es_ES" << MicrophoneProblem::AccessRefused
            << "El servidor de sonido le ha denegado el micrófono a Quillet. Comprueba que se permite grabar en la "
               "configuración de sonido o de privacidad de tu escritorio, o en el Control de volumen de PulseAudio "
               "(pavucontrol), y vuelve a intentarlo.";
        QTest::newRow("English, refused")
            << "en_US" << MicrophoneProblem::AccessRefused
            << "The sound server refused Quillet the microphone. Check that recording is allowed in your desktop's "
               "sound or privacy settings, or in PulseAudio Volume Control (pavucontrol), then try again.";
        QTest::newRow("Spanish, does not open") << "es_ES" << MicrophoneProblem::DoesNotOpen
                                                << "El micrófono está conectado, pero no se ha podido abrir para "
                                                   "grabar. Revísalo en los ajustes de sonido.";
    }
    void aRefusedStartSpeaksTheInterfacesLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(MicrophoneProblem, problem);
        QFETCH(QString, told);
        QVERIFY(Translations::install(QLocale(locale)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QStringLiteral("en_US"))); });
        auto backend = std::make_unique<FakeBackend>();
        backend->micProblem = problem;
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        // Both sides without a microphone record the computer's sound: the microphone alone is refused.
        const TranscriptionSource source =
            problem == MicrophoneProblem::NoMicrophone ? TranscriptionSource::Microphone : TranscriptionSource::Both;
        const std::optional<RecognitionError> failure = engine.startRecording(QStringLiteral("en-US"), source, nullptr);
        QVERIFY(failure);
        QCOMPARE(failure->description, told);
        QCOMPARE(engine.error(), std::optional<QString>(told));
    }

    // Without a microphone a recording of both sides records the computer's side alone and says why; asked for
    // the microphone alone it is refused with the cause; when the computer's sound does not open either, both
    // causes are told. Without the computer's sound (no output) it records the microphone alone and says why.
    void bothSidesWithoutOneSideRecordTheOther_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<std::optional<MicrophoneProblem>>("microphone");
        QTest::addColumn<std::optional<bool>>("systemAudio");
        QTest::addColumn<int>("recorded"); // the source recorded; -1: it did not start
        QTest::addColumn<QString>("told"); // the refusal, or what the running recording says
        const int both = int(TranscriptionSource::Both);
        const int systemOnly = int(TranscriptionSource::SystemAudio);
        const std::optional<MicrophoneProblem> none = MicrophoneProblem::NoMicrophone;
        const QString leftOut = TranscriptionService::microphoneLeftOutText();
        QTest::newRow("both, no microphone") << both << none << std::optional<bool>(true) << systemOnly << leftOut;
        QTest::newRow("both, no microphone, computer's sound shut")
            << both << none << std::optional<bool>(false) << -1
            << qtTrId("transcription.error.noMicrophone") + u' ' + TranscriptionService::systemAudioRefusedText();
        QTest::newRow("microphone alone, no microphone")
            << int(TranscriptionSource::Microphone) << none << std::optional<bool>(true) << -1
            << qtTrId("transcription.error.noMicrophone");
        QTest::newRow("both, the microphone opens")
            << both << std::optional<MicrophoneProblem>() << std::optional<bool>(true) << both << QString();
        QTest::newRow("both, the computer's sound shut")
            << both << std::optional<MicrophoneProblem>() << std::optional<bool>(false)
            << int(TranscriptionSource::Microphone) << TranscriptionService::systemAudioLeftOutText();
        QTest::newRow("both, no answer for the computer's sound")
            << both << std::optional<MicrophoneProblem>() << std::optional<bool>()
            << int(TranscriptionSource::Microphone) << TranscriptionService::systemAudioLeftOutText();
    }
    void bothSidesWithoutOneSideRecordTheOther()
    {
        QFETCH(int, source);
        QFETCH(std::optional<MicrophoneProblem>, microphone);
        QFETCH(std::optional<bool>, systemAudio);
        QFETCH(int, recorded);
        QFETCH(QString, told);
        SystemAudioPermission::setAlertPresenter([](SystemAudioPermission::Problem) {});
        const auto noAlerts = qScopeGuard([] { SystemAudioPermission::setAlertPresenter({}); });
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        fake->micProblem = microphone;
        fake->systemAudio = systemAudio;
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        const std::optional<RecognitionError> failure =
            engine.startRecording(QStringLiteral("en-US"), TranscriptionSource(source), nullptr);
        QCOMPARE(engine.isRecording(), recorded >= 0);
        if (recorded < 0) {
            QVERIFY(failure);
            QCOMPARE(failure->description, told);
            QCOMPARE(engine.notice(), std::nullopt);
            return;
        }
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(fake->madeFor, std::optional(TranscriptionSource(recorded)));
        QCOMPARE(engine.currentSource(), TranscriptionSource(recorded));
        QCOMPARE(engine.currentTranscription()->sourceRawValue(), rawValue(TranscriptionSource(recorded)));
        QCOMPARE(engine.notice().value_or(QString()), told);
        QCOMPARE(engine.noticeTitle(),
                 told.isEmpty() ? QString() : TranscriptionService::leftOutTitle(TranscriptionSource(recorded)));
        // Asked for both sides, the computer's sound that does not open is the engine's error still.
        QCOMPARE(engine.error(),
                 systemAudio.value_or(false) ? std::nullopt
                                             : std::optional(TranscriptionService::systemAudioRefusedText()));
        // What the computer plays is the other side's, never the user's.
        const bool computersSound = TranscriptionSource(recorded) == TranscriptionSource::SystemAudio;
        Q_EMIT fake->lastCapture->textRecognized(computersSound ? TranscriptionCapture::SystemAudio
                                                                : TranscriptionCapture::Microphone,
                                                 QStringLiteral("hello there"));
        QCoreApplication::processEvents();
        engine.stopRecording();
        QVERIFY(engine.currentTranscription()->content().contains(QStringLiteral("hello there")));
        QCOMPARE(engine.transcript().segments().size(), 1);
        QCOMPARE(engine.transcript().segments().first().speaker.value_or(QString()),
                 computersSound ? TranscriptionService::speakerLabels().other
                                : TranscriptionService::speakerLabels().you);
        // The next recording with a microphone and an output says nothing of the last one.
        fake->micProblem.reset();
        fake->systemAudio = true;
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        QCOMPARE(engine.notice(), std::nullopt);
        QCOMPARE(engine.currentSource(), TranscriptionSource::Both);
    }

    // "auto" starts among the installed models: where the interface's language has none, it records in the first
    // preferred language with one, else in the first of the list with one, and says in which; with no model at all
    // the start names the interface's language as the one without a model.
    void autoDetectionStartsAmongTheInstalledModels_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("recorded"); // empty: no start
        QTest::newRow("Spanish interface, English model")
            << QStringList{"es-ES"} << QStringList{"en-US", "en-GB"} << "en-US";
        QTest::newRow("Spanish then French, French and English models")
            << QStringList{"es-ES", "fr-FR"} << QStringList{"en-US", "en-GB", "fr-FR"} << "fr-FR";
        QTest::newRow("Spanish interface, Spanish model")
            << QStringList{"es-MX"} << QStringList{"es-ES", "en-US"} << "es-ES";
        QTest::newRow("no model") << QStringList{"es-ES"} << QStringList{} << "";
    }
    void autoDetectionStartsAmongTheInstalledModels()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QStringList, installed);
        QFETCH(QString, recorded);
        QVERIFY(Translations::install(QLocale(QStringLiteral("es_ES"))));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QStringLiteral("en_US"))); });
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        for (const QString &code : TranscriptionLanguages::codes()) {
            if (!installed.contains(code))
                backend->localesWithoutModel.append(code);
        }
        SystemAudioMonitor monitor;
        ManualMainQueue queue;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        engine.setMainQueue(&queue);
        engine.setPreferredLanguages([preferred] { return preferred; });
        const std::optional<RecognitionError> failure =
            engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Both, nullptr);
        if (recorded.isEmpty()) {
            QVERIFY(failure);
            QCOMPARE(failure->description, TranscriptionService::noSpeechModelText(QStringLiteral("es-ES")));
            QVERIFY(!engine.isRecording());
            QCOMPARE(engine.notice(), std::nullopt);
            return;
        }
        QCOMPARE(failure, std::nullopt);
        QVERIFY(engine.isRecording());
        QVERIFY(engine.isAutoLanguageMode());
        QCOMPARE(engine.currentLanguage(), recorded);
        QCOMPARE(engine.currentTranscription()->language(), recorded);
        const QString wanted =
            preferred.constFirst().left(2) == QLatin1String("es") ? QStringLiteral("es-ES") : QString();
        if (recorded.left(2) == wanted.left(2)) {
            QCOMPARE(engine.notice(), std::nullopt);
        } else {
            QCOMPARE(engine.notice(),
                     std::optional(TranscriptionService::autoLanguageWithoutModelText(wanted, recorded)));
            QVERIFY(engine.noticeTitle().contains(LanguageName::inInterfaceLanguage(recorded)));
        }
        // Picking "auto" again during the recording keeps it in the installed language: nothing restarts.
        const int captures = fake->capturesMade;
        QCOMPARE(engine.changeLanguage(QStringLiteral("auto")), std::nullopt);
        queue.runPending();
        QCOMPARE(fake->capturesMade, captures);
        QCOMPARE(engine.currentLanguage(), recorded);
        QVERIFY(engine.isRecording());
    }

    // A language without a speech model: a start in it, and a change to it while recording, say which language
    // lacks a model and where one goes, in the interface's language; the change leaves the recording as it was.
    void aLanguageWithoutAModelIsNamed_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("told");
        const QString folder = QDir::toNativeSeparators(SpeechModels::userModelsFolder() + QStringLiteral("/fr-FR/"));
        QTest::newRow("English") << "en_US"
                                 << "No speech model is installed for French (France). To transcribe in it, put a "
                                    "PocketSphinx model (the hmm folder, language.lm.bin and dictionary.dict) in "
                + folder + u'.';
        QTest::newRow("Spanish") << "es_ES"
                                 << "No hay ningún modelo de voz instalado para francés (Francia). Para transcribir "
                                    "en ese idioma, coloca un modelo de PocketSphinx (la carpeta hmm, language.lm.bin "
                                    "y dictionary.dict) en "
                + folder + u'.';
    }
    void aLanguageWithoutAModelIsNamed()
    {
        QFETCH(QString, locale);
        QFETCH(QString, told);
        QVERIFY(Translations::install(QLocale(locale)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QStringLiteral("en_US"))); });
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        fake->localesWithoutModel = QStringList{QStringLiteral("fr-FR")};
        SystemAudioMonitor monitor;
        ManualMainQueue queue;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        engine.setMainQueue(&queue);
        const std::optional<RecognitionError> refused =
            engine.startRecording(QStringLiteral("fr-FR"), TranscriptionSource::Both, nullptr);
        QVERIFY(refused);
        QCOMPARE(refused->description, told);

        QCOMPARE(engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Both, nullptr), std::nullopt);
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QVERIFY(engine.isAutoLanguageMode());
        const int captures = fake->capturesMade;
        QCOMPARE(engine.changeLanguage(QStringLiteral("fr-FR")), std::optional<QString>(told));
        queue.runPending();
        QCOMPARE(fake->capturesMade, captures); // nothing stopped, nothing restarted
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QVERIFY(engine.isAutoLanguageMode());
        QVERIFY(engine.isRecording());
        // A language with a model is taken as before.
        QCOMPARE(engine.changeLanguage(QStringLiteral("de-DE")), std::nullopt);
        queue.runPending();
        QCOMPARE(engine.currentLanguage(), QStringLiteral("de-DE"));
        QCOMPARE(fake->capturesMade, captures + 1);
        QVERIFY(!engine.isAutoLanguageMode());
        QVERIFY(engine.hasSpeechModel(QStringLiteral("de-DE")));
        QVERIFY(!engine.hasSpeechModel(QStringLiteral("fr-FR")));
    }

    // On real sound servers: the rig's microphone opens; a server with speakers and no input offers the speakers'
    // monitor as its default source, which is no microphone, while the computer's sound opens; with no server,
    // nothing opens.
    void aMonitorIsNoMicrophone()
    {
        QUILLET_REQUIRE_RIG(qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG"),
                            "no PulseAudio test server (scripts/test.sh starts one)");
        SystemTranscriptionBackend backend;
        QCOMPARE(backend.microphoneProblem(), std::nullopt);
        {
            SpeakersOnlySoundServer speakers;
            QVERIFY(speakers.isRunning());
            QCOMPARE(backend.microphoneProblem(), std::optional(MicrophoneProblem::NoMicrophone));
            QCOMPARE(PulseCapture::probe(PulseCapture::Device::Microphone), std::optional<bool>(false));
            QCOMPARE(PulseCapture::probe(PulseCapture::Device::SystemAudio), std::optional<bool>(true));
            const std::optional<PulseCapture::Failure> failure =
                PulseCapture::tryOpen(PulseCapture::Device::Microphone);
            QVERIFY(failure);
            QCOMPARE(failure->step, PulseCapture::Step::FindDevice);

            // A recording of both sides there records the computer's sound alone, with the real captures.
            SystemAudioMonitor monitor;
            TranscriptionService engine(*m_preferences, monitor);
            QCOMPARE(engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr), std::nullopt);
            QVERIFY(engine.isRecording());
            QCOMPARE(engine.currentSource(), TranscriptionSource::SystemAudio);
            QCOMPARE(engine.notice(), std::optional(TranscriptionService::microphoneLeftOutText()));
            QSignalSpy finished(&engine, &TranscriptionService::recordingFinished);
            engine.stopRecording();
            // The real capture's recogniser goes through what it heard, and the stop comes to its end.
            QVERIFY(!finished.isEmpty() || TestWaits::another(finished));
            QVERIFY(!engine.isRecording());
        }
        const QByteArray rig = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(m_dir->filePath(QStringLiteral("no-server"))));
        QCOMPARE(backend.microphoneProblem(), std::optional(MicrophoneProblem::NoSoundServer));
        QCOMPARE(PulseCapture::probe(PulseCapture::Device::Microphone), std::nullopt);
        qputenv("PULSE_SERVER", rig);
    }

    // What keeps the microphone shut, as the sound server's answer tells it.
    void theMicrophonesProblemFromTheServersAnswer_data()
    {
        using Step = PulseCapture::Step;
        QTest::addColumn<PulseCapture::Step>("step");
        QTest::addColumn<int>("status");
        QTest::addColumn<MicrophoneProblem>("problem");
        const int refusedConnection = 6; // PA_ERR_CONNECTIONREFUSED
        const int access = 1;            // PA_ERR_ACCESS
        QTest::newRow("no server") << Step::Connect << refusedConnection << MicrophoneProblem::NoSoundServer;
        QTest::newRow("no answer") << Step::Connect << -1 << MicrophoneProblem::NoSoundServer;
        QTest::newRow("client refused") << Step::Connect << access << MicrophoneProblem::AccessRefused;
        QTest::newRow("no source") << Step::FindDevice << -1 << MicrophoneProblem::NoMicrophone;
        QTest::newRow("no format") << Step::ReadFormat << -1 << MicrophoneProblem::DoesNotOpen;
        QTest::newRow("stream refused access") << Step::ConnectStream << access << MicrophoneProblem::AccessRefused;
        QTest::newRow("stream did not start") << Step::StreamReady << 3 << MicrophoneProblem::DoesNotOpen;
    }
    void theMicrophonesProblemFromTheServersAnswer()
    {
        QFETCH(PulseCapture::Step, step);
        QFETCH(int, status);
        QFETCH(MicrophoneProblem, problem);
        QCOMPARE(SystemTranscriptionBackend::problemOf({step, status, QString()}), problem);
    }

    void aFailedCaptureStartLeavesNothingOpen()
    {
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        fake->captureFailure = RecognitionError::from(TranscriptionError::AudioEngineError);
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        const auto failure = engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr);
        QVERIFY(failure);
        QCOMPARE(failure->description, errorDescription(TranscriptionError::AudioEngineError));
        QCOMPARE(fake->aliveCaptures, 0);
        QVERIFY(!engine.isRecording());
    }

    void aSecondStartIsRefused()
    {
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        FakeCapture *first = fake->lastCapture;
        Transcription *record = engine.currentTranscription();
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        QCOMPARE(fake->lastCapture, first);
        QCOMPARE(engine.currentTranscription(), record);
        QCOMPARE(engine.currentSource(), TranscriptionSource::Microphone);
    }

    void autoResolvesFromThePreferredLanguages()
    {
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        engine.setPreferredLanguages([] { return QStringList{QStringLiteral("fr-CA"), QStringLiteral("en-GB")}; });
        QVERIFY(!engine.startRecording(QStringLiteral("auto"), TranscriptionSource::Microphone, nullptr));
        QCOMPARE(fake->requestedLocale, QStringLiteral("fr-FR"));
        QVERIFY(engine.isAutoLanguageMode());
    }

    void dualRecordingTurnsAndTranscript()
    {
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        double seconds = 1000;
        engine.setClock([&seconds] { return Date(seconds); });
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        FakeCapture *capture = fake->lastCapture;
        Q_EMIT capture->activeSourceChanged(QStringLiteral("mic"));
        Q_EMIT capture->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("good morning"));
        QCoreApplication::processEvents();
        seconds = 1005;
        Q_EMIT capture->activeSourceChanged(QStringLiteral("system"));
        Q_EMIT capture->textRecognized(TranscriptionCapture::SystemAudio, QStringLiteral("hello 👋🏽"));
        QCoreApplication::processEvents();
        QCOMPARE(engine.liveTurns().size(), 2);
        QCOMPARE(engine.liveTurns().last().isLive, true);
        seconds = 1010;
        engine.stopRecording();
        const QString you = qtTrId("speaker.you");
        const QString other = qtTrId("speaker.other");
        QCOMPARE(engine.currentTranscription()->content(),
                 QStringLiteral("🎤 **%1:** good morning \n\n🔊 **%2:** hello 👋🏽").arg(you, other));
        const auto segments = TranscriptionSegment::decode(engine.currentTranscription()->segments().value());
        QVERIFY(segments);
        QCOMPARE(segments->size(), 2);
        QCOMPARE(segments->at(0).startTime, 5.0);
        QVERIFY(engine.currentTranscription()->segments()->contains("\xf0\x9f\x91\x8b"));
    }

    // A change of language does not cut the old recogniser short: it goes through the sound it had not reached
    // while the new capture already listens; what the new one hears waits, and comes after the old one's words.
    void aLanguageSwitchKeepsTheOldRecognisersLastWords_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("microphone") << int(TranscriptionSource::Microphone);
        QTest::newRow("both") << int(TranscriptionSource::Both);
    }
    void aLanguageSwitchKeepsTheOldRecognisersLastWords()
    {
        QFETCH(int, source);
        const bool both = TranscriptionSource(source) == TranscriptionSource::Both;
        EngineBehind behind(*m_preferences);
        auto &[fake, queue, monitor, engine] = behind;
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource(source), nullptr));
        FakeCapture *old = fake->lastCapture;
        Q_EMIT old->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("uno dos"));
        QCoreApplication::processEvents();

        engine.switchRecognizerLanguage(QStringLiteral("es-ES"));
        QVERIFY(old->finishing);
        QVERIFY(!old->stopped);
        queue.runPending(); // the new capture starts on the next turn
        FakeCapture *fresh = fake->lastCapture;
        QVERIFY(fresh != old);
        QCOMPARE(fake->aliveCaptures, 2);
        QVERIFY(engine.isSwitchingLanguage());
        if (both)
            Q_EMIT fresh->activeSourceChanged(QStringLiteral("system"));
        Q_EMIT fresh->textRecognized(both ? TranscriptionCapture::SystemAudio : TranscriptionCapture::Microphone,
                                     QStringLiteral("cinco"));
        Q_EMIT old->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("uno dos tres cuatro"));
        QCoreApplication::processEvents();
        QVERIFY(engine.liveText().contains(QStringLiteral("uno dos tres cuatro")));
        QVERIFY(!engine.liveText().contains(QStringLiteral("cinco"))); // waits for the old words
        QVERIFY(engine.isSwitchingLanguage());

        Q_EMIT old->finished();
        QCoreApplication::processEvents();
        QCOMPARE(fake->aliveCaptures, 1);
        QVERIFY(!engine.isSwitchingLanguage());
        QVERIFY2(engine.liveText().contains(QStringLiteral("cinco")), qPrintable(engine.liveText()));
        Q_EMIT fresh->textRecognized(both ? TranscriptionCapture::SystemAudio : TranscriptionCapture::Microphone,
                                     QStringLiteral("cinco seis"));
        QCoreApplication::processEvents();
        engine.stopRecording();
        QVERIFY(engine.isFinishing());
        Q_EMIT fresh->finished();
        QCoreApplication::processEvents();
        QVERIFY(!engine.isRecording());
        QCOMPARE(fake->aliveCaptures, 0);
        const QString you = qtTrId("speaker.you");
        const QString other = qtTrId("speaker.other");
        QCOMPARE(engine.currentTranscription()->content(),
                 both ? QStringLiteral("🎤 **%1:** uno dos tres cuatro \n\n🔊 **%2:** cinco seis").arg(you, other)
                      : QStringLiteral("🎤 **%1:** uno dos tres cuatro cinco seis").arg(you));
        QCOMPARE(engine.currentTranscription()->language(), QStringLiteral("es-ES"));
    }

    // A stop while the old recogniser still goes through its sound waits for it too; one that never ends is cut
    // short after FinishLimitMs, keeping what it said.
    void aStopDuringASwitchWaitsForBothRecognisers_data()
    {
        QTest::addColumn<bool>("oldEnds");
        QTest::newRow("the old one ends") << true;
        QTest::newRow("the old one never ends") << false;
    }
    void aStopDuringASwitchWaitsForBothRecognisers()
    {
        QFETCH(bool, oldEnds);
        EngineBehind behind(*m_preferences);
        auto &[fake, queue, monitor, engine] = behind;
        QSignalSpy finished(&engine, &TranscriptionService::recordingFinished);
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        FakeCapture *old = fake->lastCapture;
        Q_EMIT old->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("first"));
        QCoreApplication::processEvents();
        engine.switchRecognizerLanguage(QStringLiteral("es-ES"));
        queue.runPending();
        FakeCapture *fresh = fake->lastCapture;
        Q_EMIT fresh->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("second"));
        engine.stopRecording();
        QVERIFY(fresh->finishing);
        Q_EMIT fresh->finished();
        QCoreApplication::processEvents();
        QVERIFY(engine.isFinishing()); // the old recogniser has not ended
        QCOMPARE(finished.size(), 0);
        Q_EMIT old->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("first and late"));
        QCoreApplication::processEvents();
        if (oldEnds) {
            Q_EMIT old->finished();
            QCoreApplication::processEvents();
        } else {
            queue.advance(TranscriptionService::FinishLimitMs - 1);
            QVERIFY(engine.isFinishing());
            queue.advance(1);
        }
        QVERIFY(!engine.isRecording());
        QVERIFY(!engine.isFinishing());
        QVERIFY(!engine.isSwitchingLanguage());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(fake->aliveCaptures, 0);
        QCOMPARE(engine.currentTranscription()->content(),
                 QStringLiteral("🎤 **%1:** first and late second").arg(qtTrId("speaker.you")));
    }

    // While the recogniser finishes, the sound has stopped: the meters read nothing, and the language stays.
    void aFinishingRecordingHearsNothingNew()
    {
        EngineBehind behind(*m_preferences);
        auto &[fake, queue, monitor, engine] = behind;
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        QPointer<FakeCapture> capture = fake->lastCapture;
        Q_EMIT capture->levelChanged(TranscriptionCapture::Microphone, 30.0F);
        QCoreApplication::processEvents();
        QSignalSpy finishing(&engine, &TranscriptionService::isFinishingChanged);
        engine.stopRecording();
        QCOMPARE(finishing.size(), 1);
        QCOMPARE(engine.audioLevel(), 0.0F);
        Q_EMIT capture->levelChanged(TranscriptionCapture::Microphone, 35.0F); // queued before the stop
        QCoreApplication::processEvents();
        QCOMPARE(engine.audioLevel(), 0.0F);
        engine.switchRecognizerLanguage(QStringLiteral("es-ES"));
        engine.changeLanguage(QStringLiteral("es-ES"));
        QCOMPARE(fake->capturesMade, 1);
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        QCOMPARE(fake->capturesMade, 1); // no second recording while the first finishes
        engine.finishNow();
        QVERIFY(!engine.isRecording());
        QCOMPARE(finishing.size(), 2);
        // The capture has ended: stopped, or already gone.
        QVERIFY(!capture || capture->stopped);
        QCOMPARE(fake->aliveCaptures, 0);
    }

    // A stopped recording lasted until Stop: the time its recogniser then takes for the last words is not counted.
    void aRecordingLastsUntilStop()
    {
        EngineBehind behind(*m_preferences);
        auto &[fake, queue, monitor, engine] = behind;
        double seconds = 1000;
        engine.setClock([&seconds] { return Date(seconds); });
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        seconds = 1012;
        engine.stopRecording();
        QVERIFY(engine.isFinishing());
        seconds = 1040;
        engine.finishNow();
        QVERIFY(!engine.isRecording());
        const Transcription *transcription = engine.currentTranscription();
        QCOMPARE(transcription->statusRawValue(), QStringLiteral("completed"));
        QCOMPARE(transcription->endedAt(), std::optional<Date>(Date(1012)));
        QCOMPARE(transcription->duration(), 12.0);
    }

    // A recording of both sides without a microphone records the computer's side alone, and ends like any other:
    // its recogniser, behind the sound, goes through what it had not reached (after a change of language too, where
    // the new capture is still of the computer's side alone), and every word is the other side's.
    void aRecordingWithoutAMicrophoneFinishesLikeAnyOther_data()
    {
        QTest::addColumn<bool>("switchesLanguage");
        QTest::newRow("stopped") << false;
        QTest::newRow("moved to another language, then stopped") << true;
    }
    void aRecordingWithoutAMicrophoneFinishesLikeAnyOther()
    {
        QFETCH(bool, switchesLanguage);
        EngineBehind behind(*m_preferences);
        auto &[fake, queue, monitor, engine] = behind;
        fake->micProblem = MicrophoneProblem::NoMicrophone;
        QSignalSpy finished(&engine, &TranscriptionService::recordingFinished);
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        QCOMPARE(engine.currentSource(), TranscriptionSource::SystemAudio);
        const auto computer = TranscriptionCapture::SystemAudio;
        FakeCapture *capture = fake->lastCapture;
        Q_EMIT capture->textRecognized(computer, QStringLiteral("the budget"));
        QCoreApplication::processEvents();
        QString late = QStringLiteral("the budget is approved");
        if (switchesLanguage) {
            engine.switchRecognizerLanguage(QStringLiteral("es-ES"));
            queue.runPending();
            QCOMPARE(fake->capturesMade, 2);
            QCOMPARE(fake->madeFor, std::optional(TranscriptionSource::SystemAudio));
            FakeCapture *old = std::exchange(capture, fake->lastCapture);
            Q_EMIT capture->textRecognized(computer, QStringLiteral("el presupuesto"));
            Q_EMIT old->textRecognized(computer, late);
            Q_EMIT old->finished();
            QCoreApplication::processEvents();
            QVERIFY(!engine.isSwitchingLanguage());
            late = QStringLiteral("el presupuesto está aprobado");
        }

        engine.stopRecording();
        QVERIFY(engine.isFinishing());
        QVERIFY(capture->finishing);
        QVERIFY(!capture->stopped);
        QCOMPARE(finished.size(), 0);
        Q_EMIT capture->textRecognized(computer, late);
        QCoreApplication::processEvents();
        QVERIFY(engine.isFinishing());
        Q_EMIT capture->finished();
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!engine.isRecording());
        QCOMPARE(fake->aliveCaptures, 0);
        const QString other = qtTrId("speaker.other");
        QCOMPARE(engine.currentTranscription()->content(),
                 switchesLanguage
                     ? QStringLiteral("🔊 **%1:** the budget is approved el presupuesto está aprobado").arg(other)
                     : QStringLiteral("🔊 **%1:** the budget is approved").arg(other));
        QCOMPARE(engine.currentTranscription()->sourceRawValue(), rawValue(TranscriptionSource::SystemAudio));
        QCOMPARE(engine.error(), std::nullopt);
    }

    // The user's pick of a language: one without a speech model is refused with the text saying so and leaves the
    // running recogniser alone; one with a model moves the recording without cutting the old recogniser short.
    void aPickedLanguageKeepsTheOldRecognisersLastWords()
    {
        EngineBehind behind(*m_preferences);
        auto &[fake, queue, monitor, engine] = behind;
        fake->localesWithoutModel = QStringList{QStringLiteral("fr-FR")};
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Microphone, nullptr));
        FakeCapture *old = fake->lastCapture;
        Q_EMIT old->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("one two"));
        QCoreApplication::processEvents();

        QCOMPARE(engine.changeLanguage(QStringLiteral("fr-FR")),
                 std::optional(TranscriptionService::noSpeechModelText(QStringLiteral("fr-FR"))));
        queue.runPending();
        QVERIFY(!old->finishing);
        QCOMPARE(fake->capturesMade, 1);
        QVERIFY(!engine.isSwitchingLanguage());

        QCOMPARE(engine.changeLanguage(QStringLiteral("de-DE")), std::nullopt);
        QVERIFY(old->finishing);
        QVERIFY(!old->stopped);
        queue.runPending();
        QCOMPARE(fake->capturesMade, 2);
        FakeCapture *fresh = fake->lastCapture;
        Q_EMIT fresh->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("drei"));
        Q_EMIT old->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("one two three"));
        Q_EMIT old->finished();
        QCoreApplication::processEvents();
        QVERIFY(!engine.isSwitchingLanguage());
        QCOMPARE(engine.currentLanguage(), QStringLiteral("de-DE"));
        engine.stopRecording();
        Q_EMIT fresh->finished();
        QCoreApplication::processEvents();
        QVERIFY(!engine.isRecording());
        QCOMPARE(engine.currentTranscription()->content(),
                 QStringLiteral("🎤 **%1:** one two three drei").arg(qtTrId("speaker.you")));
    }

    // Once stopped, a recording moves to no other language: a pick while its recogniser finishes, one without a
    // speech model included, changes nothing and says nothing, with a microphone or without one, and the record
    // keeps the language it was recorded in.
    void aLanguagePickWhileFinishingChangesNothing_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("microphone");
        QTest::newRow("no model, both sides") << "fr-FR" << true;
        QTest::newRow("no model, no microphone") << "fr-FR" << false;
        QTest::newRow("a model, no microphone") << "de-DE" << false;
        QTest::newRow("auto, both sides") << "auto" << true;
    }
    void aLanguagePickWhileFinishingChangesNothing()
    {
        QFETCH(QString, picked);
        QFETCH(bool, microphone);
        EngineBehind behind(*m_preferences);
        auto &[fake, queue, monitor, engine] = behind;
        fake->localesWithoutModel = QStringList{QStringLiteral("fr-FR")};
        if (!microphone)
            fake->micProblem = MicrophoneProblem::NoMicrophone;
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        const TranscriptionSource source = engine.currentSource();
        const auto side = microphone ? TranscriptionCapture::Microphone : TranscriptionCapture::SystemAudio;
        FakeCapture *capture = fake->lastCapture;
        Q_EMIT capture->textRecognized(side, QStringLiteral("hello"));
        QCoreApplication::processEvents();
        engine.stopRecording();
        QVERIFY(engine.isFinishing());

        QCOMPARE(engine.changeLanguage(picked), std::nullopt);
        queue.runPending();
        QVERIFY(engine.isFinishing());
        QCOMPARE(fake->capturesMade, 1);
        QVERIFY(!capture->stopped);
        QCOMPARE(engine.currentLanguage(), QStringLiteral("en-US"));
        QVERIFY(!engine.isAutoLanguageMode());
        QVERIFY(!engine.isSwitchingLanguage());
        Q_EMIT capture->textRecognized(side, QStringLiteral("hello there"));
        Q_EMIT capture->finished();
        QCoreApplication::processEvents();
        QVERIFY(!engine.isRecording());
        QCOMPARE(engine.currentSource(), source);
        QCOMPARE(engine.currentTranscription()->language(), QStringLiteral("en-US"));
        QVERIFY2(engine.currentTranscription()->content().endsWith(QStringLiteral("hello there")),
                 qPrintable(engine.currentTranscription()->content()));
        QCOMPARE(engine.error(), std::nullopt);
    }

    void levelsNotifyOnlyOnChange()
    {
        auto backend = std::make_unique<FakeBackend>();
        FakeBackend *fake = backend.get();
        SystemAudioMonitor monitor;
        TranscriptionService engine(*m_preferences, monitor, std::move(backend));
        QVERIFY(!engine.startRecording(QStringLiteral("en-US"), TranscriptionSource::Both, nullptr));
        QSignalSpy changed(&engine, &TranscriptionService::audioLevelChanged);
        Q_EMIT fake->lastCapture->levelChanged(TranscriptionCapture::Microphone, 12.0f);
        Q_EMIT fake->lastCapture->levelChanged(TranscriptionCapture::Microphone, 12.0f);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(engine.audioLevel(), 12.0f);
    }

    // --- The recording controls ---------------------------------------------------------

    void pendingFlagStartsOneRecording()
    {
        RecordingControls recording(*m_preferences);
        auto &[store, appState, fake, monitor, engine, controls] = recording;
        auto *note = new Note(QStringLiteral("Meeting"), QString(), std::nullopt);
        store.context()->insert(note);
        controls.setNote(note);
        appState.setPendingAutoTranscription(true);
        QVERIFY(engine.isRecording());
        QVERIFY(!appState.pendingAutoTranscription());
        FakeCapture *capture = fake->lastCapture;
        appState.setPendingAutoTranscription(true); // while recording: refused
        QCOMPARE(fake->lastCapture, capture);
        QVERIFY(!appState.pendingAutoTranscription());
        QCOMPARE(engine.recordingNote(), note);
    }

    void stoppingSavesTheTranscriptIntoTheNote()
    {
        RecordingControls recording(*m_preferences);
        auto &[store, appState, fake, monitor, engine, controls] = recording;
        auto *note = new Note(QStringLiteral("Meeting"), QStringLiteral("Body"), std::nullopt);
        store.context()->insert(note);
        controls.setNote(note);
        controls.setSelectedSource(TranscriptionSource::Microphone);
        QVERIFY(!controls.startTranscription());
        QVERIFY(appState.isRecordingTranscription());
        Q_EMIT fake->lastCapture->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("first words"));
        QCoreApplication::processEvents();
        // A transcript with text went into the note: the panel offers its summary.
        QCOMPARE(controls.stopTranscription(), RecordingStop::Saved);
        QVERIFY(!appState.isRecordingTranscription());
        Transcription *record = engine.currentTranscription();
        QCOMPARE(note->transcriptions(), QList<Transcription *>{record});
        const QString block = RecordingController::transcriptBlock(*record);
        QVERIFY(block.startsWith(QStringLiteral("### ")));
        QCOMPARE(note->content(), QStringLiteral("Body\n\n<!-- TRANSCRIPTIONS -->\n\n") + block);
        QVERIFY(block.endsWith(QStringLiteral("\n🎤 **%1:** first words").arg(qtTrId("speaker.you"))));
    }

    // A recording that recognised no word, from any source, has no transcript: the record keeps no text (not
    // the live text's waiting line) and is not saved, the note stays as it was, and the stop says so. One
    // word is enough for a transcript.
    void aRecordingThatHeardNothingSavesNothing_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("side");      // the side the recogniser reported on
        QTest::addColumn<QString>("heard"); // what it reported; none: it reported nothing
        const int microphone = int(TranscriptionCapture::Microphone);
        const int system = int(TranscriptionCapture::SystemAudio);
        QTest::newRow("microphone, silence") << int(TranscriptionSource::Microphone) << microphone << QString();
        QTest::newRow("microphone, blanks")
            << int(TranscriptionSource::Microphone) << microphone << QStringLiteral(" \t ");
        QTest::newRow("computer sound, silence") << int(TranscriptionSource::SystemAudio) << system << QString();
        QTest::newRow("both, silence") << int(TranscriptionSource::Both) << system << QString();
        QTest::newRow("both, blanks") << int(TranscriptionSource::Both) << microphone << QStringLiteral("  ");
        QTest::newRow("microphone, one word")
            << int(TranscriptionSource::Microphone) << microphone << QStringLiteral("hola");
        QTest::newRow("both, one word") << int(TranscriptionSource::Both) << system << QStringLiteral("hola");
    }
    void aRecordingThatHeardNothingSavesNothing()
    {
        QFETCH(int, source);
        QFETCH(int, side);
        QFETCH(QString, heard);
        const bool words = !heard.trimmed().isEmpty();
        RecordingControls recording(*m_preferences);
        auto &[store, appState, fake, monitor, engine, controls] = recording;
        auto *note = new Note(QStringLiteral("Meeting"), QStringLiteral("Agenda"), std::nullopt);
        store.context()->insert(note);
        QVERIFY(store.context()->save());
        const Date updated = note->updatedAt();
        controls.setNote(note);
        controls.setSelectedSource(TranscriptionSource(source));
        QVERIFY(!controls.startTranscription());
        QVERIFY(engine.isRecording());
        if (!heard.isNull()) {
            Q_EMIT fake->lastCapture->textRecognized(TranscriptionCapture::Side(side), heard);
            QCoreApplication::processEvents();
        }

        const RecordingStop stop = controls.stopTranscription();
        Transcription *record = engine.currentTranscription();
        QVERIFY(record);
        QVERIFY(!engine.isRecording());
        QVERIFY(!appState.isRecordingTranscription());
        QCOMPARE(controls.note(), note);
        QCOMPARE(store.context()->fetch<Note>(), QList<Note *>{note});
        if (words) {
            QCOMPARE(stop, RecordingStop::Saved);
            QVERIFY(record->content().contains(heard));
            QCOMPARE(note->transcriptions(), QList<Transcription *>{record});
            return;
        }
        QCOMPARE(stop, RecordingStop::NothingHeard);
        QCOMPARE(record->content(), QString());
        QVERIFY(!record->modelContext());
        QVERIFY(note->transcriptions().isEmpty());
        QVERIFY(store.context()->fetch<Transcription>().isEmpty());
        QCOMPARE(note->content(), QStringLiteral("Agenda"));
        QCOMPARE(note->updatedAt(), updated);
        QVERIFY(!store.context()->hasChanges());
        // Stopping again, with nothing recording, is no second "nothing heard".
        QCOMPARE(controls.stopTranscription(), RecordingStop::NotRecording);
    }

    void aNoteDeletedMeanwhileGetsNothing()
    {
        RecordingControls recording(*m_preferences);
        auto &[store, appState, fake, monitor, engine, controls] = recording;
        auto *note = new Note(QStringLiteral("Gone"), QString(), std::nullopt);
        store.context()->insert(note);
        store.context()->save();
        controls.setNote(note);
        controls.setSelectedSource(TranscriptionSource::Microphone);
        QVERIFY(!controls.startTranscription());
        Q_EMIT fake->lastCapture->textRecognized(TranscriptionCapture::Microphone, QStringLiteral("words"));
        QCoreApplication::processEvents();
        store.context()->remove(note);
        controls.stopTranscription();
        // A new note holds the transcript instead of the removed one.
        Transcription *record = engine.currentTranscription();
        QVERIFY(controls.note());
        QVERIFY(controls.note() != note);
        QCOMPARE(controls.note()->transcriptions(), QList<Transcription *>{record});
    }

    // A locked note takes a transcript only into its sealed body: an open one into its draft, sealed at once,
    // with no copy of the words readable in any file (its record keeps none); a closed one is left as it was,
    // and a new note, selected, holds the transcript.
    void aLockedNoteTakesTheTranscriptOnlySealed_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("open") << true;
        QTest::newRow("closed") << false;
    }
    void aLockedNoteTakesTheTranscriptOnlySealed()
    {
        QFETCH(bool, open);
        RecordingControls recording(*m_preferences);
        auto &[store, appState, fake, monitor, engine, controls] = recording;
        controls.setNoteText(NoteEditedText::access());
        NoteLockService &lock = NoteLockService::shared();
        auto *note = new Note(QStringLiteral("Diary"), QStringLiteral("Body"), std::nullopt);
        store.context()->insert(note);
        const QString pin = QStringLiteral("482916");
        QVERIFY(lock.enableLock(note, pin));
        store.context()->save();
        controls.setNote(note);
        controls.setSelectedSource(TranscriptionSource::Microphone);
        QVERIFY(!controls.startTranscription());
        const QString secret = QStringLiteral("Zanzibarquokka");
        Q_EMIT fake->lastCapture->textRecognized(TranscriptionCapture::Microphone, secret);
        QCoreApplication::processEvents();
        if (!open)
            lock.relock(note);
        const std::optional<QByteArray> sealed = note->encryptedContent();
        const Date updated = note->updatedAt();

        QCOMPARE(controls.stopTranscription(), RecordingStop::Saved);
        Transcription *record = engine.currentTranscription();
        const QString words = QStringLiteral("🎤 **%1:** ").arg(qtTrId("speaker.you")) + secret;
        QCOMPARE(note->content(), QString());
        QVERIFY(!store.context()->hasChanges());
        NoteLockService afterRestart;
        QVERIFY(afterRestart.unlock(note, pin));
        if (open) {
            QCOMPARE(controls.note(), note);
            QCOMPARE(note->transcriptions(), QList<Transcription *>{record});
            QVERIFY(record->content().isEmpty());
            QVERIFY(!record->segments());
            const QString draft = afterRestart.draftText(note);
            QVERIFY(draft.startsWith(QStringLiteral("Body\n\n<!-- TRANSCRIPTIONS -->\n\n### ")));
            QVERIFY(draft.endsWith(words));
            QCOMPARE(lock.draftText(note), draft);
            QVERIFY(!PlainTextOnDisk::anyFileHolds(store.root(), secret));
        } else {
            QCOMPARE(afterRestart.draftText(note), QStringLiteral("Body"));
            QCOMPARE(note->encryptedContent(), sealed);
            QCOMPARE(note->updatedAt(), updated);
            QVERIFY(note->transcriptions().isEmpty());
            Note *kept = controls.note();
            QVERIFY(kept && kept != note);
            QCOMPARE(appState.selectedNote(), kept);
            QCOMPARE(kept->transcriptions(), QList<Transcription *>{record});
            QVERIFY(kept->content().startsWith(QStringLiteral("\n\n<!-- TRANSCRIPTIONS -->\n\n### ")));
            QVERIFY(kept->content().endsWith(words));
        }
        lock.relock(note);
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
        FakeDetectorMachine machine;
        monitor.setMachine(machine.machine());
        monitor.startMonitoring();
        QSignalSpy window(&monitor, &SystemAudioMonitor::mainWindowRequested);
        QSignalSpy posted(&NotificationBus::shared(), &NotificationBus::posted);
        monitor.userAcceptedMeeting();
        QVERIFY(!monitor.isMonitoring());
        QCOMPARE(window.count(), 1);
        QCOMPARE(posted.count(), 0); // a moment later
        QVERIFY(TestWaits::another(posted));
        QCOMPARE(posted.at(0).at(0).toString(), QStringLiteral("CreateNoteAndStartTranscription"));
    }

    void startingTwiceChangesOnce()
    {
        SystemAudioMonitor monitor;
        FakeDetectorMachine machine;
        monitor.setMachine(machine.machine());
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
