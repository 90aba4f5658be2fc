/*
 * Listens to the computer's sound and emits meetingDetected when recognised speech lasts long
 * enough. The tap hands audio on its own thread to the current task; the task's text is queued to
 * the main thread for handleRecognition(), which judges the run of speech and, in auto mode, may
 * switch the recogniser. m_session numbers the tasks, so text queued by a replaced one is ignored.
 * Starting opens the tap before the first session, and stopping closes it before the task goes. A
 * pause releases the tap, while suppression goes on listening to measure the silence.
 */
#include "SystemAudioMonitor.h"

#include "PocketSphinxRecognizer.h"
#include "TranscriptText.h"
#include "editor/MainQueue.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/audio/PulseCapture.h"
#include "platform/locale/PreferredLanguages.h"
#include "platform/store/ModelContext.h"
#include "shell/NotificationBus.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMonitor, "quillet.transcription.monitor")
// What the detector heard: off by default, since it is other people's speech.
Q_LOGGING_CATEGORY(lcMonitorText, "quillet.transcription.text", QtWarningMsg)

SystemAudioMonitor::Machine SystemAudioMonitor::systemMachine()
{
    Machine machine;
    // A probe that gives no answer counts as not allowed.
    machine.systemAudioAllowed = [] { return PulseCapture::probe(PulseCapture::Device::SystemAudio).value_or(false); };
    machine.recognizers = [](const QString &locale) -> std::shared_ptr<SpeechRecognizer> {
        return PocketSphinxRecognizer::create(locale);
    };
    machine.makeTap = [] { return std::make_unique<PulseDetectorTap>(); };
    machine.identifier = std::make_shared<Cld2LanguageIdentifier>();
    machine.preferredLanguages = &PreferredLanguages::list;
    machine.clock = &Date::now;
    return machine;
}

SystemAudioMonitor &SystemAudioMonitor::shared()
{
    static SystemAudioMonitor instance;
    return instance;
}

SystemAudioMonitor::SystemAudioMonitor(QObject *parent) : QObject(parent), m_machine(systemMachine())
{
    m_renewalTimer.setInterval(kSessionSeconds * 1000);
    connect(&m_renewalTimer, &QTimer::timeout, this, &SystemAudioMonitor::restartRecognitionSession);
    m_cooldownTimer.setInterval(kCooldownTickMs);
    connect(&m_cooldownTimer, &QTimer::timeout, this, &SystemAudioMonitor::checkSilenceCooldown);
    // The cooldown check ticks from construction on, whether or not anything is suppressed; the
    // renewal timer waits until startSteps() starts it.
    m_cooldownTimer.start();
}

SystemAudioMonitor::~SystemAudioMonitor()
{
    // The tap's callback uses m_taskMutex and m_task, and members are destroyed in reverse order,
    // so both would go before m_tap; the tap is therefore stopped here first.
    if (m_tap)
        m_tap->stop();
    replaceTask(nullptr);
}

bool SystemAudioMonitor::listeningWanted() const
{
    Preferences &preferences = m_preferences ? *m_preferences : Preferences::shared();
    return preferences.boolValue(QStringLiteral("listeningForConversations"), true);
}

Date SystemAudioMonitor::now() const
{
    return m_machine.clock ? m_machine.clock() : Date::now();
}

MainQueue &SystemAudioMonitor::queue() const
{
    return m_queue ? *m_queue : MainQueue::shared();
}

void SystemAudioMonitor::setListening(bool listening)
{
    if (m_isListening == listening)
        return;
    m_isListening = listening;
    Q_EMIT isMonitoringChanged();
}

void SystemAudioMonitor::clearRun()
{
    m_firstSpeechAt.reset();
    m_lastSpeechAt.reset();
}

QString SystemAudioMonitor::loadLanguageSettings() const
{
    // A missing context, an empty store and an empty setting all mean "auto"; of several records
    // only the first counts.
    if (!m_modelContext)
        return QStringLiteral("auto");
    const QList<AppSettings *> records = m_modelContext->fetch(FetchDescriptor<AppSettings>());
    if (records.isEmpty() || records.constFirst()->defaultTranscriptionLanguage().isEmpty())
        return QStringLiteral("auto");
    return records.constFirst()->defaultTranscriptionLanguage();
}

void SystemAudioMonitor::startMonitoring()
{
    if (m_isListening || m_isStarting) {
        qCInfo(lcMonitor) << "🔊 [Monitor] Already listening, skipping start";
        return;
    }
    // Refuses a second start that comes in while startSteps() is still at work and m_isListening
    // is not yet true.
    m_isStarting = true;
    const bool started = startSteps();
    m_isStarting = false;
    if (!started) {
        // Whatever the failed start opened is released.
        if (m_tap)
            m_tap->stop();
        m_tap.reset();
        replaceTask(nullptr);
        m_recognizer.reset();
    }
}

