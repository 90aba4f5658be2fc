#pragma once

#include "AudioChunk.h"

#include <optional>

struct soxr;

// Sound of any rate and channel count to 16 kHz mono floats, through one
// libsoxr stream, so its filter carries over from block to block. Each block
// enters the converter once. A new input rate or channel count starts a new
// stream.
class SpeechResampler
{
public:
    static constexpr int TargetRate = 16'000;

    SpeechResampler() = default;
    ~SpeechResampler();
    SpeechResampler(const SpeechResampler &) = delete;
    SpeechResampler &operator=(const SpeechResampler &) = delete;

    // The converted block; nullopt when the conversion failed (the block is dropped).
    std::optional<AudioChunk> convert(const AudioChunk &chunk);
    // What the filter still holds at the end of the sound.
    AudioChunk flush();

private:
    bool prepare(int rate);

    soxr *m_soxr = nullptr;
    int m_rate = 0;
    std::vector<float> m_mono;
};
