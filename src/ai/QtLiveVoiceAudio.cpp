#include "QtLiveVoiceAudio.h"

#include "LiveVoiceCapture.h"
#include "LiveVoicePlayback.h"
#include "LiveVoiceRoute.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QLoggingCategory>
#include <QMediaDevices>

Q_LOGGING_CATEGORY(lcVoiceAudio, "quillet.voice.audio")

namespace {

constexpr int PlaybackRate = 24'000;
constexpr int SinkBufferMs = 100;
constexpr int FeedPeriodMs = 10;

} // namespace

QtLiveVoiceAudio::QtLiveVoiceAudio(QObject *parent)
    : QObject(parent), m_capture(new LiveVoiceCapture), m_playback(new LiveVoicePlayback(this)),
      m_devices(new QMediaDevices(this))
{
    m_thread.setObjectName(QStringLiteral("voice capture"));
    m_capture->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_capture, &QObject::deleteLater);
    m_thread.start();
    // Blocks come from the capture thread; the socket is reached on the main thread only.
    connect(m_capture, &LiveVoiceCapture::block, this, [this](const QByteArray &pcm, double level) {
        if (m_running && m_handlers.block)
            m_handlers.block(pcm, level);
    });
    connect(m_capture, &LiveVoiceCapture::lost, this, [this] {
        if (m_running && !openCapture() && m_handlers.deviceLost)
            m_handlers.deviceLost();
    });
    connect(m_devices, &QMediaDevices::audioInputsChanged, this, &QtLiveVoiceAudio::inputsChanged);
    m_feedTimer.setInterval(FeedPeriodMs);
    connect(&m_feedTimer, &QTimer::timeout, this, &QtLiveVoiceAudio::feed);
}

QtLiveVoiceAudio::~QtLiveVoiceAudio()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

bool QtLiveVoiceAudio::microphoneAvailable()
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

bool QtLiveVoiceAudio::openCapture()
{
    bool opened = false;
    QMetaObject::invokeMethod(m_capture, &LiveVoiceCapture::open, Qt::BlockingQueuedConnection, &opened);
    return opened;
}

void QtLiveVoiceAudio::closeCapture()
{
    QMetaObject::invokeMethod(m_capture, &LiveVoiceCapture::close, Qt::BlockingQueuedConnection);
}

bool QtLiveVoiceAudio::start(Handlers handlers)
{
    stop();
    if (!openCapture())
        return false;
    QAudioFormat format;
    format.setSampleRate(PlaybackRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
    m_sink->setBufferSize(format.bytesForDuration(SinkBufferMs * 1000));
    m_playback->flush();
    m_output = m_sink->start();
    if (m_output)
        m_feedTimer.start();
    m_handlers = std::move(handlers);
    m_running = true;
    return true;
}

void QtLiveVoiceAudio::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_handlers = {};
    closeCapture();
    m_feedTimer.stop();
    m_output = nullptr;
    if (m_sink) {
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    m_playback->flush();
}

void QtLiveVoiceAudio::play(const QByteArray &pcm24k)
{
    if (m_running)
        m_playback->append(pcm24k);
}

void QtLiveVoiceAudio::flush()
{
    m_playback->flush();
}

bool QtLiveVoiceAudio::isHeadphoneOutput()
{
    return LiveVoiceRoute::isHeadphoneOutput();
}

void QtLiveVoiceAudio::feed()
{
    if (!m_output || !m_sink)
        return;
    const qsizetype room = m_sink->bytesFree();
    if (room > 0)
        m_output->write(m_playback->read(room));
}

void QtLiveVoiceAudio::inputsChanged()
{
    if (!m_running)
        return;
    qCInfo(lcVoiceAudio) << "input devices changed; reopening the microphone";
    if (!openCapture() && m_handlers.deviceLost)
        m_handlers.deviceLost();
}
