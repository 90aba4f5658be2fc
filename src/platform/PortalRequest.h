#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

// One request of the desktop portal: the call that starts it returns at once
// with the request's object path, and the portal's answer comes later in that
// object's Response signal (org.freedesktop.portal.Request). The path is known
// before the call from the "handle_token" the caller passes in its options, so
// an answer sent before the call has returned is not missed. Only the portal
// itself (the owner of its name) can answer. answered() comes once: the
// portal's code; NotTaken when the caller found that the portal never had the
// request; Unanswered when the portal had it (or may have had it) and gave no
// answer: the time the caller allowed ran out, or the portal left the bus.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    enum class Answer {
        Done,       // response 0
        Cancelled,  // response 1: the user dismissed it
        Failed,     // response 2, or any other code
        NotTaken,   // the portal refused the call: it never had the request
        Unanswered, // the portal may have had the request, and no response will come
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
    // The portal's connection (its unique name) leaving the bus ends the request as Unanswered.
    void watchPortal(const QString &uniqueName);
    // The portal has taken the call, its request living at path (the predicted one unless the
    // portal is too old to take the token): its answer is awaited for timeoutMs more, then the
    // request ends as Unanswered.
    void awaitAnswer(const QString &path, int timeoutMs);
    // Ends the request with answer unless it has ended; later responses are dropped.
    void finish(Answer answer);

Q_SIGNALS:
    void answered(PortalRequest::Answer answer);

private Q_SLOTS:
    void onResponse(uint code, const QVariantMap &results);

private:
    void listen(const QString &path);
    void stopListening();

    QDBusConnection m_bus;
    QString m_token;
    QString m_path;
    QString m_listenedPath;
    QTimer m_timeout;
    QDBusServiceWatcher m_portalWatcher;
    bool m_finished = false;
};