bool SystemAudioMonitor::startSteps()
{
    if (!m_machine.systemAudioAllowed || !m_machine.systemAudioAllowed()) {
        qCInfo(lcMonitor) << "🔊 [Monitor] System audio permission not granted — skipping background monitoring";
        return false;
    }
    // An earlier suppression, a shown offer and the old silence mark do not carry over into a new
    // start.
    m_suppressed = false;
    m_offerShown = false;
    clearRun();
    m_lastRecognizedTextAt.reset();

    const QString configured = loadLanguageSettings();
    m_isAutoLanguageMode = configured == QLatin1String("auto");
    m_recognizerLanguage = TranscriptText::resolveLanguage(
        configured, m_machine.preferredLanguages ? m_machine.preferredLanguages() : QStringList());
    qCInfo(lcMonitor).noquote() << "🔊 [Monitor] Using locale " + m_recognizerLanguage
            + " for active listening (auto: " + (m_isAutoLanguageMode ? "true" : "false") + ")";

    // en-US stands in only when the language has no recogniser at all; one that exists but is not
    // available makes the start fail.
    std::shared_ptr<SpeechRecognizer> recognizer = m_machine.recognizers(m_recognizerLanguage);
    if (!recognizer)
        recognizer = m_machine.recognizers(QStringLiteral("en-US"));
    if (!recognizer || !recognizer->isAvailable()) {
        qCInfo(lcMonitor) << "🔊 [Monitor] Speech recognizer not available";
        return false;
    }
    m_recognizer = std::move(recognizer);
    qCInfo(lcMonitor) << "🔊 [Monitor] Recognizer created (onDevice: true)";

    m_tap = m_machine.makeTap();
    // Runs on the capture's thread. The lock covers only the copying of the pointer, and the copy
    // keeps the task alive during append() even if replaceTask() swaps it out at the same moment.
    const std::optional<QString> failure = m_tap->start([this](const SharedAudioChunk &chunk) {
        std::shared_ptr<SpeechRecognitionTask> task;
        {
            std::lock_guard lock(m_taskMutex);
            task = m_task;
        }
        if (task) // none during the gap of a renewal: the audio is dropped
            task->append(chunk);
    });
    if (failure) {
        qCInfo(lcMonitor).noquote() << "🔊 [Monitor] ❌ Failed to start the system audio capture: " + *failure;
        return false;
    }
    qCInfo(lcMonitor) << "🔊 [Monitor] System audio capture started, beginning recognition...";
    startRecognitionSession();
    m_renewalTimer.start(); // restarts a running timer, never a second one
    setListening(true);
    qCInfo(lcMonitor) << "🔊 [Monitor] ✅ System audio monitoring ACTIVE";
    return true;
}

std::unique_ptr<SpeechRecognitionTask> SystemAudioMonitor::newTask()
{
    // The callbacks keep this number, so a result queued before the task was replaced no longer
    // matches m_session when its turn comes.
    const quint64 session = ++m_session;
    QPointer<SystemAudioMonitor> self(this);
    SpeechRecognitionTask::Callbacks callbacks;
    callbacks.result = [self, session](const QString &text, bool) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || !self)
            return;
        // The callback runs on the session's thread, but the detector's state belongs to the main
        // thread, so the text is queued there. By then the monitor may be gone or the session
        // replaced, hence the second check.
        QMetaObject::invokeMethod(
            self,
            [self, session, trimmed] {
                if (self && self->m_session == session)
                    self->handleRecognition(trimmed);
            },
            Qt::QueuedConnection);
    };
    // An error is at most logged, and three codes not even that. No state changes here; while
    // listening goes on, the next renewal brings a new task.
    callbacks.error = [session](const RecognitionError &error) {
        if (error.code == 203 || error.code == 216 || error.code == 1110)
            return;
        qCInfo(lcMonitor).noquote() << "🔊 [Monitor] Recognition error (" + QString::number(error.code)
                + "): " + error.description
                                    << "session" << session;
    };
    return m_recognizer->startTask(std::move(callbacks));
}

void SystemAudioMonitor::replaceTask(std::unique_ptr<SpeechRecognitionTask> task)
{
    std::shared_ptr<SpeechRecognitionTask> old;
    {
        // Only the swap happens under the lock. Ending the old task outside it keeps the audio
        // thread from waiting on the recogniser, though a chunk already in the tap's callback may
        // still reach the old task.
        std::lock_guard lock(m_taskMutex);
        old = std::move(m_task);
        m_task = std::move(task);
    }
    if (old) {
        old->endAudio();
        old->cancel();
    }
}

