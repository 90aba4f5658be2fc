#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class MainQueue;
class QSoundEffect;
class QWidget;
class SystemAudioMonitor;

// The offer to take notes when a conversation is heard: a small translucent
// window at the top right of the primary screen that takes no focus, shows
// on every desktop, slides in with a short chime of its own and counts as
// ignored when left alone for 12 s. One at a time: a new offer replaces the
// one on screen without ignoring it. Take notes pauses the detector and asks
// for a new note that records; ignore keeps offers away until a long silence.
// Main thread only.
class NotificationBanner : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWidth = 360;
    static constexpr int kMinimumHeight = 96;
    static constexpr int kRightMargin = 20;
    static constexpr int kTopMargin = 12;
    static constexpr int kSlideDistance = 24;
    static constexpr int kShowMs = 220;
    static constexpr int kHideMs = 180;
    static constexpr int kTimeoutMs = 12'000;

    explicit NotificationBanner(SystemAudioMonitor &monitor, QObject *parent = nullptr);
    ~NotificationBanner() override;

    void setMainQueue(MainQueue *queue) { m_queue = queue; }

    // The detector's offer, with the texts of the current language; nothing
    // while a recording runs.
    void showMeetingBanner();
    void show(const QString &title, const QString &message);
    void dismiss(bool animated);

    // The window's frame for a content height in an available area (top-left origin).
    static QRect frameFor(const QRect &available, int contentHeight);

    QWidget *window() const { return m_window; }

private:
    QWidget *makeWindow(const QString &title, const QString &message);
    void accept();
    void ignore();
    void playChime();
    MainQueue &queue() const;

    SystemAudioMonitor &m_monitor;
    MainQueue *m_queue = nullptr;
    QPointer<QWidget> m_window;
    quint64 m_timeout = 0;
    QSoundEffect *m_chime = nullptr;
};
