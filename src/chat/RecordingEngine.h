#pragma once

#include "transcription/ConversationTurn.h"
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
    virtual QString detectedLanguageCode() const = 0;
    virtual bool isDetectingLanguage() const = 0;

    // Starts recording in language (a code or "auto") for note, or for a new
    // note when note is none. The error text when it did not start.
    virtual std::optional<QString> start(const QString &language, Note *note) = 0;
    // Stops; once the recogniser has gone through the sound captured before
    // the stop, the transcript goes into the note and stopped() tells the
    // outcome (at once when nothing was left to go through).
    virtual void stopAndSave() = 0;
    virtual void changeLanguage(const QString &code) = 0;

Q_SIGNALS:
    // Recording or finishing changed.
    void recordingChanged();
    void stopped(RecordingStop outcome);
    void levelsChanged();
    void turnsChanged();
    void languageStateChanged();
};
