#pragma once

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QSoundEffect;

// The floating meeting banner that stands in for a reminder notification:
// a small frameless window on top, 20 px from the right edge and 10 px below
// the top of the screen's available area, with the calendar symbol, the
// headline, the meeting's title, its time and two buttons. It takes no focus,
// plays a short chime and hides itself after 15 seconds. One banner at a
// time: a new one replaces the one on screen. Main thread only.
class MeetingNotificationBanner : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 100;
    static constexpr int kRightMargin = 20;
    static constexpr int kTopMargin = 10;
    static constexpr int kDismissAfterMs = 15 * 1000;
    // Where the parts sit in the banner (top-left origin).
    static constexpr QRect kIconFrame{12, 30, 40, 40};
    static constexpr QRect kHeadlineFrame{60, 12, 290, 20};
    static constexpr QRect kMeetingTitleFrame{60, 34, 290, 16};
    static constexpr QRect kTimeFrame{60, 52, 290, 14};
    static constexpr QRect kOpenNoteFrame{60, 68, 120, 24};
    static constexpr QRect kDismissFrame{185, 68, 80, 24};

    static MeetingNotificationBanner &shared();

    explicit MeetingNotificationBanner(QObject *parent = nullptr);
    ~MeetingNotificationBanner() override;

    void show(const QUuid &eventId, const QString &title, const QString &meetingTitle, const QString &timeText,
              std::function<void()> onOpenNote);
    // Hides the banner and drops its action; safe when nothing is shown.
    void dismiss();

    // The banner's frame in an available area (screen coordinates, top-left origin).
    static QRect frameFor(const QRect &available);

    // Tests shorten the automatic dismissal.
    void setDismissDelay(int milliseconds) { m_dismissTimer.setInterval(milliseconds); }

    QWidget *window() const { return m_window; }
    std::optional<QUuid> currentEventId() const { return m_currentEventId; }
    bool isDismissPending() const { return m_dismissTimer.isActive(); }
    // The chime is being played.
    bool isChimePlaying() const;

private:
    void handleOpenNote();
    QWidget *makeWindow(const QString &title, const QString &meetingTitle, const QString &timeText);
    void playChime();

    QPointer<QWidget> m_window;
    QTimer m_dismissTimer;
    std::optional<QUuid> m_currentEventId;
    std::function<void()> m_onOpenNote;
    QSoundEffect *m_chime = nullptr;
};
