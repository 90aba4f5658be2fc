/*
 * Shows an offer as a frameless top-level window and passes the answer to the monitor. The
 * monitor's signal leads through showMeetingBanner to show, which clears an earlier banner, builds
 * the window, animates it in and schedules a timeout. A click or the timeout ends in accept or
 * ignore, and both dismiss the banner before they call the monitor. The shared state is m_window,
 * non-null while an offer awaits its answer, and m_timeout, the scheduled call that belongs to
 * that offer.
 */
#include "NotificationBanner.h"

#include "editor/MainQueue.h"
#include "platform/style/Symbols.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/TranscriptionService.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcBanner, "quillet.transcription.banner")

NotificationBanner::NotificationBanner(SystemAudioMonitor &monitor, QObject *parent)
    : QObject(parent), m_monitor(monitor)
{
    connect(&monitor, &SystemAudioMonitor::meetingDetected, this, &NotificationBanner::showMeetingBanner);
}

NotificationBanner::~NotificationBanner()
{
    // The window is created without a parent, so QObject ownership would not delete it. A banner
    // already fading out has left m_window and is deleted by its own animation.
    delete m_window;
}

MainQueue &NotificationBanner::queue() const
{
    // Timeouts are scheduled and cancelled through this choice, so the queue must not be switched
    // while a banner is up: the cancel would go to a queue that never issued the id.
    return m_queue ? *m_queue : MainQueue::shared();
}

QRect NotificationBanner::frameFor(const QRect &available, int contentHeight)
{
    const int height = qMax(kMinimumHeight, contentHeight);
    // Uses x + width because QRect::right() is one less than that. An area of 1920 by 1040 at the
    // origin with content 80 high gives x 1540, y 12, width 360 and height 96.
    return QRect(available.x() + available.width() - kWidth - kRightMargin, available.y() + kTopMargin, kWidth, height);
}

void NotificationBanner::showMeetingBanner()
{
    if (TranscriptionService::shared().isRecording()) {
        qCInfo(lcBanner) << "🔊 [Monitor] ⚠️ Skipping notification - transcription already in progress";
        return;
    }
    qCInfo(lcBanner) << "🔊 [Monitor] ✅ Sustained speech confirmed — showing in-app banner";
    show(qtTrId("notification.conversationDetected"), qtTrId("notification.wantToTakeNotes"));
}

void NotificationBanner::show(const QString &title, const QString &message)
{
    // Removes the previous banner at once and cancels its timeout without calling the monitor, so
    // being replaced does not count as an answer. It runs before the screen check, so the old
    // banner goes even when no new one can be shown.
    dismiss(false);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QWidget *window = makeWindow(title, message);
    window->adjustSize();
    // The wrapped message makes the height depend on the width, so it is measured at the fixed
    // width. A layout that has no such dependence returns -1, and the size hint is used instead.
    const int contentHeight = window->layout()->heightForWidth(kWidth) > 0 ? window->layout()->heightForWidth(kWidth)
                                                                           : window->sizeHint().height();
    const QRect frame = frameFor(screen->availableGeometry(), contentHeight);
    // The animations below set no start value and therefore begin from the window's current
    // position and opacity. The offset and the zero opacity must be in place before they start, or
    // there is nothing to slide or fade.
    window->setGeometry(frame.translated(kSlideDistance, 0));
    window->setWindowOpacity(0.0);
    window->show();
    m_window = window;

    // Parented to the window, so the animations cannot outlive the widget they move.
    auto *group = new QParallelAnimationGroup(window);
    auto *fade = new QPropertyAnimation(window, "windowOpacity", group);
    fade->setDuration(kShowMs);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    auto *slide = new QPropertyAnimation(window, "pos", group);
    slide->setDuration(kShowMs);
    slide->setEndValue(frame.topLeft());
    slide->setEasingCurve(QEasingCurve::OutCubic);
    group->addAnimation(fade);
    group->addAnimation(slide);
    group->start(QAbstractAnimation::DeleteWhenStopped);

    playChime();
    // The timeout takes the same path as the Ignore button. The id is kept so that dismiss can
    // cancel the call when an answer comes first.
    m_timeout = queue().schedule(kTimeoutMs, window, [this] { ignore(); });
}