void SystemAudioMonitor::startRecognitionSession()
{
    if (!m_recognizer || !m_recognizer->isAvailable()) {
        qCInfo(lcMonitor) << "🔊 [Monitor] Cannot start session — recognizer unavailable";
        return;
    }
    replaceTask(newTask());
    qCInfo(lcMonitor).noquote() << "🔊 [Monitor] ✅ Recognition session started (locale: " + m_recognizerLanguage + ")";
}

// m_firstSpeechAt survives a renewal, so the time of a run counts on across sessions, while the
// words are counted anew from the next session's text.
void SystemAudioMonitor::restartRecognitionSession()
{
    if (!m_isListening)
        return;
    ++m_session; // late results of the ended session are dropped
    replaceTask(nullptr);
    // The timer keeps its 55 s beat through the 500 ms gap, so a renewed session lasts about 54.5
    // s. Listening may stop during the gap, so it is checked again.
    queue().schedule(kSessionGapMs, this, [this] {
        if (m_isListening)
            startRecognitionSession();
    });
}

void SystemAudioMonitor::handleRecognition(const QString &text)
{
    if (!m_isListening || m_paused)
        return;
    const Date at = now();
    // Stamped before the tests below, so speech during a recording or a suppression also restarts
    // the silence.
    m_lastRecognizedTextAt = at;
    if (m_isAutoLanguageMode)
        detectLanguage(text);
    if (m_recordingRuns && m_recordingRuns()) {
        // Speech during a recording does not count towards a run; afterwards the five seconds
        // begin with the next text.
        m_firstSpeechAt.reset();
        return;
    }
    if (m_offerShown || m_suppressed)
        return;
    if (!m_firstSpeechAt) {
        m_firstSpeechAt = at;
        qCInfo(lcMonitor) << "🔊 [Monitor] First speech detected, starting 5s timer...";
    }
    m_lastSpeechAt = at;
    const double elapsed = at.timeIntervalSince(*m_firstSpeechAt);
    const int words = TranscriptText::wordRunCount(text);
    // The text is the whole session so far, so its words are counted afresh each time. With the
    // first text at 100 s, 12 words at 104 s are too early; at 105 s they bring the offer, while 7
    // words would not.
    if (elapsed >= kRequiredSpeechSeconds && words >= kRequiredWordCount) {
        qCInfo(lcMonitor).noquote() << "🔊 [Monitor] ✅ Sustained speech confirmed (" + QString::number(words)
                + " words)! Showing notification...";
        qCInfo(lcMonitor).noquote() << "🔊 [Monitor] Sample: " + QString::number(words) + " words";
        qCInfo(lcMonitorText).noquote() << "🔊 [Monitor] Sample text: \"" + text.left(100) + "\"";
        // Holds back further offers from the same run, which would otherwise come with every new
        // result.
        m_offerShown = true;
        Q_EMIT meetingDetected();
    }
}

void SystemAudioMonitor::detectLanguage(const QString &text)
{
    if (!m_isAutoLanguageMode || m_isSwitchingLanguage || !m_isListening || !m_machine.identifier)
        return;
    const Date at = now();
    // Both marks start far in the past, so the first check goes through. The intervals must be
    // exceeded: a check exactly 1.2 s after the last one is still refused.
    if (!(at.timeIntervalSince(m_lastLanguageCheck) > kLanguageCheckInterval)
        || !(at.timeIntervalSince(m_lastLanguageSwitch) > kLanguageSwitchCooldown))
        return;
    // Stamped before the sample is judged, so a text that is too short uses up the interval too.
    m_lastLanguageCheck = at;
    const QString sample = TranscriptText::suffixCharacters(text, 280);
    if (TranscriptText::wordRunCount(sample) < 4 || TranscriptText::characterCount(sample) < 15)
        return;
    const LanguageIdentification found = m_machine.identifier->identify(sample, 3);
    if (!found.dominant)
        return;
    const double probability = found.probabilityOf(*found.dominant);
    // A probability of exactly 0.8 is enough to go on; 0.79 leaves the recogniser as it is.
    if (probability < 0.8)
        return;
    const std::optional<QString> code = SpeechLanguages::localeCode(*found.dominant);
    if (!code || SpeechLanguages::sameLanguage(*code, m_recognizerLanguage))
        return;
    qCInfo(lcMonitor).noquote() << "🔊 [Monitor] 🌐 Detected " + *found.dominant + " (conf "
            + QString::number(probability, 'f', 2) + ") → switching " + m_recognizerLanguage + " → " + *code;
    switchRecognizer(*code);
}

