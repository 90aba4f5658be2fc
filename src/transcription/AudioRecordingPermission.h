#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Whether the computer's sound may be recorded. Linux keeps no such
// permission, so it is a probe: authorized when the default output's monitor
// opens for recording, denied when it is refused or missing, unknown when no
// sound server answers within 2 s. A request is one more probe, and stays
// unknown when no server answers it: nobody refused anything. Main thread
// only; statusChanged is only said on real changes, answered after every
// probe run in the background (also one that left the status as it was).
class AudioRecordingPermission : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class Status { Unknown, Denied, Authorized };
    Q_ENUM(Status)
    // Nullopt: no server; else whether the monitor opened.
    using Probe = std::function<std::optional<bool>()>;

    static AudioRecordingPermission &shared();

    explicit AudioRecordingPermission(Probe probe, QObject *parent = nullptr);

    Status status() const { return m_status; }
    // A probe of refreshInBackground() is under way.
    bool isChecking() const { return m_checking; }
    static QString rawValue(Status status);

    // Reads the permission again (one probe) and returns it.
    Status refreshStatus();
    // The same probe on a worker thread; the status changes when it answers. At most one runs.
    void refreshInBackground();
    // Checks now, and again each time the application becomes active (the shared holder does).
    void followApplicationState();
    // Asks for it (one more probe); whether it is authorized now.
    bool request();
    // One probe on a worker thread, given up after 2 s (unknown then); the
    // status follows it and done (on context's thread) hears it.
    void checkInBackground(QObject *context, std::function<void(Status)> done);
    // The same as a request, off the main thread.
    void requestInBackground(QObject *context, std::function<void(bool granted)> done);

Q_SIGNALS:
    void statusChanged();
    void answered();

private:
    void setStatus(Status status);
    void answer(Status status);

    static Status statusOf(std::optional<bool> opened);

    Probe m_probe;
    Status m_status = Status::Unknown;
    bool m_checking = false;
};
