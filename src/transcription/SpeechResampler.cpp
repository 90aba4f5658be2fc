/*
 * Turns blocks of interleaved float sound into 16 kHz mono. convert() averages the channels of
 * each frame into m_mono and feeds that to a soxr stream, which prepare() keeps for as long as the
 * input rate stays the same. The filter holds some samples back, and flush() draws them out at the
 * end of the sound.
 */
#include "SpeechResampler.h"

#include <soxr.h>

SpeechResampler::~SpeechResampler()
{
    soxr_delete(m_soxr);
}

bool SpeechResampler::prepare(int rate)
{
    if (m_soxr && rate == m_rate)
        return true;
    soxr_delete(m_soxr);
    m_soxr = nullptr;
    // The rate is stored even when it is refused; m_soxr is null then, so the same rate is tried
    // again on the next call.
    m_rate = rate;
    if (rate <= 0)
        return false;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(double(rate), double(TargetRate), 1, &error, &io, &quality, nullptr);
    if (error) {
        soxr_delete(m_soxr);
        m_soxr = nullptr;
    }
    return m_soxr != nullptr;
}

std::optional<AudioChunk> SpeechResampler::convert(const AudioChunk &chunk)
{
    const long long frames = chunk.frames();
    if (frames <= 0 || !prepare(chunk.sampleRate))
        return std::nullopt;
    m_mono.resize(size_t(frames));
    for (long long frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < chunk.channels; ++channel)
            sum += chunk.samples[size_t(frame * chunk.channels + channel)];
        m_mono[size_t(frame)] = sum / float(chunk.channels);
    }
    AudioChunk out;
    out.sampleRate = TargetRate;
    out.channels = 1;
    // The scaled length plus room for samples the filter held back earlier: 480 frames at 48 kHz
    // give 160 + 256 = 416.
    const size_t capacity = size_t(frames) * TargetRate / size_t(chunk.sampleRate) + 256;
    out.samples.resize(capacity);
    size_t used = 0;
    size_t made = 0;
    if (soxr_process(m_soxr, m_mono.data(), size_t(frames), &used, out.samples.data(), capacity, &made))
        return std::nullopt;
    out.samples.resize(made);
    return out;
}

AudioChunk SpeechResampler::flush()
{
    AudioChunk out;
    out.sampleRate = TargetRate;
    if (!m_soxr)
        return out;
    out.samples.resize(4096);
    size_t made = 0;
    if (soxr_process(m_soxr, nullptr, 0, nullptr, out.samples.data(), out.samples.size(), &made))
        made = 0;
    out.samples.resize(made);
    return out;
}
