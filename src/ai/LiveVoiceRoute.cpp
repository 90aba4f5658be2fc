#include "LiveVoiceRoute.h"

#include <QDeadlineTimer>
#include <QThread>
#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>

namespace {

// One blocking query on a private main loop: the server's default sink, then
// that sink's bus and active port.
class SinkQuery
{
public:
    explicit SinkQuery(int timeoutMs) : m_deadline(timeoutMs) {}
    ~SinkQuery()
    {
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    std::optional<LiveVoiceRoute::Sink> run()
    {
        m_loop = pa_mainloop_new();
        if (!m_loop)
            return std::nullopt;
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Quillet voice route");
        if (!m_context || pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return std::nullopt;
        if (!waitUntil([this] { return contextSettled(); }) || pa_context_get_state(m_context) != PA_CONTEXT_READY)
            return std::nullopt;
        if (!await(pa_context_get_server_info(m_context, &SinkQuery::serverInfo, this)) || m_defaultSink.isEmpty())
            return std::nullopt;
        if (!await(pa_context_get_sink_info_by_name(m_context, m_defaultSink.constData(), &SinkQuery::sinkInfo, this))
            || !m_sink)
            return std::nullopt;
        return m_sink;
    }

private:
    bool contextSettled() const
    {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    }

    template<typename Done> bool waitUntil(Done done)
    {
        while (!done()) {
            if (m_deadline.hasExpired())
                return false;
            if (pa_mainloop_iterate(m_loop, 0, nullptr) < 0)
                return false;
            if (!done())
                QThread::msleep(2);
        }
        return true;
    }

    bool await(pa_operation *operation)
    {
        if (!operation)
            return false;
        const bool finished =
            waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!finished)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return finished;
    }

    static void serverInfo(pa_context *, const pa_server_info *info, void *self)
    {
        if (info && info->default_sink_name)
            static_cast<SinkQuery *>(self)->m_defaultSink = QByteArray(info->default_sink_name);
    }

    static void sinkInfo(pa_context *, const pa_sink_info *info, int eol, void *self)
    {
        if (eol || !info)
            return;
        LiveVoiceRoute::Sink sink;
        if (const char *bus = pa_proplist_gets(info->proplist, PA_PROP_DEVICE_BUS))
            sink.bus = QString::fromUtf8(bus);
        if (info->active_port)
            sink.portType = info->active_port->type;
        static_cast<SinkQuery *>(self)->m_sink = sink;
    }

    QDeadlineTimer m_deadline;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    QByteArray m_defaultSink;
    std::optional<LiveVoiceRoute::Sink> m_sink;
};

} // namespace

std::optional<LiveVoiceRoute::Sink> LiveVoiceRoute::defaultSink(int timeoutMs)
{
    return SinkQuery(timeoutMs).run();
}

bool LiveVoiceRoute::isWorn(const std::optional<Sink> &sink)
{
    if (!sink)
        return false;
    if (sink->bus == u"bluetooth")
        return true;
    return sink->portType == unsigned(PA_DEVICE_PORT_TYPE_HEADPHONES)
        || sink->portType == unsigned(PA_DEVICE_PORT_TYPE_HEADSET);
}
