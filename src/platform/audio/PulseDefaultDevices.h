#pragma once

#include <QByteArray>
#include <QObject>
#include <optional>
#include <pulse/def.h>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_server_info;
struct pa_source_info;

// The sound server's default sink and source, followed through a libpulse
// subscription (PulseAudio, or PipeWire's PulseAudio server): a switch of
// either, by the user or because a device went away, is signalled on the
// thread this object lives on. The default source is "no microphone" when it
// is the monitor of a sink (the computer's own sound), which is what the
// server falls back to when the last real input goes away.
class PulseDefaultDevices : public QObject
{
    Q_OBJECT

public:
    struct Source
    {
        QByteArray name;
        bool isMonitor = false;
    };

    static constexpr int ConnectTimeoutMs = 2000;

    explicit PulseDefaultDevices(QObject *parent = nullptr);
    ~PulseDefaultDevices() override;

    // Connects and reads both defaults; false when no server answers within
    // ConnectTimeoutMs (then nothing is ever signalled).
    bool start();
    void stop();
    bool isRunning() const { return m_context != nullptr; }

    QByteArray defaultSink() const { return m_sink; }
    std::optional<Source> defaultSource() const { return m_source; }

Q_SIGNALS:
    void defaultSinkChanged();
    void defaultSourceChanged();

private:
    void requestDefaults();
    void defaultsRead(const QByteArray &sink, const QByteArray &source);
    void sourceRead(const QByteArray &name, bool isMonitor);
    void apply(const QByteArray &sink, const std::optional<Source> &source);
    static void contextStateChanged(pa_context *context, void *self);
    static void serverEvent(pa_context *context, pa_subscription_event_type_t event, uint32_t index, void *self);
    static void serverInfo(pa_context *context, const pa_server_info *info, void *self);
    static void sourceInfo(pa_context *context, const pa_source_info *info, int eol, void *self);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    // Read and written on the server connection's thread, under its lock.
    QByteArray m_seenSink;
    QByteArray m_seenSource;
    bool m_firstRead = false;
    // The thread this object lives on.
    QByteArray m_sink;
    std::optional<Source> m_source;
};
