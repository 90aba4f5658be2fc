#pragma once

#include "LanguageFollower.h"
#include "LiveTranscript.h"
#include "TranscriptionBackend.h"
#include "TranscriptionError.h"
#include "model/TranscriptionSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class MainQueue;
class Note;
class Preferences;
class SystemAudioMonitor;
class Transcription;
class TranscriptionCapture;

// The recording engine: records the microphone, the computer's sound or
// both, recognises the speech offline, keeps the live transcript and, when
// the recording stops, writes it into the recording's record. Main thread
// only; the captures' reports reach it queued on the main thread and are
// dropped once it is gone.
//
// Public interface for whoever starts and stops recordings:
//   startRecording(language, source, note)  -> the error, or none
//   stopRecording(), then recordingFinished() once the transcript is written
//   isRecording / isStarting / isFinishing (with their change signals), liveText,
//   audioLevel / systemAudioLevel, error, notice, currentTranscription, recordingNote.
//
// A recogniser may run behind the sound (on a busy machine it does), so a
// capture that ends is never cut short: its sound stops at once and the
// recogniser goes through what was captured before it, faster than real time
// once nothing new comes. A stop waits for that before it writes the
// transcript, and a change of language banks the old capture's words only
// once it has gone through them, holding back what the new capture hears
// meanwhile.
class TranscriptionService : public QObject, private LanguageFollowerHost
{
    Q_OBJECT
    Q_MOC_INCLUDE("model/Note.h")
    Q_MOC_INCLUDE("model/Transcription.h")
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isStarting READ isStarting NOTIFY isStartingChanged)
    Q_PROPERTY(bool isFinishing READ isFinishing NOTIFY isFinishingChanged)
    Q_PROPERTY(Note *recordingNote READ recordingNote NOTIFY recordingNoteChanged)
    Q_PROPERTY(Transcription *currentTranscription READ currentTranscription NOTIFY currentTranscriptionChanged)
    Q_PROPERTY(QString liveText READ liveText NOTIFY liveTextChanged)
    Q_PROPERTY(float audioLevel READ audioLevel NOTIFY audioLevelChanged)
    Q_PROPERTY(float systemAudioLevel READ systemAudioLevel NOTIFY systemAudioLevelChanged)
    Q_PROPERTY(bool isDetectingLanguage READ isDetectingLanguage NOTIFY isDetectingLanguageChanged)
    Q_PROPERTY(QString currentLanguage READ currentLanguage NOTIFY currentLanguageChanged)

