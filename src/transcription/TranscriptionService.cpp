#include "TranscriptionService.h"

#include "AudioRecordingPermission.h"
#include "SpeechModelCheck.h"
#include "SpeechModels.h"
#include "SpeechRecognizer.h"
#include "SystemAudioMonitor.h"
#include "SystemAudioPermission.h"
#include "TranscriptMarkdown.h"
#include "TranscriptText.h"
#include "TranscriptionBackend.h"
#include "TranscriptionCapture.h"
#include "TranscriptionLanguages.h"
#include "editor/MainQueue.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/FutureResult.h"
#include "platform/Preferences.h"
#include "platform/locale/LanguageName.h"
#include "platform/locale/PreferredLanguages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

Q_LOGGING_CATEGORY(lcEngine, "quillet.transcription")
Q_DECLARE_LOGGING_CATEGORY(lcAutoLanguage)

TranscriptionService &TranscriptionService::shared()
{
    static TranscriptionService instance(Preferences::shared(), SystemAudioMonitor::shared());
    return instance;
}

TranscriptionService::TranscriptionService(Preferences &preferences, SystemAudioMonitor &monitor,
                                           std::unique_ptr<TranscriptionBackend> backend, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_monitor(monitor),
      m_backend(backend ? std::move(backend) : std::make_unique<SystemTranscriptionBackend>()), m_clock(&Date::now),
      m_preferredLanguages(&PreferredLanguages::list)
{
    m_turnSilenceTimer.setInterval(TurnSilenceCheckMs);
    connect(&m_turnSilenceTimer, &QTimer::timeout, this, &TranscriptionService::checkTurnSilence);
    m_monitor.setRecordingCheck(
        [engine = QPointer<TranscriptionService>(this)] { return engine && engine->m_isRecording; });
    connect(&m_follower, &LanguageFollower::isDetectingLanguageChanged, this,
            &TranscriptionService::isDetectingLanguageChanged);
    qCInfo(lcEngine) << "TranscriptionService initialized (language will be set when recording starts)";
}

TranscriptionService::~TranscriptionService()
{
    m_previousCapture.reset();
    m_capture.reset();
}

Note *TranscriptionService::recordingNote() const
{
    return m_recordingNote;
}

Transcription *TranscriptionService::currentTranscription() const
{
    return m_currentTranscription;
}

LiveTranscript::Labels TranscriptionService::speakerLabels()
{
    return {qtTrId("speaker.you"), qtTrId("speaker.other")};
}

void TranscriptionService::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void TranscriptionService::setStarting(bool starting)
{
    if (m_isStarting == starting)
        return;
    m_isStarting = starting;
    Q_EMIT isStartingChanged();
}

std::optional<RecognitionError> TranscriptionService::startRecording(const QString &language,
                                                                     TranscriptionSource source, Note *note)
{
    // A second start while one runs or is under way (an alert may be up) is refused.
    if (m_isRecording || m_isStarting)
        return std::nullopt;
    setStarting(true);
    const std::optional<RecognitionError> failure = startSteps(language, source, note);
    if (failure) { // a notice says something only of a recording that runs
        m_notice.reset();
        m_noticeTitle.clear();
    }
    setStarting(false);
    return failure;
}

std::optional<RecognitionError> TranscriptionService::startSteps(const QString &language, TranscriptionSource source,
                                                                 Note *note)
{
    const bool autoMode = language == QLatin1String("auto");
    const QString wanted = TranscriptText::resolveLanguage(language, m_preferredLanguages());
    const QString resolved = startLanguage(language);
    setCurrentLanguage(resolved);
    m_detectedLanguageCode.clear();
    m_isSwitchingLanguage = false;
    m_currentSource = source;
    m_notice.reset();
    m_noticeTitle.clear();
    m_follower.begin(autoMode, now());
    qCInfo(lcEngine).noquote() << "START RECORDING: language" << language << "→ resolved:" << resolved
                               << (autoMode ? "(AUTO)" : "") << "source:" << rawValue(source);
    if (std::optional<RecognitionError> refused = requestPermissions())
        return refused;
    if (!SpeechLanguages::sameLanguage(resolved, wanted))
        tellAutoLanguage(wanted, resolved);
    std::shared_ptr<SpeechRecognizer> recognizer = m_backend->recognizer(resolved);
    if (!recognizer || !recognizer->isAvailable())
        return recognizerMissing(resolved);

    auto *transcription = new Transcription(m_currentSource, resolved, std::nullopt, std::nullopt);
    transcription->setStartedAt(now());
    transcription->setParent(this); // until a save puts it into a store
    replaceTranscription(transcription);
    m_stoppedAt.reset(); // the record's length counts from here again
    m_switchedFrom.reset();
    if (m_recordingNote != note) {
        m_recordingNote = note;
        Q_EMIT recordingNoteChanged();
    }
    setError(std::nullopt);
    m_transcript.reset(now());
    publishTranscript();

    if (const std::optional<RecognitionError> failure = startCapture(std::move(recognizer))) {
        dropCapture(); // releases whatever the failed start opened
        return failure;
    }
    m_isRecording = true;
    Q_EMIT isRecordingChanged();
    m_turnSilenceTimer.start();
    return std::nullopt;
}

void TranscriptionService::replaceTranscription(Transcription *transcription)
{
    Transcription *old = m_currentTranscription;
    m_currentTranscription = transcription;
    if (old && old->parent() == this)
        delete old; // never saved
    Q_EMIT currentTranscriptionChanged();
}

QString TranscriptionService::microphoneRefusedText()
{
    return qtTrId("transcription.error.microphoneRefused");
}

QString TranscriptionService::speechRefusedText()
{
    return qtTrId("transcription.error.speechRefused");
}

QString TranscriptionService::systemAudioRefusedText()
{
    return qtTrId("transcription.error.systemAudioRefused");
}

QString TranscriptionService::noSoundOutputText()
{
    return qtTrId("transcription.error.noSoundOutput");
}

QString TranscriptionService::noSoundOutputLeftOutText()
{
    return qtTrId("transcription.notice.noSoundOutputLeftOut");
}

QString TranscriptionService::microphoneProblemText(MicrophoneProblem problem)
{
    switch (problem) {
    case MicrophoneProblem::NoSoundServer: return qtTrId("transcription.error.noSoundServer");
    case MicrophoneProblem::NoMicrophone: return qtTrId("transcription.error.noMicrophone");
    case MicrophoneProblem::AccessRefused: return microphoneRefusedText();
    case MicrophoneProblem::DoesNotOpen: return qtTrId("transcription.error.microphoneDoesNotOpen");
    }
    return microphoneRefusedText();
}

QString TranscriptionService::noSpeechModelText(const QString &locale)
{
    const QString folder = SpeechModels::userModelsFolder() + u'/'
        + (SpeechModels::isLocaleCode(locale) ? locale : QStringLiteral("<locale>")) + u'/';
    return qtTrId("transcription.error.noSpeechModel")
        .arg(LanguageName::inInterfaceLanguage(locale), QDir::toNativeSeparators(folder));
}

QString TranscriptionService::speechModelDoesNotLoadText(const QString &locale)
{
    const std::optional<SpeechModels::Files> files = SpeechModels::filesFor(locale);
    const QString folder = QDir::toNativeSeparators(files ? QFileInfo(files->languageModel).absolutePath() + u'/'
                                                          : SpeechModels::userModelsFolder() + u'/' + locale + u'/');
    const QString language = LanguageName::inInterfaceLanguage(locale);
    if (const std::optional<QString> problem = files ? SpeechModelCheck::shared().knownProblem(*files) : std::nullopt)
        return qtTrId("transcription.error.speechModelFault").arg(language, folder, *problem);
    return qtTrId("transcription.error.speechModelDoesNotLoad").arg(language, folder);
}

QString TranscriptionService::autoLanguageWithoutModelText(const QString &wanted, const QString &chosen)
{
    return qtTrId("transcription.notice.autoLanguage")
        .arg(LanguageName::inInterfaceLanguage(wanted), LanguageName::inInterfaceLanguage(chosen));
}

QString TranscriptionService::microphoneLeftOutText()
{
    return qtTrId("transcription.notice.microphoneLeftOut");
}

QString TranscriptionService::systemAudioLeftOutText()
{
    return qtTrId("transcription.notice.systemAudioLeftOut");
}

QString TranscriptionService::leftOutTitle(TranscriptionSource recorded)
{
    return recorded == TranscriptionSource::Microphone ? qtTrId("transcription.notice.systemAudioLeftOut.title")
                                                       : qtTrId("transcription.notice.microphoneLeftOut.title");
}

// A locale without a model says which language lacks one and where it goes;
// a model that is there but does not load keeps the general words.
RecognitionError TranscriptionService::recognizerMissing(const QString &locale)
{
    RecognitionError error = RecognitionError::from(TranscriptionError::RecognizerNotAvailable);
    if (!m_backend->hasSpeechModel(locale))
        error.description = noSpeechModelText(locale);
    else if (speechModelProblemKnown(locale))
        error.description = speechModelDoesNotLoadText(locale);
    qCInfo(lcEngine).noquote() << "No usable speech recogniser for" << locale;
    return error;
}

// The refusal names its cause, both in the engine's error and in what the
// caller shows. Without a microphone, a recording of both sides goes on with
// the computer's side: nothing was refused, there is no input to record.
std::optional<RecognitionError> TranscriptionService::requestPermissions()
{
    std::optional<QString> refusal;
    if (!m_backend->speechRecognitionAuthorized()) {
        refusal = speechRefusedText();
    } else if (const std::optional<MicrophoneProblem> problem = m_backend->microphoneProblem()) {
        if (*problem == MicrophoneProblem::NoMicrophone && m_currentSource == TranscriptionSource::Both)
            leaveOutMicrophone();
        else
            refusal = microphoneProblemText(*problem);
    }
    if (!refusal)
        return std::nullopt;
    qCInfo(lcEngine).noquote() << "The recording cannot start:" << *refusal;
    setError(refusal);
    RecognitionError error = RecognitionError::from(TranscriptionError::PermissionDenied);
    error.description = *refusal;
    return error;
}

void TranscriptionService::leaveOutMicrophone()
{
    qCInfo(lcEngine) << "No microphone (no input, or only an output's monitor): the computer's sound alone is recorded";
    m_currentSource = TranscriptionSource::SystemAudio;
    m_notice = microphoneLeftOutText();
    m_noticeTitle = leftOutTitle(m_currentSource);
}

QString TranscriptionService::startLanguage(const QString &language)
{
    if (language == QLatin1String("auto"))
        return autoLanguage();
    return TranscriptText::resolveLanguage(language, m_preferredLanguages());
}

// Automatic detection follows the speech among the installed models: it
// starts in the interface's language (the first preferred language of the
// list) when that has a usable model, else in the first preferred language
// that has one, else in the first language of the list that has one.
QString TranscriptionService::autoLanguage()
{
    const QStringList preferred = m_preferredLanguages();
    const QString wanted = TranscriptText::resolveLanguage(QStringLiteral("auto"), preferred);
    if (hasUsableModel(wanted))
        return wanted;
    const QStringList &codes = TranscriptionLanguages::codes();
    for (const QString &language : preferred) {
        for (const QString &code : codes) {
            if (SpeechLanguages::sameLanguage(code, language) && hasUsableModel(code))
                return code;
        }
    }
    for (const QString &code : codes) {
        if (hasUsableModel(code))
            return code;
    }
    return wanted;
}

// Installed, and not found to be damaged.
bool TranscriptionService::hasUsableModel(const QString &locale)
{
    return m_backend->hasSpeechModel(locale) && !speechModelProblemKnown(locale);
}

// Added to what the microphone's absence says, when both apply.
void TranscriptionService::tellAutoLanguage(const QString &wanted, const QString &chosen)
{
    qCInfo(lcEngine).noquote() << "No usable speech model for " + wanted + ": automatic detection records in " + chosen;
    const QString told = autoLanguageWithoutModelText(wanted, chosen);
    m_notice = m_notice ? *m_notice + u' ' + told : told;
    if (m_noticeTitle.isEmpty())
        m_noticeTitle =
            qtTrId("transcription.notice.autoLanguage.title").arg(LanguageName::inInterfaceLanguage(chosen));
}

// The computer's sound does not open (no output to take the sound of, or the
// server keeps it shut): a recording of both sides goes on with the
// microphone, as one without a microphone goes on with the computer's sound.
void TranscriptionService::leaveOutSystemAudio()
{
    qCInfo(lcEngine) << "System audio permission not granted — mic-only mode: the microphone alone is recorded";
    m_currentSource = TranscriptionSource::Microphone;
    if (m_currentTranscription)
        m_currentTranscription->setSourceRawValue(rawValue(m_currentSource));
    const bool noOutput = SystemAudioPermission::lastProblem() == SystemAudioPermission::Problem::NoOutput;
    m_notice = noOutput ? noSoundOutputLeftOutText() : systemAudioLeftOutText();
    m_noticeTitle = leftOutTitle(m_currentSource);
}

bool TranscriptionService::systemAudioGranted()
{
    return SystemAudioPermission::request(m_backend->systemAudioPermission());
}

std::optional<RecognitionError> TranscriptionService::startCapture(std::shared_ptr<SpeechRecognizer> recognizer)
{
    if (m_currentSource != TranscriptionSource::Microphone && !systemAudioGranted()) {
        const bool noOutput = SystemAudioPermission::lastProblem() == SystemAudioPermission::Problem::NoOutput;
        const QString shut = noOutput ? noSoundOutputText() : systemAudioRefusedText();
        setError(shut);
        if (m_currentSource == TranscriptionSource::SystemAudio) {
            RecognitionError refused = RecognitionError::from(TranscriptionError::PermissionDenied);
            if (m_notice) // neither side can be recorded: both causes are told
                refused.description = microphoneProblemText(MicrophoneProblem::NoMicrophone) + u' ' + shut;
            else if (noOutput)
                refused.description = shut;
            return refused;
        }
        if (m_isRecording) // a restart in another language: the recording keeps its sides
            qCInfo(lcEngine) << "System audio permission not granted — mic-only mode may apply";
        else
            leaveOutSystemAudio();
    }
    std::unique_ptr<TranscriptionCapture> capture = m_backend->makeCapture(m_currentSource, std::move(recognizer));
    if (!capture)
        return RecognitionError::from(TranscriptionError::AudioEngineError);
    const quint64 serial = ++m_captureSerial;
    connectCapture(capture.get(), serial);
    m_capture = std::move(capture);
    m_currentCaptureSerial = serial;
    if (std::optional<RecognitionError> failure = m_capture->start())
        return failure;
    qCInfo(lcEngine) << "Capture started:" << rawValue(m_currentSource);
    return std::nullopt;
}

void TranscriptionService::connectCapture(TranscriptionCapture *capture, quint64 serial)
{
    connect(
        capture, &TranscriptionCapture::textRecognized, this,
        [this, serial](int side, const QString &text) {
            reportArrived(serial, {true, side, text});
        },
        Qt::QueuedConnection);
    connect(
        capture, &TranscriptionCapture::activeSourceChanged, this,
        [this, serial](const QString &source) {
            reportArrived(serial, {false, 0, source});
        },
        Qt::QueuedConnection);
    // The meters follow the running capture only; a finishing one hears nothing any more.
    connect(
        capture, &TranscriptionCapture::levelChanged, this,
        [this, serial](int side, float level) {
            if (serial == m_currentCaptureSerial && !m_isFinishing)
                levelArrived(side, level);
        },
        Qt::QueuedConnection);
    connect(
        capture, &TranscriptionCapture::failed, this,
        [this, serial](const RecognitionError &error) {
            if (serial == m_currentCaptureSerial && m_switchedFrom && m_isRecording && !m_isFinishing
                && error.code == int(TranscriptionError::RecognizerNotAvailable))
                switchedModelDidNotLoad();
            else if (serial == m_currentCaptureSerial || serial == m_previousCaptureSerial)
                captureFailed(error);
        },
        Qt::QueuedConnection);
    connect(
        capture, &TranscriptionCapture::finished, this, [this, serial] { captureFinished(serial); },
        Qt::QueuedConnection);
}

// The capture that finishes after a change of language speaks first; the
// running one's reports wait until its words are banked.
void TranscriptionService::reportArrived(quint64 serial, const CaptureReport &report)
{
    if (serial == m_currentCaptureSerial && report.isText)
        m_switchedFrom.reset(); // its model loads
    if (m_previousCapture && serial == m_previousCaptureSerial)
        applyReport(report);
    else if (m_capture && serial == m_currentCaptureSerial && m_previousCapture)
        m_heldReports.append(report);
    else if (m_capture && serial == m_currentCaptureSerial)
        applyReport(report);
}

void TranscriptionService::applyReport(const CaptureReport &report)
{
    if (report.isText)
        textArrived(report.side, report.text);
    else
        activeSourceArrived(report.text);
}

void TranscriptionService::captureFinished(quint64 serial)
{
    if (m_previousCapture && serial == m_previousCaptureSerial) {
        bankPreviousCapture();
        endSwitchIfDone();
        completeStopIfReady();
    } else if (m_capture && serial == m_currentCaptureSerial && m_isFinishing) {
        m_captureFinished = true;
        completeStopIfReady();
    }
}

void TranscriptionService::dropCapture()
{
    if (m_capture) {
        m_capture->stop();
        m_capture.reset();
    }
    m_currentCaptureSerial = 0;
}

void TranscriptionService::textArrived(int side, const QString &text)
{
    const LiveTranscript::Labels labels = speakerLabels();
    if (m_currentSource == TranscriptionSource::Both) {
        if (side == TranscriptionCapture::Microphone)
            m_transcript.setMicrophoneText(text);
        else
            m_transcript.setSystemAudioText(text);
        m_transcript.handleUpdate(labels, now());
    } else {
        m_transcript.applyIndependent(TranscriptionCapture::Side(side), text, labels);
    }
    publishTranscript();
    m_follower.textUpdated();
}

void TranscriptionService::activeSourceArrived(const QString &source)
{
    m_transcript.setActiveSource(source);
    m_transcript.handleUpdate(speakerLabels(), now());
    publishTranscript();
    m_follower.textUpdated();
}

void TranscriptionService::levelArrived(int side, float level)
{
    float &stored = side == TranscriptionCapture::Microphone ? m_audioLevel : m_systemAudioLevel;
    if (stored == level)
        return;
    stored = level;
    if (side == TranscriptionCapture::Microphone)
        Q_EMIT audioLevelChanged();
    else
        Q_EMIT systemAudioLevelChanged();
}

// A model found not to load says which folder and what is wrong with it.
void TranscriptionService::captureFailed(const RecognitionError &error)
{
    qCInfo(lcEngine).noquote() << "Capture error:" << error.description << "(code:" << error.code << ")";
    if (error.code == int(TranscriptionError::RecognizerNotAvailable) && speechModelProblemKnown(m_currentLanguage))
        setError(speechModelDoesNotLoadText(m_currentLanguage));
    else
        setError(error.description);
}

// Known from a trial, or from the files themselves (looked at once as they are).
bool TranscriptionService::speechModelProblemKnown(const QString &locale)
{
    const std::optional<SpeechModels::Files> files = SpeechModels::filesFor(locale);
    return files
        && (SpeechModelCheck::shared().problemInFiles(*files) || SpeechModelCheck::shared().knownProblem(*files));
}

// The model of a picked language loads on its capture's own thread; when it
// does not, the recording goes back to the language before and says why.
void TranscriptionService::switchedModelDidNotLoad()
{
    const QString failed = m_currentLanguage;
    const QString previous = *std::exchange(m_switchedFrom, std::nullopt);
    qCInfo(lcAutoLanguage).noquote() << "🌐 [Settings] The speech model for " + failed + " did not load; back to "
            + previous + ".";
    dropCapture(); // it recognised nothing: its model never loaded
    RecognitionError failure = RecognitionError::from(TranscriptionError::RecognizerNotAvailable);
    failure.description = speechModelDoesNotLoadText(failed);
    if (goBackAfterSwitch(previous, failure))
        Q_EMIT languageNotChanged(failure.description);
}

void TranscriptionService::publishTranscript()
{
    Q_EMIT liveTextChanged();
    Q_EMIT liveTurnsChanged();
}

void TranscriptionService::checkTurnSilence()
{
    if (!m_isRecording || m_currentSource != TranscriptionSource::Both)
        return;
    if (m_transcript.checkTurnSilence(speakerLabels(), now()))
        publishTranscript();
}

void TranscriptionService::setRecording(Note *note, Transcription *transcription)
{
    m_currentSource = TranscriptionSource::Microphone;
    m_transcript.reset(now());
    m_currentTranscription = transcription;
    m_recordingNote = note;
    m_isRecording = true;
    Q_EMIT currentTranscriptionChanged();
    Q_EMIT recordingNoteChanged();
    Q_EMIT isRecordingChanged();
}

void TranscriptionService::setLiveText(const QString &text)
{
    textArrived(TranscriptionCapture::Microphone, text);
}

void TranscriptionService::setAudioLevel(float level)
{
    levelArrived(TranscriptionCapture::Microphone, level);
}

void TranscriptionService::stopRecording()
{
    if (!m_isRecording || m_isFinishing)
        return;
    ++m_stopSerial;
    m_stoppedAt = now();
    m_captureFinished = !m_capture || m_capture->finish();
    if (m_captureFinished && !m_previousCapture) {
        completeStop();
        return;
    }
    qCInfo(lcEngine) << "Stopping: the recogniser goes through the sound captured before the stop";
    m_isFinishing = true;
    clearLevels();
    Q_EMIT isFinishingChanged();
    finishWithin(FinishLimitMs);
}

void TranscriptionService::finishWithin(int ms)
{
    if (!m_isFinishing)
        return;
    queue().schedule(ms, this, [this, stop = m_stopSerial] {
        if (m_isFinishing && m_stopSerial == stop)
            finishNow();
    });
}

void TranscriptionService::finishNow()
{
    if (!m_isFinishing)
        return;
    qCInfo(lcEngine) << "The stop keeps what has been recognised so far";
    completeStop();
}

void TranscriptionService::completeStopIfReady()
{
    if (m_isFinishing && m_captureFinished && !m_previousCapture)
        completeStop();
}

void TranscriptionService::clearLevels()
{
    m_audioLevel = 0.0f;
    m_systemAudioLevel = 0.0f;
    Q_EMIT audioLevelChanged();
    Q_EMIT systemAudioLevelChanged();
}

// The end of a stop: every capture is gone, the transcript is written and the recording is over.
void TranscriptionService::completeStop()
{
    bankPreviousCapture(); // a capture cut short keeps what it recognised
    dropCapture();
    m_restartPending = false;
    m_isSwitchingLanguage = false;
    const LiveTranscript::Labels labels = speakerLabels();
    // One side alone keeps its text as one segment already.
    if (m_currentSource == TranscriptionSource::Both)
        m_transcript.freezeBothSides(labels, now());
    if (Transcription *transcription = m_currentTranscription) {
        // A recording that recognised no word has no transcript: the live
        // text then only holds the waiting line.
        const QString markdown = TranscriptMarkdown::build(m_transcript.segments(), labels.you);
        const bool heard = m_transcript.heardWords();
        transcription->setContent(!heard ? QString() : markdown.isEmpty() ? m_transcript.liveText() : markdown);
        // The recording lasted until Stop ended the sound, not until its last words were recognised.
        transcription->markCompleted(m_stoppedAt.value_or(now()));
        transcription->storeSegments(m_transcript.segments()); // a failed encoding keeps the old value
        if (heard)
            qCInfo(lcEngine) << "Transcript ready:" << transcription->content().size() << "characters,"
                             << m_transcript.segments().size() << "segments";
        else
            qCInfo(lcEngine) << "The recording heard nothing: it has no transcript";
    }
    m_isRecording = false;
    const bool wasFinishing = std::exchange(m_isFinishing, false);
    m_turnSilenceTimer.stop();
    clearLevels();
    Q_EMIT isRecordingChanged();
    if (wasFinishing)
        Q_EMIT isFinishingChanged();
    publishTranscript();
    if (m_preferences.boolValue(QStringLiteral("listeningForConversations"), true))
        m_monitor.resumeAfterTranscription();
    Q_EMIT recordingFinished();
    if (std::exchange(m_endedByItself, false))
        Q_EMIT recordingEndedByItself();
}

void TranscriptionService::setPreferredLanguages(std::function<QStringList()> languages)
{
    m_preferredLanguages = languages;
    m_follower.setPreferredLanguages(std::move(languages));
}

void TranscriptionService::setMainQueue(MainQueue *queue)
{
    m_queue = queue;
    m_follower.setMainQueue(queue);
}

MainQueue &TranscriptionService::queue() const
{
    return m_queue ? *m_queue : MainQueue::shared();
}

int TranscriptionService::totalWordCount() const
{
    return TranscriptText::wordCount(m_transcript.wholeText());
}

void TranscriptionService::setCurrentLanguage(const QString &code)
{
    if (m_currentLanguage == code)
        return;
    m_currentLanguage = code;
    Q_EMIT currentLanguageChanged();
}

std::shared_ptr<SpeechRecognizer> TranscriptionService::usableRecognizer(const QString &code)
{
    std::shared_ptr<SpeechRecognizer> recognizer = m_backend->recognizer(code);
    if (!recognizer || !recognizer->isAvailable())
        return nullptr;
    return recognizer;
}

std::optional<QString> TranscriptionService::changeLanguage(const QString &language)
{
    if (!m_isRecording || m_isFinishing)
        return std::nullopt;
    const bool isAuto = language == QLatin1String("auto");
    const bool wasAuto = m_follower.isAutoLanguageMode();
    const QString resolved = isAuto ? autoLanguage() : language;
    const bool same = SpeechLanguages::sameLanguage(resolved, m_currentLanguage);
    const bool restarts = !(same && (isAuto || !wasAuto));
    if (restarts && !m_backend->hasSpeechModel(resolved)) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Settings] No speech model for " + resolved + "; staying in "
                + m_currentLanguage + ".";
        return noSpeechModelText(resolved);
    }
    // The model is loaded before anything stops: one that is there and does not load leaves the recording as it was.
    std::shared_ptr<SpeechRecognizer> recognizer = restarts ? usableRecognizer(resolved) : nullptr;
    if (restarts && !recognizer) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Settings] The speech model for " + resolved
                + " does not load; staying in " + m_currentLanguage + ".";
        return speechModelDoesNotLoadText(resolved);
    }
    if (restarts && !recognizer->isPrepared()) {
        prepareThenChange(language, resolved, std::move(recognizer));
        return std::nullopt;
    }
    m_follower.setAutoMode(isAuto);
    if (same && !wasAuto && !isAuto) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Settings] Language unchanged (" + resolved + "), skipping switch.";
        return std::nullopt;
    }
    m_follower.resetProbing();
    if (isAuto && same) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Settings] Switched to Auto mode (already in " + m_currentLanguage
                + ").";
        m_follower.resetProductivityWindow(now(), totalWordCount());
        return std::nullopt;
    }
    qCInfo(lcAutoLanguage).noquote() << "🌐 [Settings] User changed language to " + language + " → resolved: " + resolved
            + ". Switching mid-recording.";
    switchToRecognizer(resolved, std::move(recognizer));
    return std::nullopt;
}

