/*
 * Follows the server's default sink and source. start() connects, subscribes to server events and
 * waits for a first reading; each later server event asks again. A reading takes two requests on
 * the connection's thread: serverInfo() gets both names, then sourceInfo() tells whether the
 * source is a monitor. sourceRead() posts the pair to the object's own thread, where apply()
 * compares it with the stored one and signals what differs. The m_seen fields thus belong to the
 * connection's thread, and m_sink and m_source to the object's.
 */
#include "PulseDefaultDevices.h"

#include "PulseWait.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

Q_LOGGING_CATEGORY(lcDefaultDevices, "quillet.audio.defaults")

PulseDefaultDevices::PulseDefaultDevices(QObject *parent) : QObject(parent) {}

PulseDefaultDevices::~PulseDefaultDevices()
{
    stop();
}

bool PulseDefaultDevices::start()
{
    if (m_context)
        return true;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        // Also takes a loop that was made but did not start; stop() checks each part before
        // releasing it.
        stop();
        return false;
    }
    pa_threaded_mainloop_lock(m_loop);
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Quillet default devices");
    bool ready = m_context && pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0
        && PulseWait::forContext(m_loop, m_context, ConnectTimeoutMs);
    if (ready) {
        pa_context_set_state_callback(m_context, &PulseDefaultDevices::contextStateChanged, this);
        pa_context_set_subscribe_callback(m_context, &PulseDefaultDevices::serverEvent, this);
        // Subscribed before the first request, so a switch that happens during that reading still
        // brings an event.
        if (pa_operation *operation = pa_context_subscribe(m_context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
            pa_operation_unref(operation);
        m_firstRead = false;
        requestDefaults();
        // The first answer is awaited, so that the defaults are known on return.
        ready = PulseWait::whileLocked(m_loop, ConnectTimeoutMs, [this] { return m_firstRead; });
    }
    // The lock must be free before stop(), which waits for the loop's thread to end.
    pa_threaded_mainloop_unlock(m_loop);
    if (!ready) {
        qCInfo(lcDefaultDevices) << "no sound server answers; default devices are not followed";
        stop();
        return false;
    }
    // The answer was posted to this thread; take it now rather than at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return true;
}

void PulseDefaultDevices::stop()
{
    // Once the thread has ended no callback can run, so the rest is released without the lock.
    // That is why this comes before the context is touched.
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
    // m_sink and m_source keep their last values, so a later start() compares its first reading
    // with them.
    m_seenSink.clear();
    m_seenSource.clear();
}

void PulseDefaultDevices::requestDefaults()
{
    if (pa_operation *operation = pa_context_get_server_info(m_context, &PulseDefaultDevices::serverInfo, this))
        pa_operation_unref(operation);
}

void PulseDefaultDevices::contextStateChanged(pa_context *context, void *)
{
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        qCInfo(lcDefaultDevices) << "the sound server connection ended";
}

void PulseDefaultDevices::serverEvent(pa_context *, pa_subscription_event_type_t event, uint32_t, void *self)
{
    // The event also carries its kind in higher bits, which the mask removes: a change of the
    // server is 0x17, and 0x17 & 0x0F gives 0x07, the server facility.
    if ((event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER)
        static_cast<PulseDefaultDevices *>(self)->requestDefaults();
}

void PulseDefaultDevices::serverInfo(pa_context *, const pa_server_info *info, void *self)
{
    auto *devices = static_cast<PulseDefaultDevices *>(self);
    // A null info or name becomes an empty array, which apply() stores as an empty sink or no
    // source.
    devices->defaultsRead(info && info->default_sink_name ? QByteArray(info->default_sink_name) : QByteArray(),
                          info && info->default_source_name ? QByteArray(info->default_source_name) : QByteArray());
}

void PulseDefaultDevices::defaultsRead(const QByteArray &sink, const QByteArray &source)
{
    m_seenSink = sink;
    m_seenSource = source;
    // With no source to ask about, or a request that could not be made, the reading is finished
    // directly; otherwise start() would wait out its timeout.
    pa_operation *operation = source.isEmpty()
        ? nullptr
        : pa_context_get_source_info_by_name(m_context, source.constData(), &PulseDefaultDevices::sourceInfo, this);
    if (operation)
        pa_operation_unref(operation);
    else
        sourceRead(QByteArray(), false);
}

void PulseDefaultDevices::sourceInfo(pa_context *, const pa_source_info *info, int eol, void *self)
{
    auto *devices = static_cast<PulseDefaultDevices *>(self);
    // A successful lookup calls twice, first with the source and then with a positive eol, which
    // is ignored because the source was already reported.
    if (info && !eol)
        devices->sourceRead(QByteArray(info->name), info->monitor_of_sink != PA_INVALID_INDEX);
    else if (eol < 0)
        devices->sourceRead(QByteArray(), false); // gone again before it could be read
}

void PulseDefaultDevices::sourceRead(const QByteArray &name, bool isMonitor)
{
    const QByteArray sink = m_seenSink;
    const std::optional<Source> source = name.isEmpty() ? std::nullopt : std::optional<Source>(Source{name, isMonitor});
    // Set under the loop's lock, which the callback holds until it returns. start() can see it
    // only after the call below is posted, so its sendPostedEvents() finds that call.
    m_firstRead = true;
    QMetaObject::invokeMethod(
        this, [this, sink, source] { apply(sink, source); }, Qt::QueuedConnection);
}

void PulseDefaultDevices::apply(const QByteArray &sink, const std::optional<Source> &source)
{
    const bool sinkChanged = sink != m_sink;
    // A source that appears or disappears counts as a change, and so does the same name with
    // another isMonitor.
    const bool sourceChanged = source.has_value() != m_source.has_value()
        || (source && (source->name != m_source->name || source->isMonitor != m_source->isMonitor));
    // The very first reading only fills the fields, as does one delivered after stop() has cleared
    // m_context.
    const bool initial = !m_context || (m_sink.isEmpty() && !m_source);
    // Both are stored before either signal, so a slot reads the new sink and source together. From
    // sink "a" to "b" with the same source, only defaultSinkChanged() is sent.
    m_sink = sink;
    m_source = source;
    if (initial)
        return;
    if (sinkChanged) {
        qCInfo(lcDefaultDevices) << "default sink switched";
        Q_EMIT defaultSinkChanged();
    }
    if (sourceChanged) {
        qCInfo(lcDefaultDevices) << "default source switched";
        Q_EMIT defaultSourceChanged();
    }
}
