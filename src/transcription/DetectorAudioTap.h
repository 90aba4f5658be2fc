#pragma once

#include "AudioChunk.h"

#include <QString>
#include <functional>
#include <optional>

// The meeting detector's ear on the computer's sound. Delivered blocks are
// 16 kHz mono; they arrive on the capture's own thread.
class DetectorAudioTap
{
public:
    using Handler = std::function<void(const SharedAudioChunk &chunk)>;
    virtual ~DetectorAudioTap() = default;
    // Opens the sound; the error text when that fails, with nothing left open.
    virtual std::optional<QString> start(Handler handler) = 0;
    virtual void stop() = 0;
};

// Passes on only the stretches where something sounds: a block above the
// level gate opens it, together with the blocks of the pre-roll just before;
// it closes after the hang-over without a loud block. Silence therefore
// never reaches the converter or the recogniser.
class LevelGate
{
public:
    static constexpr float OpenLevel = 0.003f; // RMS of the first channel
    static constexpr double PreRollSeconds = 0.3;
    static constexpr double HangOverSeconds = 1.2;

    // The blocks to pass on for this one (none, or the pre-roll and it).
    std::vector<SharedAudioChunk> admit(const SharedAudioChunk &chunk);
    void reset();

private:
    std::vector<SharedAudioChunk> m_preRoll;
    double m_preRollSeconds = 0.0;
    double m_quietSeconds = HangOverSeconds;
};

// The default sink's monitor on the sound server, through its own record
// stream and a libsoxr converter made for the stream's format at every start.
class PulseDetectorTap : public DetectorAudioTap
{
public:
    PulseDetectorTap();
    ~PulseDetectorTap() override;
    std::optional<QString> start(Handler handler) override;
    void stop() override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
