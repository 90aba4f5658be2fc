#pragma once

// The background meeting detector as the assistant panel pauses it while a
// recording or a voice conversation holds the audio.
class MeetingDetector
{
public:
    virtual ~MeetingDetector() = default;

    virtual bool isPausedForTranscription() const = 0;
    // Stops listening and raises no meeting offer while paused.
    virtual void pauseForTranscription() = 0;
    virtual void resumeAfterTranscription() = 0;
};