// A model not yet known to load is tried first, off the main thread, while
// the recording goes on in its language: a capture on a model that does not
// load would hear nothing until it is found out. The pick is taken once the
// model loads, unless another pick or a stop came meanwhile.
void TranscriptionService::prepareThenChange(const QString &language, const QString &resolved,
                                             std::shared_ptr<SpeechRecognizer> recognizer)
{
    const quint64 pick = ++m_languagePickSerial;
    qCInfo(lcAutoLanguage).noquote() << "🌐 [Settings] Trying the speech model for " + resolved + " while recording in "
            + m_currentLanguage + ".";
    QFuture<bool> loads = QtConcurrent::run([recognizer] { return recognizer->prepare(); });
    FutureResult::onResult(loads, this, [this, language, resolved, pick, stop = m_stopSerial](bool loaded) {
        if (pick != m_languagePickSerial || stop != m_stopSerial || !m_isRecording || m_isFinishing)
            return;
        if (!loaded) {
            qCInfo(lcAutoLanguage).noquote() << "🌐 [Settings] The speech model for " + resolved
                    + " does not load; staying in " + m_currentLanguage + ".";
            Q_EMIT languageNotChanged(speechModelDoesNotLoadText(resolved));
            return;
        }
        if (const std::optional<QString> refusal = changeLanguage(language))
            Q_EMIT languageNotChanged(*refusal);
    });
}

