#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class Note;
class Preferences;
class SystemAudioMonitor;
class Transcription;

// The transcription engine. Capturing and recognising audio is not there yet;
// the engine keeps the state that the screens follow (recording or not, for
// which note, the transcript so far, the input level) and ends a recording.
// Main thread only.
class TranscriptionService : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("model/Note.h")
    Q_MOC_INCLUDE("model/Transcription.h")
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(Note *recordingNote READ recordingNote NOTIFY recordingNoteChanged)
    Q_PROPERTY(Transcription *currentTranscription READ currentTranscription NOTIFY currentTranscriptionChanged)
    Q_PROPERTY(QString liveText READ liveText NOTIFY liveTextChanged)
    Q_PROPERTY(float audioLevel READ audioLevel NOTIFY audioLevelChanged)

public:
    static TranscriptionService &shared();

    TranscriptionService(Preferences &preferences, SystemAudioMonitor &monitor, QObject *parent = nullptr);
    ~TranscriptionService() override;

    bool isRecording() const { return m_isRecording; }
    Note *recordingNote() const;
    Transcription *currentTranscription() const;
    QString liveText() const { return m_liveText; }
    float audioLevel() const { return m_audioLevel; }

    // Ends the running recording: its transcription record is marked completed
    // with its end and length, recording stops, and background meeting
    // detection resumes unless "listeningForConversations" is stored as false.
    // The record is neither inserted into a store nor added to the note.
    void stopRecording();

Q_SIGNALS:
    void isRecordingChanged();
    void recordingNoteChanged();
    void currentTranscriptionChanged();
    void liveTextChanged();
    void audioLevelChanged();

protected:
    // The capture will set these as it runs.
    void setRecording(Note *note, Transcription *transcription);
    // The recognised text so far, and the input level.
    void setLiveText(const QString &text);
    void setAudioLevel(float level);

private:
    Preferences &m_preferences;
    SystemAudioMonitor &m_monitor;
    bool m_isRecording = false;
    QPointer<Note> m_recordingNote;
    QPointer<Transcription> m_currentTranscription;
    QString m_liveText;
    float m_audioLevel = 0.0f;
};
