#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

// One record stream on the sound server: the microphone is the default
// source (never a monitor, which the server names the default when it has no
// input), the computer's sound the default sink's monitor. Samples arrive as
// interleaved 32-bit floats at the source's own rate and channel count, on
// the server connection's own thread. A stream that opened is closed by
// stop() or by the destructor, so a failed start leaves nothing open.
class PulseCapture
{
public:
    enum class Device { Microphone, SystemAudio };
    struct Format
    {
        int sampleRate = 0;
        int channels = 0;
    };
    // The step of opening the stream that failed.
    enum class Step {
        Connect,       // no connection to the server, or it does not answer
        FindDevice,    // no default source (or only a monitor), or no default sink to take the monitor of
        ReadFormat,    // the device's sample format was not given
        CheckFormat,   // that format cannot be recorded as floats
        MakeStream,    // the stream object could not be made
        ConnectStream, // the server refused the stream
        StreamReady    // the stream did not become ready
    };
    struct Failure
    {
        Step step;
        int status = -1; // the server's error number; -1 when it gave none
        QString text;    // the server's own words (English), for the log

        // The server refused this client access (its cookie, or a desktop
        // that keeps the microphone from the application).
        bool accessDenied() const;
    };
    // frames interleaved frames of format.channels floats each.
    using FramesHandler = std::function<void(const float *samples, qsizetype frames, const Format &format)>;

    static constexpr int ConnectTimeoutMs = 2000;

    explicit PulseCapture(Device device);
    ~PulseCapture();
    PulseCapture(const PulseCapture &) = delete;
    PulseCapture &operator=(const PulseCapture &) = delete;

    // Connects and opens the stream; what failed when it did not open (no
    // server within ConnectTimeoutMs, no such device, the stream refused).
    // The handler runs on the server's thread until stop().
    std::optional<Failure> start(FramesHandler handler);
    void stop();
    bool isRunning() const { return m_stream != nullptr; }
    Format format() const { return m_format; }
    // The name of the device that is recorded.
    QString deviceName() const { return m_deviceName; }

    // Whether the device opens for recording now: a connection, the device
    // and a stream that becomes ready, all within ConnectTimeoutMs. Nullopt
    // when no server answers at all.
    static std::optional<bool> probe(Device device);
    // The same check, telling what failed: none when the device opens.
    static std::optional<Failure> tryOpen(Device device);

private:
    std::optional<Failure> connectContext();
    std::optional<Failure> findDevice();
    std::optional<Failure> openStream();
    Failure failure(Step step, const char *text) const;
    template<typename Done> bool waitLocked(Done done);
    static void contextStateChanged(pa_context *context, void *self);
    static void streamStateChanged(pa_stream *stream, void *self);
    static void streamReadable(pa_stream *stream, size_t bytes, void *self);
    void read();

    Device m_device;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    Format m_format;
    QString m_deviceName;
    FramesHandler m_handler;
    std::atomic<bool> m_delivering{false};
    bool m_noServer = false;
};
