#include "LiveVoiceResampler.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <soxr.h>

namespace {

float sampleAt(const char *data, qsizetype index, LiveVoiceResampler::SampleKind kind)
{
    switch (kind) {
    case LiveVoiceResampler::SampleKind::UInt8: return (static_cast<unsigned char>(data[index]) - 128) / 128.0f;
    case LiveVoiceResampler::SampleKind::Int16: return qFromLittleEndian<qint16>(data + index * 2) / 32768.0f;
    case LiveVoiceResampler::SampleKind::Int32:
        return float(qFromLittleEndian<qint32>(data + index * 4) / 2147483648.0);
    case LiveVoiceResampler::SampleKind::Float: {
        float value = 0;
        std::memcpy(&value, data + index * 4, sizeof value);
        return value;
    }
    }
    return 0;
}

} // namespace

LiveVoiceResampler::LiveVoiceResampler(int inputRate, int channels, SampleKind kind)
    : m_inputRate(inputRate), m_channels(channels), m_kind(kind)
{
    if (inputRate <= 0 || channels <= 0)
        return;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(inputRate, TargetRate, 1, &error, &io, &quality, nullptr);
    if (error) {
        soxr_delete(m_soxr);
        m_soxr = nullptr;
    }
}

LiveVoiceResampler::~LiveVoiceResampler()
{
    soxr_delete(m_soxr);
}

int LiveVoiceResampler::bytesPerFrame() const
{
    const int width = m_kind == SampleKind::UInt8 ? 1 : m_kind == SampleKind::Int16 ? 2 : 4;
    return width * m_channels;
}

void LiveVoiceResampler::toMono(const char *data, qsizetype frames)
{
    m_mono.resize(size_t(frames));
    m_firstChannel.resize(size_t(frames));
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < m_channels; ++channel)
            sum += sampleAt(data, frame * m_channels + channel, m_kind);
        m_mono[size_t(frame)] = sum / float(m_channels);
        m_firstChannel[size_t(frame)] = sampleAt(data, frame * m_channels, m_kind);
    }
}

LiveVoiceResampler::Block LiveVoiceResampler::convert(const char *data, qsizetype frames)
{
    Block block;
    if (!m_soxr || frames <= 0)
        return block;
    toMono(data, frames);
    // The meter follows the first channel alone: a silent second channel does not halve it.
    block.level = level(m_firstChannel.data(), frames);
    const size_t capacity = size_t(frames * TargetRate / m_inputRate + 1024);
    block.pcm.resize(qsizetype(capacity * 2));
    size_t used = 0;
    size_t made = 0;
    if (soxr_process(m_soxr, m_mono.data(), size_t(frames), &used, block.pcm.data(), capacity, &made)) {
        block.pcm.clear();
        return block;
    }
    block.pcm.resize(qsizetype(made * 2));
    return block;
}

double LiveVoiceResampler::level(const float *mono, qsizetype frames)
{
    if (frames <= 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < frames; ++i)
        sum += std::fabs(mono[i]);
    return std::min(100.0, sum / double(frames) * 600.0);
}
