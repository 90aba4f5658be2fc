/*
 * Records from one PulseAudio source on a threaded mainloop. start() takes the loop's lock and
 * goes through three steps, where a Failure skips the rest: connectContext() reaches the server,
 * findDevice() settles the source's name and format, openStream() records with them. From then on
 * the loop's thread calls streamReadable(), and read() hands fragments to the handler while
 * m_delivering is set. stop() undoes whatever part was reached, so it serves a failed start as
 * well as a running stream. probe() and tryOpen() run the same start() on a temporary capture and
 * keep only its outcome.
 */
#include "PulseCapture.h"

#include "PulseWait.h"

#include <QDeadlineTimer>
#include <QThread>
#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace {

constexpr int CycleMs = 10;

// Filled on the loop's thread while findDevice() waits for done. A sink lookup sets only name; a
// source lookup sets only format and isMonitor.
struct DeviceQuery
{
    bool done = false;
    QByteArray name;
    PulseCapture::Format format;
    bool isMonitor = false;
};

void sinkInfo(pa_context *, const pa_sink_info *info, int eol, void *data)
{
    auto *query = static_cast<DeviceQuery *>(data);
    // A non-zero eol is the end of the list or, when negative, an error. Both set done, so an
    // unknown sink ends the wait with an empty name.
    if (eol != 0) {
        query->done = true;
        return;
    }
    if (info && info->monitor_source_name)
        query->name = info->monitor_source_name;
}

void sourceInfo(pa_context *, const pa_source_info *info, int eol, void *data)
{
    auto *query = static_cast<DeviceQuery *>(data);
    if (eol != 0) {
        query->done = true;
        return;
    }
    if (info) {
        query->format.sampleRate = int(info->sample_spec.rate);
        query->format.channels = int(info->sample_spec.channels);
        query->isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
    }
}

struct DefaultNames
{
    bool done = false;
    QByteArray source;
    QByteArray sink;
};

void defaultNames(pa_context *, const pa_server_info *info, void *data)
{
    auto *names = static_cast<DefaultNames *>(data);
    if (info) {
        names->source = info->default_source_name ? info->default_source_name : "";
        names->sink = info->default_sink_name ? info->default_sink_name : "";
    }
    // Set even when info is null: a failed request then ends the wait with both names empty
    // instead of running into the timeout.
    names->done = true;
}

} // namespace

PulseCapture::PulseCapture(Device device) : m_device(device) {}

PulseCapture::~PulseCapture()
{
    stop();
}

// The caller must hold the loop's lock. The limit is for one wait, and start() goes through
// several in a row.
template<typename Done> bool PulseCapture::waitLocked(Done done)
{
    return PulseWait::whileLocked(m_loop, ConnectTimeoutMs, done);
}

std::optional<PulseCapture::Failure> PulseCapture::start(FramesHandler handler)
{
    // A stream that is already open counts as success; it keeps its earlier handler and the new
    // one is ignored.
    if (m_stream)
        return std::nullopt;
    m_handler = std::move(handler);
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        stop();
        return Failure{Step::Connect, -1, QStringLiteral("The sound server connection could not be set up")};
    }
    pa_threaded_mainloop_lock(m_loop);
    std::optional<Failure> error = connectContext();
    if (!error)
        error = findDevice();
    if (!error)
        error = openStream();
    // Released before stop(), which joins the loop's thread: joining with the lock held would
    // deadlock.
    pa_threaded_mainloop_unlock(m_loop);
    if (error) {
        stop();
        return error;
    }
    // Fragments that came in before this point were read and dropped without reaching the handler.
    m_delivering.store(true);
    return std::nullopt;
}

// The server's error number and words, after ours.
PulseCapture::Failure PulseCapture::failure(Step step, const char *text) const
{
    // Read while the context still exists, as stop() releases it. A refusal gives PA_ERR_ACCESS,
    // the status accessDenied() looks for; without a server error the status becomes -1 and the
    // text stays bare.
    const int status = m_context ? pa_context_errno(m_context) : 0;
    QString words = QString::fromUtf8(text);
    if (status != 0)
        words += QStringLiteral(" (") + QString::fromUtf8(pa_strerror(status)) + u')';
    return Failure{step, status != 0 ? status : -1, words};
}

std::optional<PulseCapture::Failure> PulseCapture::connectContext()
{
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Quillet transcription");
    if (!m_context)
        return failure(Step::Connect, "The sound server connection could not be set up");
    pa_context_set_state_callback(m_context, &PulseCapture::contextStateChanged, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || !PulseWait::forContext(m_loop, m_context, ConnectTimeoutMs)) {
        // Only this failure sets it. probe() reads it to answer nullopt here, but false when a
        // later step fails.
        m_noServer = true;
        return failure(Step::Connect, "No sound server answers");
    }
    return std::nullopt;
}

