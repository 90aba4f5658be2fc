#include "MeetingNotificationBanner.h"

#include "platform/style/Symbols.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>

MeetingNotificationBanner &MeetingNotificationBanner::shared()
{
    static MeetingNotificationBanner instance;
    return instance;
}

MeetingNotificationBanner::MeetingNotificationBanner(QObject *parent) : QObject(parent)
{
    m_dismissTimer.setSingleShot(true);
    m_dismissTimer.setInterval(kDismissAfterMs);
    connect(&m_dismissTimer, &QTimer::timeout, this, &MeetingNotificationBanner::dismiss);
}

MeetingNotificationBanner::~MeetingNotificationBanner()
{
    delete m_window;
}

QRect MeetingNotificationBanner::frameFor(const QRect &available)
{
    return QRect(available.x() + available.width() - kWidth - kRightMargin, available.y() + kTopMargin, kWidth,
                 kHeight);
}

void MeetingNotificationBanner::show(const QUuid &eventId, const QString &title, const QString &meetingTitle,
                                     const QString &timeText, std::function<void()> onOpenNote)
{
    m_dismissTimer.stop();
    delete m_window;
    m_currentEventId = eventId;
    m_onOpenNote = std::move(onOpenNote);
    playChime();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_window = makeWindow(title, meetingTitle, timeText);
    m_window->setGeometry(frameFor(screen->availableGeometry()));
    m_window->show();
    m_dismissTimer.start();
}

QWidget *MeetingNotificationBanner::makeWindow(const QString &title, const QString &meetingTitle,
                                               const QString &timeText)
{
    auto *window = new QWidget(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setObjectName(QStringLiteral("meetingBanner"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_StyledBackground);
    window->setStyleSheet(QStringLiteral("#meetingBanner { background: palette(window); border: 1px solid "
                                         "palette(mid); border-radius: 12px; }"));
    window->setFixedSize(kWidth, kHeight);

    // Each part has its own place in the 360 by 100 banner; nothing is laid out by size.
    auto *icon = new QLabel(window);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(Symbols::icon(QStringLiteral("calendar.badge.clock"), QColor(0x0a, 0x84, 0xff)).pixmap(28, 28));
    icon->setAlignment(Qt::AlignCenter);
    icon->setGeometry(kIconFrame);

    // Meeting texts come from whoever sent the invitation: shown as plain text,
    // on one line, cut with an ellipsis where they are longer than the line.
    auto label = [window](const QString &text, int pixelSize, QFont::Weight weight, const char *name,
                          const QRect &frame) {
        auto *line = new QLabel(window);
        line->setObjectName(QLatin1String(name));
        line->setTextFormat(Qt::PlainText);
        QFont font = line->font();
        font.setPixelSize(pixelSize);
        font.setWeight(weight);
        line->setFont(font);
        line->setText(QFontMetrics(font).elidedText(QString(text).replace(u'\n', u' '), Qt::ElideRight, frame.width()));
        line->setGeometry(frame);
        return line;
    };
    label(title, 13, QFont::Bold, "headline", kHeadlineFrame);
    label(meetingTitle, 12, QFont::Medium, "meetingTitle", kMeetingTitleFrame);
    QLabel *time = label(timeText, 11, QFont::Normal, "timeText", kTimeFrame);
    time->setForegroundRole(QPalette::PlaceholderText);

    auto button = [window](const QString &text, const char *name, const QRect &frame) {
        auto *push = new QPushButton(text, window);
        push->setObjectName(QLatin1String(name));
        push->setFocusPolicy(Qt::NoFocus);
        QFont font = push->font();
        font.setPixelSize(11); // the small control size
        push->setFont(font);
        push->setGeometry(frame);
        return push;
    };
    QPushButton *openNote = button(qtTrId("notification.openNote"), "openNote", kOpenNoteFrame);
    QPushButton *dismissButton = button(qtTrId("notification.dismiss"), "dismiss", kDismissFrame);
    connect(openNote, &QPushButton::clicked, this, &MeetingNotificationBanner::handleOpenNote);
    connect(dismissButton, &QPushButton::clicked, this, &MeetingNotificationBanner::dismiss);
    return window;
}

void MeetingNotificationBanner::handleOpenNote()
{
    // Taken first, so the action runs exactly once.
    const std::function<void()> action = std::exchange(m_onOpenNote, {});
    if (action)
        action();
    dismiss();
}

void MeetingNotificationBanner::dismiss()
{
    m_dismissTimer.stop();
    m_onOpenNote = {};
    m_currentEventId.reset();
    if (!m_window)
        return;
    // No click may reach the banner once it is going.
    for (QPushButton *button : m_window->findChildren<QPushButton *>())
        button->disconnect(this);
    m_window->hide();
    m_window->deleteLater();
    m_window = nullptr;
}

bool MeetingNotificationBanner::isChimePlaying() const
{
    return m_chime && m_chime->isPlaying();
}

void MeetingNotificationBanner::playChime()
{
    if (!m_chime) {
        m_chime = new QSoundEffect(this);
        m_chime->setSource(QUrl(QStringLiteral("qrc:/sounds/meeting-chime.wav")));
    }
    m_chime->play();
}