void SystemAudioMonitor::switchRecognizer(const QString &code)
{
    if (!m_isListening || m_isSwitchingLanguage)
        return;
    m_isSwitchingLanguage = true;
    // Stamped before a new recogniser is found, so a failed switch also waits out the 8 s before
    // the next try. The old recogniser and its task stay in use in that case.
    m_lastLanguageSwitch = now();
    std::shared_ptr<SpeechRecognizer> recognizer = m_machine.recognizers(code);
    if (!recognizer)
        recognizer = m_machine.recognizers(QStringLiteral("en-US"));
    if (!recognizer || !recognizer->isAvailable()) {
        m_isSwitchingLanguage = false;
        return;
    }
    m_recognizer = std::move(recognizer);
    m_recognizerLanguage = code;
    // The run starts over, so the five seconds begin with the new recogniser's first text. Unlike
    // a renewal, the swap leaves no gap: the new task is made before the old one is taken away.
    clearRun();
    replaceTask(newTask());
    qCInfo(lcMonitor).noquote() << "🔊 [Monitor] 🌐 Seamlessly switched recognizer to " + code;
    m_isSwitchingLanguage = false;
}

void SystemAudioMonitor::stopMonitoring()
{
    // The tap is tested too, so one that is open while m_isListening is still false gets closed as
    // well.
    if (!m_isListening && !m_tap)
        return;
    m_offerShown = false;
    clearRun();
    m_renewalTimer.stop();
    ++m_session;
    if (m_tap)
        m_tap->stop(); // the stream closes and its converter goes with it
    m_tap.reset();
    replaceTask(nullptr);
    m_recognizer.reset();
    setListening(false);
    qCInfo(lcMonitor) << "🔊 [Monitor] System audio monitoring fully stopped";
}

void SystemAudioMonitor::pauseForTranscription()
{
    if (m_paused)
        return;
    m_paused = true;
    stopMonitoring();
    // Must follow stopMonitoring(), which clears the flag; resumeAfterTranscription() lifts it
    // again.
    m_offerShown = true;
    qCInfo(lcMonitor) << "🔊 [Monitor] Recognition paused — active transcription in progress (tap released)";
}

void SystemAudioMonitor::resumeAfterTranscription()
{
    // A suppression made before the recording ends here too, without waiting for its silence.
    m_paused = false;
    m_offerShown = false;
    m_suppressed = false;
    clearRun();
    queue().schedule(0, this, [this] {
        if (m_paused)
            return;
        if (!listeningWanted()) {
            qCInfo(lcMonitor) << "🔊 [Monitor] Listening for conversations is off; not resuming";
            return;
        }
        startMonitoring();
        qCInfo(lcMonitor) << "🔊 [Monitor] ✅ Listening resumed after transcription ended";
    });
}

void SystemAudioMonitor::suppressUntilSilence()
{
    m_suppressed = true;
    m_offerShown = false;
    clearRun();
    // The silence counts from this moment. Without a mark, the next check would lift the
    // suppression at once.
    m_lastRecognizedTextAt = now();
    qCInfo(lcMonitor) << "🔊 [Monitor] Notifications suppressed until 10min silence from system audio (cooldown "
                         "started)";
}

void SystemAudioMonitor::noteSpeechHeard()
{
    m_lastRecognizedTextAt = now();
}

void SystemAudioMonitor::checkSilenceCooldown()
{
    if (!m_suppressed)
        return;
    // The check comes once a minute, so the suppression can end up to a minute late: with the last
    // speech at 0 s and ticks at 570 s and 630 s, it is lifted at 630 s.
    if (m_lastRecognizedTextAt && now().timeIntervalSince(*m_lastRecognizedTextAt) < kSilenceCooldownSeconds)
        return;
    qCInfo(lcMonitor) << (m_lastRecognizedTextAt ? "🔊 [Monitor] ✅ 10min silence passed — notifications re-enabled"
                                                 : "🔊 [Monitor] ✅ No last text recorded — notifications re-enabled");
    m_suppressed = false;
    m_offerShown = false;
    clearRun();
}

void SystemAudioMonitor::userAcceptedMeeting()
{
    qCInfo(lcMonitor) << "🔊 [Monitor] User accepted — opening app and creating new note";
    // The pause comes first, so the detector has let go of its tap before the note and its
    // recording are requested.
    pauseForTranscription();
    Q_EMIT mainWindowRequested();
    queue().schedule(kCreateNoteDelayMs, this,
                     [] { NotificationBus::shared().post(NotificationName::CreateNoteAndStartTranscription); });
}