public:
    using Clock = std::function<Date()>;

    static constexpr int TurnSilenceCheckMs = 500;
    // How long a stop waits at most for the recogniser to go through the
    // sound captured before it (on a machine with every core taken, half a
    // minute of speech can take more than a minute), and how long a quit waits.
    static constexpr int FinishLimitMs = 120000;
    static constexpr int QuitFinishLimitMs = 5000;
    // Why a recording could not start, in the interface's language.
    static QString microphoneProblemText(MicrophoneProblem problem);
    static QString microphoneRefusedText();
    static QString speechRefusedText();
    static QString systemAudioRefusedText();
    // The sound server has no sound output (speakers, headphones) whose sound could be recorded.
    static QString noSoundOutputText();
    // A recording of both sides on a desktop without a sound output records the microphone alone.
    static QString noSoundOutputLeftOutText();
    // No speech model for the locale: which language, and the folder a model for it goes in.
    static QString noSpeechModelText(const QString &locale);
    // The locale's model files are there and do not load: which language, the folder they are in and,
    // once a trial of them found it, what is wrong.
    static QString speechModelDoesNotLoadText(const QString &locale);
    // A recording of both sides on a desktop without a microphone records the computer's sound alone.
    static QString microphoneLeftOutText();
    // A recording of both sides whose computer's sound does not open (no output) records the microphone alone.
    static QString systemAudioLeftOutText();
    // The title over what a recording of the one side `recorded` says of the side it leaves out.
    static QString leftOutTitle(TranscriptionSource recorded);
    // Automatic detection found no usable model for the interface's language (wanted) and records in chosen.
    static QString autoLanguageWithoutModelText(const QString &wanted, const QString &chosen);

    static TranscriptionService &shared();

    TranscriptionService(Preferences &preferences, SystemAudioMonitor &monitor,
                         std::unique_ptr<TranscriptionBackend> backend = nullptr, QObject *parent = nullptr);
    ~TranscriptionService() override;

    // Starts recording `source` in `language` (a locale code or "auto") for
    // `note`. "auto" starts among the installed models (see autoLanguage());
    // when the interface's language has none, notice() says which it records in. The error when it did not start; none when it started, and none
    // (nothing done) while a recording runs or another start is under way.
    // Both sides on a desktop without a microphone (no input, or only an
    // output's monitor) record the computer's sound alone, and notice() says
    // so; both sides whose computer's sound does not open (no output) record
    // the microphone alone, and notice() says that.
    std::optional<RecognitionError> startRecording(const QString &language, TranscriptionSource source, Note *note);
    // Ends the recording. The sound stops at once; while the recogniser goes
    // through what was captured before the stop, isFinishing() is true (at
    // most FinishLimitMs). Then the engine freezes what is pending on both
    // sides, writes the transcript (Markdown) and its segments (JSON) into
    // the record and marks it completed (a recording that recognised no word
    // leaves the text empty: nothing is to be saved), isRecording() turns
    // false and recordingFinished() is emitted; listening for meetings resumes
    // unless "listeningForConversations" is stored as false. With nothing left
    // to go through, all of it happens before this returns. The record and
    // the note stay for whoever saves the transcript into the note. Nothing
    // happens while not recording or while finishing.
    void stopRecording();
    // A finishing recording ends within ms from now at the latest, keeping
    // what has been recognised by then.
    void finishWithin(int ms);
    // A finishing recording ends now with what has been recognised so far.
    void finishNow();
    // The user picked another language (a locale or "auto") during a
    // recording: automatic following turns on or off, and a real change of
    // language restarts the capture in it. Nothing happens while not recording
    // or while finishing. A language without a speech model, or whose model
    // does not load, changes nothing: the text saying so is returned; none
    // otherwise. A model not yet known to load is tried first while the
    // recording goes on as it was; languageNotChanged() tells when it does not.
    std::optional<QString> changeLanguage(const QString &language);
    // The locale a recording started now in `language` (a code of the
    // language table, or "auto") records in.
    QString startLanguage(const QString &language);
    // Whether a speech model for the locale is installed.
    bool hasSpeechModel(const QString &locale) { return m_backend->hasSpeechModel(locale); }
    // Moves the running recording to another locale without losing text: the
    // old capture's sound stops, its words are banked (or frozen into turns)
    // once its recogniser has gone through it, and a capture in the new
    // language starts on the next turn of the event loop.
    // A locale without a usable recogniser is refused before anything stops;
    // a capture that does not restart goes back to the previous language, and
    // when that fails too the recording ends with the error.
    void switchRecognizerLanguage(const QString &code);
    // Twice a second while recording both sides: a pause of 3 s ends the turn.
    void checkTurnSilence();

    bool isRecording() const { return m_isRecording; }
    bool isStarting() const { return m_isStarting; }
    bool isFinishing() const { return m_isFinishing; }
    // When Stop ended the capture of the current (or last) recording: its
    // length is what was captured. None while it records.
    std::optional<Date> stoppedAt() const { return m_stoppedAt; }
    Note *recordingNote() const;
    Transcription *currentTranscription() const;
    QString liveText() const { return m_transcript.liveText(); }
    float audioLevel() const { return m_audioLevel; }
    float systemAudioLevel() const { return m_systemAudioLevel; }
    std::optional<QString> error() const { return m_error; }
    // What the user should know about the recording started last, which did
    // start: a side it leaves out and why. None when nothing.
    std::optional<QString> notice() const { return m_notice; }
    // The heading of notice(): what it is about.
    QString noticeTitle() const { return m_noticeTitle; }
    QString currentLanguage() const { return m_currentLanguage; }
    TranscriptionSource currentSource() const { return m_currentSource; }
    bool isAutoLanguageMode() const { return m_follower.isAutoLanguageMode(); }
    bool isSwitchingLanguage() const { return m_isSwitchingLanguage; }
    bool isDetectingLanguage() const { return m_follower.isDetectingLanguage(); }
    QString detectedLanguageCode() const { return m_detectedLanguageCode; }
    LanguageFollower &languageFollower() { return m_follower; }
    // Both sides' texts, banked and live, as the language following reads them.
    int totalWordCount() const;
    const LiveTranscript &transcript() const { return m_transcript; }
    QList<ConversationTurn> liveTurns() const { return m_transcript.liveTurns(); }

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setPreferredLanguages(std::function<QStringList()> languages);
    void setLanguageCheck(LanguageCheck check) { m_follower.setLanguageCheck(std::move(check)); }
    void setLanguageIdentifier(std::shared_ptr<const LanguageIdentifier> identifier)
    {
        m_follower.setIdentifier(std::move(identifier));
    }
    // Where the restart after a language switch and the follower's delayed probes are queued.
    void setMainQueue(MainQueue *queue);

    static LiveTranscript::Labels speakerLabels();

