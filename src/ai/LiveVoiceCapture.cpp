#include "LiveVoiceCapture.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcVoiceCapture, "quillet.voice.capture")

namespace {

std::optional<LiveVoiceResampler::SampleKind> kindOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return LiveVoiceResampler::SampleKind::UInt8;
    case QAudioFormat::Int16: return LiveVoiceResampler::SampleKind::Int16;
    case QAudioFormat::Int32: return LiveVoiceResampler::SampleKind::Int32;
    case QAudioFormat::Float: return LiveVoiceResampler::SampleKind::Float;
    default: return std::nullopt;
    }
}

} // namespace

LiveVoiceCapture::LiveVoiceCapture(QObject *parent) : QObject(parent) {}

LiveVoiceCapture::~LiveVoiceCapture()
{
    close();
}

bool LiveVoiceCapture::open(const QAudioDevice &device)
{
    close();
    if (device.isNull())
        return false;
    const QAudioFormat format = device.preferredFormat();
    const std::optional<LiveVoiceResampler::SampleKind> kind = kindOf(format.sampleFormat());
    if (!kind)
        return false;
    m_resampler = std::make_unique<LiveVoiceResampler>(format.sampleRate(), format.channelCount(), *kind);
    if (!m_resampler->isValid()) {
        m_resampler.reset();
        return false;
    }
    m_source = new QAudioSource(device, format, this);
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        qCWarning(lcVoiceCapture) << "the microphone did not open:" << m_source->error();
        close();
        return false;
    }
    connect(m_input, &QIODevice::readyRead, this, &LiveVoiceCapture::readAvailable);
    connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError) {
            qCWarning(lcVoiceCapture) << "the microphone stopped:" << m_source->error();
            Q_EMIT lost();
        }
    });
    qCInfo(lcVoiceCapture) << "capturing at" << format.sampleRate() << "Hz," << format.channelCount() << "channels";
    return true;
}

void LiveVoiceCapture::close()
{
    if (m_source) {
        m_source->disconnect(this);
        m_source->stop();
        delete m_source;
    }
    m_source = nullptr;
    m_input = nullptr;
    m_resampler.reset();
    m_pending.clear();
}

void LiveVoiceCapture::readAvailable()
{
    if (!m_input || !m_resampler)
        return;
    m_pending += m_input->readAll();
    const qsizetype blockBytes = qsizetype(LiveVoiceResampler::BlockFrames) * m_resampler->bytesPerFrame();
    qsizetype offset = 0;
    while (m_pending.size() - offset >= blockBytes) {
        LiveVoiceResampler::Block converted =
            m_resampler->convert(m_pending.constData() + offset, LiveVoiceResampler::BlockFrames);
        offset += blockBytes;
        if (!converted.pcm.isEmpty())
            Q_EMIT block(converted.pcm, converted.level);
    }
    m_pending.remove(0, offset);
}