void TranscriptionService::switchRecognizerLanguage(const QString &code)
{
    if (!m_isRecording || m_isSwitchingLanguage || m_isFinishing)
        return;
    std::shared_ptr<SpeechRecognizer> recognizer = usableRecognizer(code);
    if (!recognizer) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] ⚠️ No speech model for " + code + "; staying in "
                + m_currentLanguage + ".";
        return;
    }
    if (!recognizer->isPrepared()) { // the detection asks again once its model is known
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] Trying the speech model for " + code + "; staying in "
                + m_currentLanguage + " meanwhile.";
        (void)QtConcurrent::run([recognizer] { recognizer->prepare(); });
        return;
    }
    switchToRecognizer(code, std::move(recognizer));
}

void TranscriptionService::switchToRecognizer(const QString &code, std::shared_ptr<SpeechRecognizer> recognizer)
{
    if (!m_isRecording || m_isSwitchingLanguage || m_isFinishing)
        return;
    m_isSwitchingLanguage = true;
    const QString previous = m_currentLanguage;
    retireCapture();
    setCurrentLanguage(code);
    m_detectedLanguageCode = code;
    if (Transcription *transcription = m_currentTranscription)
        transcription->setLanguage(code);
    publishTranscript();
    m_restartPending = true;
    queue().schedule(0, this, [this, code, previous, recognizer, stop = m_stopSerial] {
        if (m_stopSerial == stop)
            restartCaptureAfterSwitch(code, previous, recognizer);
    });
}