QWidget *NotificationBanner::makeWindow(const QString &title, const QString &message)
{
    Qt::WindowFlags flags =
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        flags |= Qt::X11BypassWindowManagerHint; // unmanaged: never focused or moved, on every desktop
    auto *window = new QWidget(nullptr, flags);
    window->setObjectName(QStringLiteral("conversationBanner"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    // Leaves the area outside the card's rounded corners clear; the visible background belongs to
    // the card, not to the window.
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setFixedWidth(kWidth);

    auto *card = new QWidget(window);
    card->setObjectName(QStringLiteral("bannerCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the border and radius off the labels and buttons inside the
    // card.
    card->setStyleSheet(QStringLiteral("#bannerCard { background: palette(window); border: 0.5px solid "
                                       "rgba(127, 127, 127, 60); border-radius: 15px; }"));

    auto *iconBox = new QLabel(card);
    iconBox->setFixedSize(42, 42);
    iconBox->setAlignment(Qt::AlignCenter);
    const QColor accent = card->palette().color(QPalette::Highlight);
    QColor tint = accent;
    tint.setAlphaF(0.16);
    iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(tint.name(QColor::HexArgb)));
    const QIcon appIcon = QApplication::windowIcon();
    // The application's icon fills more of the 42-pixel box than the fallback symbol, which is
    // drawn at 18 in the accent colour.
    iconBox->setPixmap(appIcon.isNull() ? Symbols::icon(QStringLiteral("waveform.badge.mic"), accent).pixmap(18, 18)
                                        : appIcon.pixmap(30, 30));

    auto *titleLine = new QLabel(title, card);
    titleLine->setObjectName(QStringLiteral("bannerTitle"));
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as rich text.
    titleLine->setTextFormat(Qt::PlainText);
    QFont titleFont = titleLine->font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    titleLine->setFont(titleFont);
    auto *messageLine = new QLabel(message, card);
    messageLine->setObjectName(QStringLiteral("bannerMessage"));
    messageLine->setTextFormat(Qt::PlainText);
    messageLine->setWordWrap(true);
    messageLine->setForegroundRole(QPalette::PlaceholderText);
    QFont messageFont = messageLine->font();
    // Scales relative to the inherited font: a 13-point default becomes 11.5, and other defaults
    // keep the same ratio.
    messageFont.setPointSizeF(messageFont.pointSizeF() * 11.5 / 13.0);
    messageLine->setFont(messageFont);

    auto *takeNotes = new QPushButton(qtTrId("notification.takeNotes"), card);
    takeNotes->setObjectName(QStringLiteral("takeNotesButton"));
    takeNotes->setDefault(true);
    takeNotes->setFocusPolicy(Qt::NoFocus);
    auto *ignoreButton = new QPushButton(qtTrId("notification.ignore"), card);
    ignoreButton->setObjectName(QStringLiteral("ignoreButton"));
    ignoreButton->setFocusPolicy(Qt::NoFocus);
    // Both connections name this object as receiver, which is what lets dismiss cut them with a
    // single disconnect per button.
    connect(takeNotes, &QPushButton::clicked, this, &NotificationBanner::accept);
    connect(ignoreButton, &QPushButton::clicked, this, &NotificationBanner::ignore);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->setContentsMargins(0, 5, 0, 0);
    buttons->addWidget(takeNotes);
    buttons->addWidget(ignoreButton);
    buttons->addStretch();
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(titleLine);
    texts->addWidget(messageLine);
    texts->addLayout(buttons);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(13, 13, 13, 13);
    row->setSpacing(12);
    row->addWidget(iconBox, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    return window;
}

void NotificationBanner::accept()
{
    // With no current banner there is no offer to answer, so the monitor is not called.
    if (!m_window)
        return;
    qCInfo(lcBanner) << "🔔 [Banner] 'Tomar notas' clicked";
    // Clears m_window before the monitor is called. In the reverse order, a banner raised in
    // direct response to that call would be the one dismissed.
    dismiss(true);
    m_monitor.userAcceptedMeeting();
}

void NotificationBanner::ignore()
{
    // Reached from the button and from the timeout; an offer that has already been answered or
    // replaced is not ignored a second time.
    if (!m_window)
        return;
    qCInfo(lcBanner) << "🔔 [Banner] 'Ignorar' clicked";
    dismiss(true);
    m_monitor.suppressUntilSilence();
}

void NotificationBanner::dismiss(bool animated)
{
    queue().cancel(m_timeout);
    m_timeout = 0;
    if (!m_window)
        return;
    // Detaching the window first makes window() return null at once and lets show put up a new
    // banner while this one fades. From here on only the local pointer refers to the old one.
    QWidget *window = m_window;
    m_window = nullptr;
    // No click may reach a banner that is going.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->disconnect(this);
    if (!animated) {
        window->hide();
        // Deferred deletion keeps the window alive until control returns to the event loop, in
        // case the caller is still inside one of its events.
        window->deleteLater();
        return;
    }
    // Fades from the opacity of the moment, so a banner dismissed while only half visible does not
    // jump to full first. Its parent is the window, which the finished handler then hides and
    // deletes.
    auto *fade = new QPropertyAnimation(window, "windowOpacity", window);
    fade->setDuration(kHideMs);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, window, [window] {
        window->hide();
        window->deleteLater();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void NotificationBanner::playChime()
{
    // Created on the first banner and reused for later ones; as a child of this object it is freed
    // with it.
    if (!m_chime) {
        m_chime = new QSoundEffect(this);
        m_chime->setSource(QUrl(QStringLiteral("qrc:/sounds/conversation-chime.wav")));
        m_chime->setVolume(0.6f);
    }
    m_chime->play(); // silent without an output device
}