Q_SIGNALS:
    void isRecordingChanged();
    void isStartingChanged();
    void isFinishingChanged();
    void recordingNoteChanged();
    void currentTranscriptionChanged();
    void liveTextChanged();
    void liveTurnsChanged();
    void audioLevelChanged();
    void systemAudioLevelChanged();
    void errorChanged();
    void isDetectingLanguageChanged();
    void currentLanguageChanged();
    // A recording ended (isRecording() is false): its record holds the transcript.
    void recordingFinished();
    // The recording ended without a stop request (its capture could not be
    // restarted after a change of language); its record is complete and waits
    // to be saved into the note. Comes right after recordingFinished().
    void recordingEndedByItself();
    // A language picked during the recording had model files that did not
    // load: the recording went back to the language before, and why says so.
    void languageNotChanged(const QString &why);

protected:
    // For stand-in engines in tests: a recording into `note` without a capture, and
    // what a microphone capture would report.
    void setRecording(Note *note, Transcription *transcription);
    void setLiveText(const QString &text);
    void setAudioLevel(float level);

private:
    // What a capture reported, kept back while the capture before it finishes.
    struct CaptureReport
    {
        bool isText = true; // else a change of the speaking side
        int side = 0;
        QString text;
    };

    std::optional<RecognitionError> startSteps(const QString &language, TranscriptionSource source, Note *note);
    std::optional<RecognitionError> startCapture(std::shared_ptr<class SpeechRecognizer> recognizer);
    std::optional<RecognitionError> requestPermissions();
    void leaveOutMicrophone();
    void leaveOutSystemAudio();
    QString autoLanguage();
    bool hasUsableModel(const QString &locale);
    void tellAutoLanguage(const QString &wanted, const QString &chosen);
    static bool speechModelProblemKnown(const QString &locale);
    RecognitionError recognizerMissing(const QString &locale);
    bool systemAudioGranted();
    void connectCapture(TranscriptionCapture *capture, quint64 serial);
    void reportArrived(quint64 serial, const CaptureReport &report);
    void applyReport(const CaptureReport &report);
    void captureFinished(quint64 serial);
    void dropCapture();
    void retireCapture();
    void bankSwitchedText();
    void bankPreviousCapture();
    void endSwitchIfDone();
    void completeStopIfReady();
    void completeStop();
    void clearLevels();
    void textArrived(int side, const QString &text);
    void activeSourceArrived(const QString &source);
    void levelArrived(int side, float level);
    void captureFailed(const RecognitionError &error);
    void setError(const std::optional<QString> &error);
    void setStarting(bool starting);
    void replaceTranscription(Transcription *transcription);
    void publishTranscript();
    Date now() const { return m_clock(); }
    void restartCaptureAfterSwitch(const QString &code, const QString &previous,
                                   std::shared_ptr<class SpeechRecognizer> recognizer);
    void setCurrentLanguage(const QString &code);
    std::shared_ptr<class SpeechRecognizer> usableRecognizer(const QString &code);
    void switchToRecognizer(const QString &code, std::shared_ptr<class SpeechRecognizer> recognizer);
    void prepareThenChange(const QString &language, const QString &resolved,
                           std::shared_ptr<class SpeechRecognizer> recognizer);
    // After a switch whose capture did not start, or whose model did not load:
    // back to the previous language, else the recording ends with failure.
    bool goBackAfterSwitch(const QString &previous, const RecognitionError &failure);
    void switchedModelDidNotLoad();
    MainQueue &queue() const;

    // What the language following reads of the recording.
    bool followedRecordingRuns() const override { return m_isRecording && !m_isFinishing; }
    bool followedSwitchRuns() const override { return m_isSwitchingLanguage; }
    QString followedLanguage() const override { return m_currentLanguage; }
    QString followedText() const override { return m_transcript.wholeText(); }
    int followedWordCount() const override { return totalWordCount(); }
    float followedLevel() const override { return qMax(m_audioLevel, m_systemAudioLevel); }
    std::optional<Date> followedStartTime() const override { return m_transcript.startTime(); }
    Date followedNow() const override { return now(); }
    void switchFollowedLanguage(const QString &code) override { switchRecognizerLanguage(code); }

    Preferences &m_preferences;
    SystemAudioMonitor &m_monitor;
    std::unique_ptr<TranscriptionBackend> m_backend;
    std::unique_ptr<TranscriptionCapture> m_capture;
    // A capture whose language was left, going through its sound; the
    // running capture's reports wait in m_heldReports until it has.
    std::unique_ptr<TranscriptionCapture> m_previousCapture;
    QList<CaptureReport> m_heldReports;
    // Captures are told apart by number: a report still queued from one that is gone is dropped.
    quint64 m_captureSerial = 0;
    quint64 m_currentCaptureSerial = 0;
    quint64 m_previousCaptureSerial = 0;
    quint64 m_stopSerial = 0; // counts stops, so that a late deadline or restart knows its recording
    bool m_isRecording = false;
    bool m_isStarting = false;
    bool m_isFinishing = false;
    std::optional<Date> m_stoppedAt;
    // The language a switch left, until the new language's capture has shown
    // that its model loads (its first text).
    std::optional<QString> m_switchedFrom;
    quint64 m_languagePickSerial = 0; // counts picks, so that a model tried for an older pick is not switched to
    bool m_captureFinished = false;   // the stop's capture has gone through its sound
    bool m_endedByItself = false;
    bool m_isSwitchingLanguage = false;
    bool m_restartPending = false;
    QString m_detectedLanguageCode;
    MainQueue *m_queue = nullptr;
    QString m_currentLanguage = QStringLiteral("es-ES");
    TranscriptionSource m_currentSource = TranscriptionSource::Both;
    QPointer<Note> m_recordingNote;
    QPointer<Transcription> m_currentTranscription;
    LiveTranscript m_transcript;
    float m_audioLevel = 0.0f;
    float m_systemAudioLevel = 0.0f;
    std::optional<QString> m_error;
    std::optional<QString> m_notice;
    QString m_noticeTitle;
    QTimer m_turnSilenceTimer;
    Clock m_clock;
    std::function<QStringList()> m_preferredLanguages;
    LanguageFollower m_follower{*this};
};
