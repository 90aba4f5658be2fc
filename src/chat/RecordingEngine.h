#pragma once

#include "transcription/ConversationTurn.h"
#include "transcription/RecordingNoteOrigin.h"
#include "transcription/RecordingStop.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class Note;

// The meeting recording as the assistant panel drives and shows it: start
// for a note (a new note when none), stop and save the transcript into the
// note, the language, the levels and the live turns. The application hands
// in the recording controller; tests hand in a scripted engine.
class RecordingEngine : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isRecording() const = 0;
    // Stopped, while the recogniser goes through the sound captured before the stop.
    virtual bool isFinishing() const = 0;
    virtual float audioLevel() const = 0;
    virtual float systemAudioLevel() const = 0;
    virtual QList<ConversationTurn> liveTurns() const = 0;
    // Start of the turn times of the running (or last) recording.
    virtual std::optional<Date> startTime() const = 0;
    // When the current (or last) recording's record began; none before the first.
    virtual std::optional<Date> recordingStartedAt() const = 0;
    // When Stop ended its capture; none while it records.
    virtual std::optional<Date> recordingStoppedAt() const = 0;
    virtual QString detectedLanguageCode() const = 0;
    virtual bool isDetectingLanguage() const = 0;

    // Starts recording in language (a code or "auto") for note, or for a new
    // note when note is none. The error text when it did not start; a note
    // made for the recording (a new one too) goes again then while blank.
    virtual std::optional<QString> start(const QString &language, Note *note, RecordingNoteOrigin origin) = 0;
    // What the user should know about the recording that start() began, such
    // as a side it leaves out; none when nothing.
    virtual std::optional<QString> startNotice() const = 0;
    // The title over startNotice().
    virtual QString startNoticeTitle() const = 0;
    // Stops; once the recogniser has gone through the sound captured before
    // the stop, the transcript goes into the note and stopped() tells the
    // outcome (at once when nothing was left to go through).
    virtual void stopAndSave() = 0;
    // The running recording moves to another language (a code or "auto");
    // the text saying why it did not (no speech model for it), else none.
    // Nothing happens while not recording or while finishing.
    virtual std::optional<QString> changeLanguage(const QString &code) = 0;
    // Whether a speech model for the locale is installed.
    virtual bool hasSpeechModel(const QString &code) const = 0;

Q_SIGNALS:
    // Recording or finishing changed.
    void recordingChanged();
    void stopped(RecordingStop outcome);
    void levelsChanged();
    void turnsChanged();
    void languageStateChanged();
    // A language picked during the recording turned out not to load: the
    // recording went back to the one before, and why says so.
    void languageNotChanged(const QString &why);
};