std::optional<PulseCapture::Failure> PulseCapture::findDevice()
{
    DefaultNames names;
    pa_operation *operation = pa_context_get_server_info(m_context, &defaultNames, &names);
    const bool answered = operation && waitLocked([&names] { return names.done; });
    if (operation)
        pa_operation_unref(operation);
    if (!answered)
        return failure(Step::Connect, "The sound server does not answer");
    QByteArray source = names.source;
    // A sink cannot be recorded itself, so its monitor source takes the place of the default
    // source.
    if (m_device == Device::SystemAudio) {
        DeviceQuery sink;
        operation = pa_context_get_sink_info_by_name(m_context, names.sink.constData(), &sinkInfo, &sink);
        const bool done = operation && waitLocked([&sink] { return sink.done; });
        if (operation)
            pa_operation_unref(operation);
        if (!done || sink.name.isEmpty())
            return failure(Step::FindDevice, "There is no sound output to record");
        source = sink.name;
    }
    if (source.isEmpty())
        return failure(Step::FindDevice, "There is no microphone");
    DeviceQuery query;
    operation = pa_context_get_source_info_by_name(m_context, source.constData(), &sourceInfo, &query);
    const bool done = operation && waitLocked([&query] { return query.done; });
    if (operation)
        pa_operation_unref(operation);
    // An unknown source ends the query with the rate and channel count still 0, so it is caught
    // here too.
    if (!done || query.format.sampleRate <= 0 || query.format.channels <= 0)
        return failure(Step::ReadFormat,
                       m_device == Device::SystemAudio ? "The sound output gives no format"
                                                       : "The microphone gives no format");
    // With no input at all the server offers an output's monitor as its default
    // source: recording it would write the computer's sound as the user's words.
    if (m_device == Device::Microphone && query.isMonitor)
        return failure(Step::FindDevice, "There is no microphone: the default input is an output's monitor");
    // Stored only once each check has passed; openStream() connects with exactly these two.
    m_deviceName = QString::fromUtf8(source);
    m_format = query.format;
    return std::nullopt;
}

std::optional<PulseCapture::Failure> PulseCapture::openStream()
{
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = uint32_t(m_format.sampleRate);
    spec.channels = uint8_t(m_format.channels);
    if (!pa_sample_spec_valid(&spec))
        return failure(Step::CheckFormat, "The recording format is not supported");
    m_stream = pa_stream_new(m_context, "Quillet transcription", &spec, nullptr);
    if (!m_stream)
        return failure(Step::MakeStream, "The recording stream could not be made");
    // Both callbacks are set before connecting, so that no state change or first fragment is
    // missed.
    pa_stream_set_state_callback(m_stream, &PulseCapture::streamStateChanged, this);
    pa_stream_set_read_callback(m_stream, &PulseCapture::streamReadable, this);
    pa_buffer_attr attributes;
    // The value -1 leaves a field to the server's default; tlength, prebuf and minreq matter for
    // playback only.
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(-1);
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    // Asks for fragments of about 10 ms. At 48000 Hz with 2 channels that is 480 frames of 8
    // bytes, 3840 bytes.
    attributes.fragsize = uint32_t(pa_usec_to_bytes(CycleMs * 1000, &spec));
    const QByteArray device = m_deviceName.toUtf8();
    if (pa_stream_connect_record(m_stream, device.constData(), &attributes, PA_STREAM_ADJUST_LATENCY) < 0)
        return failure(Step::ConnectStream, "The recording stream was refused");
    // A failed or terminated stream ends the wait as well, rather than using up the timeout; the
    // check below tells it from a ready one.
    const bool settled = waitLocked([this] {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (!settled || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return failure(Step::StreamReady, "The recording stream did not start");
    return std::nullopt;
}

// Must not be called from the handler: it waits for the very thread the handler runs on. Calling
// it twice is harmless, since a null m_loop returns early.
void PulseCapture::stop()
{
    // Cleared before the lock is taken, so a read() in progress passes on no further fragments
    // while stop() waits for it.
    m_delivering.store(false);
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    if (m_stream) {
        // Callbacks go first, so that disconnecting cannot call back into this object.
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

void PulseCapture::contextStateChanged(pa_context *, void *self)
{
    // Only wakes a thread waiting on the loop, which must look at the state again itself. The 0
    // keeps this callback from waiting for that thread.
    pa_threaded_mainloop_signal(static_cast<PulseCapture *>(self)->m_loop, 0);
}

void PulseCapture::streamStateChanged(pa_stream *, void *self)
{
    pa_threaded_mainloop_signal(static_cast<PulseCapture *>(self)->m_loop, 0);
}

void PulseCapture::streamReadable(pa_stream *, size_t, void *self)
{
    static_cast<PulseCapture *>(self)->read();
}

// On the server's thread: every fragment that is there, holes dropped.
void PulseCapture::read()
{
    const qsizetype frameBytes = qsizetype(sizeof(float)) * m_format.channels;
    while (pa_stream_readable_size(m_stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        // Zero bytes means the buffer is empty, and then there is nothing to drop.
        if (pa_stream_peek(m_stream, &data, &bytes) < 0 || bytes == 0)
            return;
        const qsizetype frames = frameBytes > 0 ? qsizetype(bytes) / frameBytes : 0;
        // A hole has bytes but null data. The samples belong to the stream until the drop below,
        // so a handler that needs them longer must copy them, and a slow one holds up the loop's
        // thread.
        if (data && frames > 0 && m_delivering.load() && m_handler)
            m_handler(static_cast<const float *>(data), frames, m_format);
        // Holes and undelivered fragments are dropped too; otherwise the next peek would return
        // the same one and the loop would not end.
        pa_stream_drop(m_stream);
    }
}

bool PulseCapture::Failure::accessDenied() const
{
    return status == PA_ERR_ACCESS;
}

std::optional<PulseCapture::Failure> PulseCapture::tryOpen(Device device)
{
    PulseCapture capture(device);
    return capture.start([](const float *, qsizetype, const Format &) {});
}

std::optional<bool> PulseCapture::probe(Device device)
{
    PulseCapture capture(device);
    const std::optional<Failure> error = capture.start([](const float *, qsizetype, const Format &) {});
    // The text and step of the failure are lost here; tryOpen() is the call that keeps them.
    if (error && capture.m_noServer)
        return std::nullopt;
    return !error;
}
