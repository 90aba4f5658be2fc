#pragma once

#include "DetectorAudioTap.h"
#include "LanguageIdentifier.h"
#include "SpeechRecognizer.h"
#include "platform/store/Date.h"
#include "platform/store/ModelContext.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MainQueue;
class Preferences;

// The background meeting detector: while no recording runs it listens to
// the computer's sound (the default sink's monitor), recognises speech in
// it and, when somebody keeps talking (8 words at least 5 s after the first
// words), offers to take notes (meetingDetected). Recognised text is only
// counted and dropped: nothing is stored and no text is logged at the
// default levels. Sessions are renewed every 55 s; in "auto" the recogniser
// follows the spoken language. Main thread only; audio arrives on the
// capture's thread and is appended under a lock that the session hand-over
// takes too.
class SystemAudioMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)

public:
    // Offers stay suppressed until this long has passed without speech.
    static constexpr int kSilenceCooldownSeconds = 600;
    // Delay between an accepted meeting and the request for its note.
    static constexpr int kCreateNoteDelayMs = 500;
    static constexpr int kSessionSeconds = 55;
    static constexpr int kSessionGapMs = 500;
    static constexpr int kCooldownTickMs = 60'000;
    static constexpr double kRequiredSpeechSeconds = 5.0;
    static constexpr int kRequiredWordCount = 8;
    static constexpr double kLanguageCheckInterval = 1.2;
    static constexpr double kLanguageSwitchCooldown = 8.0;

    // What the detector needs of the machine; tests give fakes.
    struct Machine
    {
        std::function<bool()> systemAudioAllowed;
        SpeechRecognizerProvider recognizers;
        std::function<std::unique_ptr<DetectorAudioTap>()> makeTap;
        std::shared_ptr<const LanguageIdentifier> identifier;
        std::function<QStringList()> preferredLanguages;
        std::function<Date()> clock;
    };
    static Machine systemMachine();

    static SystemAudioMonitor &shared();

    explicit SystemAudioMonitor(QObject *parent = nullptr);
    ~SystemAudioMonitor() override;

    void setMachine(Machine machine) { m_machine = std::move(machine); }
    void setMainQueue(MainQueue *queue) { m_queue = queue; }
    // Where "listeningForConversations" is read (the shared preferences by default).
    void setPreferences(Preferences *preferences) { m_preferences = preferences; }
    // Whether a recording runs now (the recording engine answers).
    void setRecordingCheck(std::function<bool()> check) { m_recordingRuns = std::move(check); }

    ModelContext *modelContext() const { return m_modelContext; }
    void setModelContext(ModelContext *context) { m_modelContext = context; }

    bool isMonitoring() const { return m_isListening; }
    bool isSuppressed() const { return m_suppressed; }
    bool isPaused() const { return m_paused; }
    bool isOfferShown() const { return m_offerShown; }
    bool isAutoLanguageMode() const { return m_isAutoLanguageMode; }
    QString currentRecognizerLanguage() const { return m_recognizerLanguage; }

    // Starts background listening; does nothing while listening or starting.
    void startMonitoring();
    void stopMonitoring();
    // A recording or a voice conversation takes the sound: listening stops.
    void pauseForTranscription();
    // Listens again after a recording or a voice conversation has ended,
    // on the next turn, unless "listeningForConversations" is stored false
    // or another pause came first.
    void resumeAfterTranscription();

    // No offers until a silence of kSilenceCooldownSeconds has passed.
    void suppressUntilSilence();
    // Lifts the suppression once the silence has lasted long enough.
    void checkSilenceCooldown();
    // Speech was heard now; the silence starts again.
    void noteSpeechHeard();

    // The user took up a detected meeting: listening pauses, the main window
    // is asked for, and shortly after a note with a recording is requested
    // ("CreateNoteAndStartTranscription").
    void userAcceptedMeeting();

    // The whole text of the current session so far (the sustained-speech rule).
    void handleRecognition(const QString &text);
    // The session renewal of the 55 s timer.
    void restartRecognitionSession();

Q_SIGNALS:
    void isMonitoringChanged();
    // Whoever shows the main window brings it forward.
    void mainWindowRequested();
    // Somebody keeps talking: the banner offers to take notes.
    void meetingDetected();

private:
    bool startSteps();
    QString loadLanguageSettings() const;
    void startRecognitionSession();
    void replaceTask(std::unique_ptr<SpeechRecognitionTask> task);
    std::unique_ptr<SpeechRecognitionTask> newTask();
    void detectLanguage(const QString &text);
    void switchRecognizer(const QString &code);
    void setListening(bool listening);
    void clearRun();
    Date now() const;
    MainQueue &queue() const;
    bool listeningWanted() const;

    Machine m_machine;
    MainQueue *m_queue = nullptr;
    std::function<bool()> m_recordingRuns;
    Preferences *m_preferences = nullptr;
    QPointer<ModelContext> m_modelContext;

    bool m_isListening = false;
    bool m_isStarting = false;
    bool m_paused = false;
    bool m_offerShown = false;
    bool m_suppressed = false;
    bool m_isAutoLanguageMode = false;
    bool m_isSwitchingLanguage = false;
    QString m_recognizerLanguage = QStringLiteral("en-US");
    Date m_lastLanguageCheck = Date(-1.0e12);
    Date m_lastLanguageSwitch = Date(-1.0e12);
    std::optional<Date> m_firstSpeechAt;
    std::optional<Date> m_lastSpeechAt;
    std::optional<Date> m_lastRecognizedTextAt;

    std::shared_ptr<SpeechRecognizer> m_recognizer;
    std::unique_ptr<DetectorAudioTap> m_tap;
    std::mutex m_taskMutex; // the session's task against the audio thread
    std::shared_ptr<SpeechRecognitionTask> m_task;
    quint64 m_session = 0;
    QTimer m_renewalTimer;
    QTimer m_cooldownTimer;
};
