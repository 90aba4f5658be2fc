#include "DetectorAudioTap.h"

#include "SpeechResampler.h"
#include "TranscriptText.h"
#include "platform/audio/PulseCapture.h"

#include <mutex>

namespace {

double seconds(const AudioChunk &chunk)
{
    return chunk.sampleRate > 0 ? double(chunk.frames()) / chunk.sampleRate : 0.0;
}

} // namespace

std::vector<SharedAudioChunk> LevelGate::admit(const SharedAudioChunk &chunk)
{
    std::vector<SharedAudioChunk> out;
    const bool loud = TranscriptText::rmsLevel(*chunk) >= OpenLevel;
    if (loud) {
        out = std::move(m_preRoll);
        m_preRoll.clear();
        m_preRollSeconds = 0.0;
        m_quietSeconds = 0.0;
        out.push_back(chunk);
        return out;
    }
    if (m_quietSeconds < HangOverSeconds) { // still inside the hang-over
        m_quietSeconds += seconds(*chunk);
        out.push_back(chunk);
        return out;
    }
    m_preRoll.push_back(chunk);
    m_preRollSeconds += seconds(*chunk);
    while (m_preRoll.size() > 1 && m_preRollSeconds - seconds(*m_preRoll.front()) >= PreRollSeconds) {
        m_preRollSeconds -= seconds(*m_preRoll.front());
        m_preRoll.erase(m_preRoll.begin());
    }
    return out;
}

void LevelGate::reset()
{
    m_preRoll.clear();
    m_preRollSeconds = 0.0;
    m_quietSeconds = HangOverSeconds;
}

struct PulseDetectorTap::State
{
    PulseCapture capture{PulseCapture::Device::SystemAudio};
    std::mutex mutex; // the converter and gate against a stop
    std::unique_ptr<SpeechResampler> resampler;
    LevelGate gate;
    Handler handler;
};

PulseDetectorTap::PulseDetectorTap() : m_state(std::make_unique<State>()) {}

PulseDetectorTap::~PulseDetectorTap()
{
    stop();
}

std::optional<QString> PulseDetectorTap::start(Handler handler)
{
    stop();
    State *state = m_state.get();
    {
        std::lock_guard lock(state->mutex);
        // A converter of its own for each start: it is made for the format the
        // stream really delivers, when the first block arrives.
        state->resampler = std::make_unique<SpeechResampler>();
        state->gate.reset();
        state->handler = std::move(handler);
    }
    const std::optional<PulseCapture::Failure> failure =
        state->capture.start([state](const float *samples, qsizetype frames, const PulseCapture::Format &format) {
            auto chunk = std::make_shared<AudioChunk>();
            chunk->samples.assign(samples, samples + frames * format.channels);
            chunk->sampleRate = format.sampleRate;
            chunk->channels = format.channels;
            std::lock_guard lock(state->mutex);
            if (!state->resampler)
                return;
            for (const SharedAudioChunk &admitted : state->gate.admit(chunk)) {
                std::optional<AudioChunk> converted = state->resampler->convert(*admitted);
                if (converted && !converted->samples.empty())
                    state->handler(std::make_shared<const AudioChunk>(std::move(*converted)));
            }
        });
    if (!failure)
        return std::nullopt;
    stop();
    return failure->text;
}

void PulseDetectorTap::stop()
{
    m_state->capture.stop();
    std::lock_guard lock(m_state->mutex);
    m_state->resampler.reset();
    m_state->handler = nullptr;
}
