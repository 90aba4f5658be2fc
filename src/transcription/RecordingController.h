#pragma once

#include "RecordingNoteOrigin.h"
#include "RecordingStop.h"
#include "editor/NoteTextAccess.h"
#include "model/TranscriptionSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class AppState;
class ModelContext;
class Note;
class SystemAudioMonitor;
class Transcription;
class TranscriptionService;

// The recording controls of the detail column, apart from their widgets:
// which source and language to record, starting a recording for the note on
// screen (a new note when there is none), answering the app state's pending
// automatic recording, stopping, and saving the finished transcript into the
// note under the transcripts marker (a locked note's through its lock, see
// setNoteText()). Main thread only.
class RecordingController : public QObject
{
    Q_OBJECT

public:
    RecordingController(ModelContext *context, AppState *appState, TranscriptionService &engine,
                        SystemAudioMonitor &monitor, QObject *parent = nullptr);

    TranscriptionService &engine() const { return m_engine; }

    // The note the controls record into.
    void setNote(Note *note);
    Note *note() const;
    // How a finished transcript reaches a note's text. Until one is handed in
    // (the assistant panel hands in the note lock's), a locked note takes none
    // and its transcript goes into a new note.
    void setNoteText(NoteTextAccess text) { m_noteText = std::move(text); }

    TranscriptionSource selectedSource() const { return m_selectedSource; }
    void setSelectedSource(TranscriptionSource source) { m_selectedSource = source; }
    // The settings record's language (or "auto"), else the system's.
    QString language() const;
    static QString storedLanguage(ModelContext *context);
    // The language a recording started now by the engine recognises: the
    // stored one, with "auto" resolved by the engine itself.
    static QString recognitionLanguage(ModelContext *context, TranscriptionService &engine);
    // Written to the settings record; a running recording changes to it.
    void setLanguage(const QString &code);

    // Starts a recording in language (the settings' language when none),
    // creating a note when there is none. The error text when it did not
    // start; nothing while a recording runs or starts. A start that fails
    // takes back the note made for it (the one it created, or one of origin
    // MadeForRecording) while that note is still blank.
    std::optional<QString> startTranscription(const std::optional<QString> &language = std::nullopt,
                                              RecordingNoteOrigin origin = RecordingNoteOrigin::Chosen);
    // Nothing written in it: no text, the title a new note gets (or none), nothing attached or recorded.
    static bool isBlank(const Note &note);
    // The owner answers the app state's pending flag itself (the assistant
    // panel does); this controller then leaves it alone.
    void leavePendingFlagToOwner() { m_answersPendingFlag = false; }
    // Stops the recording and, once the recogniser has gone through the
    // sound captured before the stop, saves its transcript into the note;
    // stopped() then tells the outcome. The outcome when that happened at
    // once, else Finishing.
    RecordingStop stopTranscription();
    // Puts the finished recording into the note: attached, and its text
    // below the transcripts marker, newest first. A note deleted meanwhile
    // counts as no note, and so does a locked note that is closed. A
    // recording that heard nothing leaves no record and changes no note.
    // True when a transcript went into a note.
    bool saveTranscriptionToNote();
    // What the user is told when a recording heard nothing.
    static QString nothingHeardTitle();
    static QString nothingHeardMessage();
    // "### <start, day month hour minute>\n<transcript>".
    static QString transcriptBlock(const Transcription &transcription);

    std::optional<QString> lastStartError() const { return m_lastStartError; }

Q_SIGNALS:
    // A stop asked for through stopTranscription() came to its end.
    void stopped(RecordingStop outcome);
    void lastStartErrorChanged();
    void languageChanged();

private:
    void pendingFlagChanged();
    void recordingFinished();
    RecordingStop saveStoppedRecording();
    Note *createNote();
    void dropBlankNote(Note *note);
    Note *liveNote(Note *note) const;
    void setLastStartError(const std::optional<QString> &error);

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    TranscriptionService &m_engine;
    SystemAudioMonitor &m_monitor;
    QPointer<Note> m_note;
    NoteTextAccess m_noteText;
    TranscriptionSource m_selectedSource = TranscriptionSource::Both;
    std::optional<QString> m_lastStartError;
    bool m_answersPendingFlag = true;
    bool m_stopAsked = false; // the finished recording is saved here
    RecordingStop m_lastStop = RecordingStop::NotRecording;
};
