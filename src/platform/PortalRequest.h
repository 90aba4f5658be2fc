#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

// One request of the desktop portal: the call that starts it returns at once
// with the request's object path, and the portal's answer comes later in that
// object's Response signal (org.freedesktop.portal.Request). The path is known
// before the call from the "handle_token" the caller passes in its options, so
// an answer sent before the call has returned is not missed. Only the portal
// itself (the owner of its name) can answer. answered() comes once: the
// portal's code; NoAnswer when the caller ended the request (the call failed,
// or returned another path: a portal too old to take the token); TimedOut
// when the portal took the call but gave no answer within the time the caller
// allowed from then on.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    enum class Answer {
        Done,      // response 0
        Cancelled, // response 1: the user dismissed it
        Failed,    // response 2, or any other code
        NoAnswer,  // the call failed: the portal never had the request
        TimedOut,  // the portal had the request, and no response came in time
    };
    Q_ENUM(Answer)

    static constexpr const char *Service = "org.freedesktop.portal.Desktop";

    // Listens on the predicted path at once.
    explicit PortalRequest(const QDBusConnection &bus, QObject *parent = nullptr);
    ~PortalRequest() override;

    // The value of "handle_token" for the call's options.
    QString handleToken() const { return m_token; }
    // The request's object path, where the answer is listened for.
    QString path() const { return m_path; }
    // The portal has taken the call: its answer is awaited for timeoutMs more, then the request ends as TimedOut.
    void awaitAnswer(int timeoutMs);
    // Ends the request with answer unless it has ended; later responses are dropped.
    void finish(Answer answer);

Q_SIGNALS:
    void answered(PortalRequest::Answer answer);

private Q_SLOTS:
    void onResponse(uint code, const QVariantMap &results);

private:
    void stopListening();

    QDBusConnection m_bus;
    QString m_token;
    QString m_path;
    bool m_listening = false;
    QTimer m_timeout;
    bool m_finished = false;
};
