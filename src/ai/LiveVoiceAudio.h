#pragma once

#include <QByteArray>
#include <functional>

// The sound side of a voice conversation, as the voice service sees it:
// the microphone captured and converted to 16 kHz mono s16 blocks, the
// model's 24 kHz mono s16 speech played from a queue that can be emptied at
// once, and the question whether the output is a headset (the microphone may
// stay open while the model speaks). Blocks and failures are reported on the
// main thread through the handlers given to start().
class LiveVoiceAudio
{
public:
    struct Handlers
    {
        std::function<void(const QByteArray &pcm16k, double level)> block; // level 0...100
        std::function<void()> deviceLost;                                  // the microphone cannot be used any more
        std::function<void()> outputChanged;                               // the speech now plays elsewhere
    };

    virtual ~LiveVoiceAudio() = default;

    // Whether a default input device exists and opens.
    virtual bool microphoneAvailable() = 0;
    // Whether a sound server answered when microphoneAvailable() last looked:
    // without one there is no microphone to check for.
    virtual bool soundServerAnswers() { return true; }
    // Starts capture and playback; false when the microphone cannot start.
    virtual bool start(Handlers handlers) = 0;
    // Stops both; no handler runs afterwards.
    virtual void stop() = 0;
    virtual void play(const QByteArray &pcm24k) = 0;
    // Drops everything queued for playback.
    virtual void flush() = 0;
    virtual bool isHeadphoneOutput() = 0;
};