// The capture of the language left goes through its sound before its words
// are banked; without anything left to go through they are banked now.
void TranscriptionService::retireCapture()
{
    if (!m_capture || m_capture->finish()) {
        dropCapture();
        bankSwitchedText();
        return;
    }
    m_previousCapture = std::move(m_capture);
    m_previousCaptureSerial = std::exchange(m_currentCaptureSerial, 0);
    queue().schedule(FinishLimitMs, this, [this, serial = m_previousCaptureSerial] {
        if (m_previousCapture && m_previousCaptureSerial == serial) {
            qCInfo(lcAutoLanguage) << "🌐 [Auto] The previous language's recogniser is cut short";
            bankPreviousCapture();
            endSwitchIfDone();
            completeStopIfReady();
        }
    });
}

// The text so far is kept (banked, or frozen into turns) and the running
// capture's reports that waited are taken in order.
void TranscriptionService::bankSwitchedText()
{
    const Date at = now();
    m_transcript.bankForSwitch(m_currentSource, speakerLabels(), at);
    const QString banked = m_transcript.bankedText();
    m_follower.switchStarted(at, TranscriptText::wordCount(banked), TranscriptText::characterCount(banked.trimmed()));
    const QList<CaptureReport> held = std::exchange(m_heldReports, {});
    for (const CaptureReport &report : held)
        applyReport(report);
    publishTranscript();
}

