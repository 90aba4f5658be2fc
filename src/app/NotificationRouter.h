#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>

struct NotificationResponse;

// Routes the user's answers to Quillet's notifications: every answer but a
// dismissal brings the main window forward; news and update notices open
// their link; the end of a backup or export opens the settings, where it is
// shown; a meeting reminder opens its meeting's note; a detected meeting
// is taken up or its offers are held back until a silence. Only what the
// notification service hands over is routed, and only a well-formed event id
// or a web link does more than bring the window forward. Main thread only.
class NotificationRouter : public QObject
{
    Q_OBJECT

public:
    // No button posts it; it is routed like the system's dismissal.
    static const QString kDismissTranscriptionAction; // "DISMISS_TRANSCRIPTION"

    struct Actions
    {
        std::function<void()> bringMainWindowToFront;
        // The notification service's opener: web links only.
        std::function<void(const QString &link)> openDeepLink;
        std::function<void(const QUuid &eventId)> handleMeetingReminder;
        std::function<void()> userAcceptedMeeting;
        std::function<void()> suppressUntilSilence;
        std::function<void()> openSettings;
    };

    explicit NotificationRouter(Actions actions, QObject *parent = nullptr);

    void route(const NotificationResponse &response) const;

private:
    static bool isDismissal(const QString &action);
    void routeLinkNotice(const NotificationResponse &response) const;
    void routeMeetingReminder(const NotificationResponse &response) const;
    void routeBackupNotice(const NotificationResponse &response) const;
    void routeDetectedMeeting(const NotificationResponse &response) const;
    static void call(const std::function<void()> &action);

    Actions m_actions;
};
