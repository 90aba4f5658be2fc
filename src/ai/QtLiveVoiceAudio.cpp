/*
 * Runs one voice session at a time: microphone blocks travel from a capture thread to the caller's
 * handlers, while speech goes from a queue to the sink on a timer. setUp() builds the lasting
 * parts once; start() and stop() open and close the devices around them. m_running gates the
 * callbacks, so signals that arrive outside a session do nothing. A device change reopens just the
 * side concerned and leaves the session running, unless the handler told of a lost microphone
 * stops it.
 */
#include "QtLiveVoiceAudio.h"

#include "LiveVoiceCapture.h"
#include "LiveVoicePlayback.h"
#include "LiveVoiceRoute.h"
#include "platform/audio/PulseDefaultDevices.h"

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

QtLiveVoiceAudio::QtLiveVoiceAudio(QObject *parent) : QObject(parent)
{
    m_feedTimer.setInterval(FeedPeriodMs);
    connect(&m_feedTimer, &QTimer::timeout, this, &QtLiveVoiceAudio::feed);
}

QtLiveVoiceAudio::~QtLiveVoiceAudio()
{
    // The capture is closed by a blocking call into the thread, so this must come before quit()
    // ends its event loop.
    stop();
    if (m_setUp) {
        m_thread.quit();
        m_thread.wait();
    }
}

void QtLiveVoiceAudio::setUp()
{
    if (m_setUp)
        return;
    m_setUp = true;
    // Made without a parent, since Qt refuses to move an object that has one to another thread;
    // the thread's finished signal deletes it instead.
    m_capture = new LiveVoiceCapture;
    m_playback = new LiveVoicePlayback(this);
    m_devices = new QMediaDevices(this);
    m_defaults = new PulseDefaultDevices(this);
    m_thread.setObjectName(QStringLiteral("voice capture"));
    m_capture->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_capture, &QObject::deleteLater);
    m_thread.start();
    // Blocks come from the capture thread; the socket is reached on the main thread only.
    connect(m_capture, &LiveVoiceCapture::block, this, [this](const QByteArray &pcm, double level) {
        // A block queued before stop() can still arrive after it and is dropped here.
        if (m_running && m_handlers.block)
            m_handlers.block(pcm, level);
    });
    connect(m_capture, &LiveVoiceCapture::lost, this, [this] { reopenCapture(true); });
    connect(m_devices, &QMediaDevices::audioInputsChanged, this, [this] { reopenCapture(false); });
    connect(m_defaults, &PulseDefaultDevices::defaultSourceChanged, this, [this] { reopenCapture(false); });
    connect(m_defaults, &PulseDefaultDevices::defaultSinkChanged, this, &QtLiveVoiceAudio::outputChanged);
}

QAudioDevice QtLiveVoiceAudio::microphone() const
{
    // The server's own answer when there is one: Qt's list may not have caught up with a switch yet.
    if (m_defaults && m_defaults->isRunning()) {
        const std::optional<PulseDefaultDevices::Source> source = m_defaults->defaultSource();
        if (!source || source->isMonitor)
            return {};
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        for (const QAudioDevice &input : inputs) {
            if (input.id() == source->name)
                return input;
        }
    }
    return QMediaDevices::defaultAudioInput();
}

bool QtLiveVoiceAudio::microphoneAvailable()
{
    setUp();
    // Without a sound server there is nothing to record from, whatever Qt's device list still holds.
    if (!m_defaults->isRunning() && !m_defaults->start())
        return false;
    return !microphone().isNull();
}

bool QtLiveVoiceAudio::soundServerAnswers()
{
    return m_defaults && m_defaults->isRunning();
}

bool QtLiveVoiceAudio::openCapture()
{
    const QAudioDevice device = microphone();
    if (device.isNull()) {
        closeCapture();
        return false;
    }
    bool opened = false;
    // The caller waits for the capture thread, which keeps the references to locals valid and has
    // the result ready for the next line. Called from the capture thread itself, this would
    // deadlock.
    QMetaObject::invokeMethod(
        m_capture, [this, &device, &opened] { opened = m_capture->open(device); }, Qt::BlockingQueuedConnection);
    m_captureDevice = opened ? device.id() : QByteArray();
    return opened;
}

void QtLiveVoiceAudio::closeCapture()
{
    m_captureDevice.clear();
    QMetaObject::invokeMethod(
        m_capture, [this] { m_capture->close(); }, Qt::BlockingQueuedConnection);
}

bool QtLiveVoiceAudio::openSink()
{
    QAudioFormat format;
    format.setSampleRate(PlaybackRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
    // bytesForDuration() takes microseconds: 100 ms of 24 kHz mono 16-bit sound is 4800 bytes, ten
    // feed periods' worth.
    m_sink->setBufferSize(format.bytesForDuration(SinkBufferMs * 1000));
    m_output = m_sink->start();
    if (m_output)
        m_feedTimer.start();
    return m_output != nullptr;
}

void QtLiveVoiceAudio::closeSink()
{
    m_feedTimer.stop();
    // The device belongs to the sink, so the pointer is dropped before the sink is deleted.
    m_output = nullptr;
    if (m_sink) {
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
}

bool QtLiveVoiceAudio::start(Handlers handlers)
{
    stop();
    setUp();
    if (!m_defaults->isRunning())
        m_defaults->start();
    if (!openCapture())
        return false;
    m_playback->flush();
    // Only the microphone is required: without an output the session still starts, and speech is
    // queued but not fed until a sink opens.
    if (!openSink())
        qCWarning(lcVoiceAudio) << "the speech output did not open";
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
    closeSink();
    m_playback->flush();
}

void QtLiveVoiceAudio::play(const QByteArray &pcm24k)
{
    if (m_running)
        m_playback->append(pcm24k);
}

void QtLiveVoiceAudio::flush()
{
    if (m_playback)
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
    // Asks for no more than the sink can take now; the rest stays in the queue, where flush() can
    // still drop it.
    const qsizetype room = m_sink->bytesFree();
    if (room > 0)
        m_output->write(m_playback->read(room));
}

// A failed microphone is reopened even when it is still the default, and so is one whose last open
// failed, which leaves m_captureDevice empty.
void QtLiveVoiceAudio::reopenCapture(bool failed)
{
    if (!m_running)
        return;
    // Another device appearing or going, while the microphone stays the default, changes nothing.
    if (!failed && !m_captureDevice.isEmpty() && microphone().id() == m_captureDevice)
        return;
    qCInfo(lcVoiceAudio) << (failed ? "the microphone failed; reopening it" : "the default input changed; reopening");
    if (!openCapture() && m_handlers.deviceLost) {
        // The conversation stops the audio from within, which drops the handlers.
        const std::function<void()> lost = m_handlers.deviceLost;
        lost();
    }
}

void QtLiveVoiceAudio::outputChanged()
{
    if (!m_running)
        return;
    qCInfo(lcVoiceAudio) << "the default output changed; the speech moves to it";
    // The queue is not flushed, so speech not yet fed goes on in the new sink.
    closeSink();
    if (!openSink())
        qCWarning(lcVoiceAudio) << "the speech output did not open";
    if (m_handlers.outputChanged) {
        // A copy is called because a handler that calls stop() clears m_handlers while it is still
        // running.
        const std::function<void()> changed = m_handlers.outputChanged;
        changed();
    }
}