void TranscriptionService::bankPreviousCapture()
{
    if (!m_previousCapture)
        return;
    m_previousCapture->stop();
    m_previousCapture.reset();
    m_previousCaptureSerial = 0;
    bankSwitchedText();
}

// The switch is over once the old capture's words are banked and the new capture runs.
void TranscriptionService::endSwitchIfDone()
{
    if (!m_isSwitchingLanguage || m_previousCapture || m_restartPending)
        return;
    m_isSwitchingLanguage = false;
    if (m_isRecording && !m_isFinishing)
        m_follower.switchFinished(now());
}

void TranscriptionService::restartCaptureAfterSwitch(const QString &code, const QString &previous,
                                                     std::shared_ptr<SpeechRecognizer> recognizer)
{
    m_restartPending = false;
    if (!m_isRecording || m_isFinishing) { // stopped meanwhile
        endSwitchIfDone();
        return;
    }
    std::optional<RecognitionError> failure = startCapture(std::move(recognizer));
    if (!failure) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] Recognizer restarted in " + code;
        m_switchedFrom = previous;
    } else {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] ⚠️ Failed to restart after language switch: "
                + failure->description;
        dropCapture();
        if (!goBackAfterSwitch(previous, *failure))
            return;
    }
    endSwitchIfDone();
}

bool TranscriptionService::goBackAfterSwitch(const QString &previous, const RecognitionError &failure)
{
    std::shared_ptr<SpeechRecognizer> fallback = usableRecognizer(previous);
    if (fallback && !startCapture(std::move(fallback))) {
        qCInfo(lcAutoLanguage).noquote() << "🌐 [Auto] Recognizer restarted in the previous language " + previous;
        setCurrentLanguage(previous);
        m_detectedLanguageCode = previous;
        if (Transcription *transcription = m_currentTranscription)
            transcription->setLanguage(previous);
        return true;
    }
    dropCapture();
    setError(failure.description);
    // The recording ends with what the capture before the switch recognised.
    m_endedByItself = true;
    stopRecording();
    return false;
}
