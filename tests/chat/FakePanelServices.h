#pragma once

#include "chat/MeetingDetector.h"
#include "chat/RecordingEngine.h"
#include "chat/VoiceConversation.h"
#include "transcription/TranscriptionService.h"

#include <QJsonArray>
#include <QStringList>

// A voice service whose status the test sets; it records what the panel asks.
class FakeVoiceConversation : public VoiceConversation
{
public:
    Status status() const override { return m_status; }
    double micLevel() const override { return 0.4; }
    bool isModelSpeaking() const override { return false; }
    bool isThinking() const override { return m_thinking; }
    void start(const QString &instruction, const QString &voiceName, const QJsonArray &tools, bool mute) override
    {
        ++starts;
        lastInstruction = instruction;
        lastVoiceName = voiceName;
        lastTools = tools;
        lastMute = mute;
        setStatus(Status::Connecting);
    }
    void stop() override
    {
        ++stops;
        setStatus(Status::Idle);
        if (onClose)
            onClose(std::nullopt);
    }
    void setMuteOutput(bool mute) override { muteCalls.append(mute); }

    void setStatus(Status status)
    {
        m_status = status;
        Q_EMIT changed();
    }
    void setThinking(bool thinking)
    {
        m_thinking = thinking;
        Q_EMIT changed();
    }

    int starts = 0;
    int stops = 0;
    QString lastInstruction;
    QString lastVoiceName;
    QJsonArray lastTools;
    bool lastMute = false;
    QList<bool> muteCalls;

private:
    Status m_status = Status::Idle;
    bool m_thinking = false;
};

// A recording engine with a scripted state: the test sets recording, levels,
// turns and language, and whether the next start succeeds.
class FakeRecordingEngine : public RecordingEngine
{
public:
    bool isRecording() const override { return m_recording; }
    bool isFinishing() const override { return m_finishing; }
    float audioLevel() const override { return 0.3F; }
    float systemAudioLevel() const override { return 0.6F; }
    QList<ConversationTurn> liveTurns() const override { return turns; }
    std::optional<Date> startTime() const override { return turnsStart; }
    std::optional<Date> recordingStartedAt() const override { return startedAt; }
    std::optional<Date> recordingStoppedAt() const override { return stoppedAt; }
    QString detectedLanguageCode() const override { return languageCode; }
    bool isDetectingLanguage() const override { return detecting; }
    std::optional<QString> start(const QString &language, Note *note, RecordingNoteOrigin origin) override
    {
        starts.append(language);
        startNote = note;
        startOrigin = origin;
        if (startError)
            return startError;
        setRecording(true);
        return std::nullopt;
    }
    // Stops at once, or with finishesLater, once the test calls finishStop().
    void stopAndSave() override
    {
        ++stops;
        if (finishesLater) {
            m_finishing = true;
            Q_EMIT recordingChanged();
            return;
        }
        finishStop();
    }
    void finishStop()
    {
        m_finishing = false;
        setRecording(false);
        Q_EMIT stopped(savesText          ? RecordingStop::Saved
                           : heardNothing ? RecordingStop::NothingHeard
                                          : RecordingStop::NotRecording);
    }
    std::optional<QString> startNotice() const override { return m_recording ? notice : std::nullopt; }
    QString startNoticeTitle() const override
    {
        return noticeTitle.value_or(TranscriptionService::leftOutTitle(TranscriptionSource::SystemAudio));
    }
    std::optional<QString> changeLanguage(const QString &code) override
    {
        languageChanges.append(code);
        if (m_recording && !m_finishing && !hasSpeechModel(code))
            return TranscriptionService::noSpeechModelText(code);
        return std::nullopt;
    }
    bool hasSpeechModel(const QString &code) const override { return !withoutModel.contains(code); }

    void setRecording(bool recording)
    {
        m_recording = recording;
        Q_EMIT recordingChanged();
    }
    void setTurns(const QList<ConversationTurn> &list)
    {
        turns = list;
        Q_EMIT turnsChanged();
    }

    QStringList starts;
    Note *startNote = nullptr;
    std::optional<RecordingNoteOrigin> startOrigin;
    int stops = 0;
    bool savesText = false;     // what the next stop reports: a transcript with text went into the note
    bool heardNothing = false;  // else whether it reports that the recording heard nothing
    bool finishesLater = false; // a stop finishes only when the test says so
    QStringList languageChanges;
    QStringList withoutModel;           // languages with no speech model: a change to one is refused
    std::optional<QString> notice;      // what a start that succeeds has to say
    std::optional<QString> noticeTitle; // its title; none: the one over a microphone left out
    std::optional<QString> startError;
    QList<ConversationTurn> turns;
    std::optional<Date> turnsStart;
    std::optional<Date> startedAt;
    std::optional<Date> stoppedAt;
    QString languageCode = QStringLiteral("es-ES");
    bool detecting = false;

private:
    bool m_recording = false;
    bool m_finishing = false;
};

class FakeMeetingDetector : public MeetingDetector
{
public:
    bool isPausedForTranscription() const override { return paused; }
    void pauseForTranscription() override
    {
        paused = true;
        ++pauses;
    }
    void resumeAfterTranscription() override
    {
        paused = false;
        ++resumes;
    }

    bool paused = false;
    int pauses = 0;
    int resumes = 0;
};
