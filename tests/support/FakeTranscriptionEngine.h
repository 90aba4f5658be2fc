#pragma once

#include "model/Note.h"
#include "model/Transcription.h"
#include "transcription/TranscriptionBackend.h"
#include "transcription/TranscriptionService.h"

// A transcription engine without audio: it records into a note with a
// transcription record of its own, is fed live text and input levels by the
// test, and on stop writes the transcript it was given into that record,
// as the real capture does. Given none, the record keeps what the engine's
// own stop wrote: for a recording that heard nothing, no text.
class FakeTranscriptionEngine : public TranscriptionService
{
public:
    FakeTranscriptionEngine(Preferences &preferences, SystemAudioMonitor &monitor)
        : TranscriptionService(preferences, monitor)
    {
        connect(this, &TranscriptionService::isRecordingChanged, this, [this] {
            if (!isRecording() && currentTranscription() && m_writeOnStop) {
                m_writeOnStop = false;
                if (m_transcript)
                    currentTranscription()->setContent(*m_transcript);
            }
        });
    }

    // Starts recording into note; the record starts at startedAt.
    Transcription *record(Note *note, const Date &startedAt = Date::now())
    {
        // Owned by the engine until a context inserts it.
        auto *transcription =
            new Transcription(TranscriptionSource::Both, QStringLiteral("en-US"), std::nullopt, std::nullopt);
        transcription->setParent(this);
        transcription->setStartedAt(startedAt);
        m_writeOnStop = true;
        m_transcript.reset();
        setRecording(note, transcription);
        return transcription;
    }
    // The Markdown written into the record when the recording stops.
    void setTranscript(const QString &markdown) { m_transcript = markdown; }
    void feedText(const QString &text) { setLiveText(text); }
    void feedLevel(float level) { setAudioLevel(level); }

private:
    std::optional<QString> m_transcript;
    bool m_writeOnStop = false;
};
