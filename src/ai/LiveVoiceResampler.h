#pragma once

#include <QByteArray>
#include <vector>

struct soxr;

// The capture side of a voice conversation: one block of microphone samples
// in the device's own format becomes 16 kHz mono signed 16-bit little-endian
// samples, with the block's level for the meter. One resampling stream per
// capture start, so its filter state carries over from block to block.
class LiveVoiceResampler
{
public:
    enum class SampleKind { UInt8, Int16, Int32, Float };
    struct Block
    {
        QByteArray pcm;   // 16 kHz mono s16le
        double level = 0; // mean absolute sample of the first channel × 600, at most 100
    };

    static constexpr int TargetRate = 16'000;
    static constexpr int BlockFrames = 4096;

    LiveVoiceResampler(int inputRate, int channels, SampleKind kind);
    ~LiveVoiceResampler();
    LiveVoiceResampler(const LiveVoiceResampler &) = delete;
    LiveVoiceResampler &operator=(const LiveVoiceResampler &) = delete;

    bool isValid() const { return m_soxr != nullptr; }
    int bytesPerFrame() const;
    // frames interleaved frames at data.
    Block convert(const char *data, qsizetype frames);

    static double level(const float *samples, qsizetype frames);

private:
    void toMono(const char *data, qsizetype frames);

    int m_inputRate;
    int m_channels;
    SampleKind m_kind;
    soxr *m_soxr = nullptr;
    std::vector<float> m_mono;
    std::vector<float> m_firstChannel;
};
