#include "MeetingNotificationBanner.h"

#include "platform/style/Symbols.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QVBoxLayout>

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

    auto *icon = new QLabel(window);
    icon->setPixmap(Symbols::icon(QStringLiteral("calendar.badge.clock"), QColor(0x0a, 0x84, 0xff)).pixmap(28, 28));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);

    // Meeting texts come from whoever sent the invitation: shown as plain text.
    auto label = [window](const QString &text, int pixelSize, QFont::Weight weight, const char *name) {
        auto *line = new QLabel(window);
        line->setObjectName(QLatin1String(name));
        line->setTextFormat(Qt::PlainText);
        line->setText(QString(text).replace(u'\n', u' '));
        QFont font = line->font();
        font.setPixelSize(pixelSize);
        font.setWeight(weight);
        line->setFont(font);
        line->setFixedWidth(290);
        return line;
    };
    QLabel *headline = label(title, 13, QFont::Bold, "headline");
    QLabel *meeting = label(meetingTitle, 12, QFont::Medium, "meetingTitle");
    QLabel *time = label(timeText, 11, QFont::Normal, "timeText");
    time->setForegroundRole(QPalette::PlaceholderText);

    auto *openNote = new QPushButton(qtTrId("notification.openNote"), window);
    openNote->setObjectName(QStringLiteral("openNote"));
    openNote->setFocusPolicy(Qt::NoFocus);
    auto *dismissButton = new QPushButton(qtTrId("notification.dismiss"), window);
    dismissButton->setObjectName(QStringLiteral("dismiss"));
    dismissButton->setFocusPolicy(Qt::NoFocus);
    connect(openNote, &QPushButton::clicked, this, &MeetingNotificationBanner::handleOpenNote);
    connect(dismissButton, &QPushButton::clicked, this, &MeetingNotificationBanner::dismiss);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openNote);
    buttons->addWidget(dismissButton);
    buttons->addStretch();
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(headline);
    texts->addWidget(meeting);
    texts->addWidget(time);
    texts->addLayout(buttons);
    auto *layout = new QHBoxLayout(window);
    layout->setContentsMargins(12, 6, 10, 6);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addLayout(texts);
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
