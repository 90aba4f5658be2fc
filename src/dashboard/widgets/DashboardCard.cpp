/*
 * Lays out the frame that cards share: a header with icon and title, a content area below, and a
 * refresh button and busy bar that float in the corner outside the layout. Enter and leave events
 * go through setHovered, which animates the hoverProgress property; each step lands in
 * setHoverProgress and is handed on to the shadow effect. The refresh action and the refreshing
 * flag both end in updateCorner, which decides what the corner shows. A card with data asks
 * showsOtherThan first and rebuilds its content only when that returns true.
 */
#include "DashboardCard.h"

#include "CardHoverEffect.h"
#include "DashboardStyle.h"
#include "platform/style/Symbols.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QToolButton>

namespace {
constexpr int kPadding = 16;
// Used both for the painted box and for the effect's shadow, so that the shadow keeps to the
// card's corners.
constexpr int kRadius = 12;
constexpr int kHoverMs = 200;
} // namespace

DashboardCard::DashboardCard(const QString &title, const QString &icon, QWidget *parent)
    : QFrame(parent), m_iconName(icon), m_content(new QWidget(this)), m_contentLayout(new QVBoxLayout(m_content)),
      m_refresh(new QToolButton(this)), m_progress(new QProgressBar(this)), m_hoverEffect(new CardHoverEffect(kRadius)),
      m_hoverAnimation(new QPropertyAnimation(this, "hoverProgress", this))
{
    setObjectName(QStringLiteral("dashboardCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(12, 12);
    m_title =
        DashboardStyle::label(QString(), Fonts::system(11, Fonts::Weight::Semibold), NamedColor::SecondaryLabel, this);
    QFont titleFont = m_title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_title->setFont(titleFont);
    header->addWidget(m_icon);
    header->addWidget(m_title);
    header->addStretch();
    layout->addLayout(header);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    setTitle(title);

    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setToolTip(qtTrId("dashboard.refresh"));
    m_refresh->setFixedSize(31, 31);
    m_refresh->hide();
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        // refreshButton() hands the button out, so a click can be triggered with no action set;
        // calling an empty std::function would throw.
        if (m_refreshAction)
            m_refreshAction();
    });
    m_progress->setObjectName(QStringLiteral("refreshProgress"));
    // An empty range turns the bar into a moving busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(24, 6);
    m_progress->hide();

    m_hoverEffect->installOn(this);
    m_hoverAnimation->setDuration(kHoverMs);
    m_hoverAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // A new effect is enabled; setting 0 switches it off until the pointer first enters.
    setHoverProgress(0);
    applyColors();
}

QString DashboardCard::title() const
{
    return m_titleText;
}

void DashboardCard::setTitle(const QString &title)
{
    // The text is kept as given because the label holds only the upper-case form, from which
    // title() could not recover it.
    m_titleText = title;
    m_title->setText(title.toUpper());
}

void DashboardCard::clearContent()
{
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        else if (QLayout *layout = item->layout())
            delete layout;
        delete item;
    }
    // Widgets that had no item of their own in the content layout are still children of m_content
    // and are removed here.
    qDeleteAll(m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

bool DashboardCard::showsOtherThan(const QString &fingerprint)
{
    // The flag makes the first call return true even for an empty fingerprint. A true result also
    // records the new text, so the caller must rebuild then: asking again with the same text
    // returns false.
    if (m_hasFingerprint && fingerprint == m_fingerprint)
        return false;
    m_fingerprint = fingerprint;
    m_hasFingerprint = true;
    return true;
}

void DashboardCard::setRefreshAction(std::function<void()> action)
{
    m_refreshAction = std::move(action);
    updateCorner();
}

void DashboardCard::setRefreshing(bool refreshing)
{
    m_refreshing = refreshing;
    updateCorner();
}

void DashboardCard::updateCorner()
{
    m_progress->setVisible(m_refreshing);
    m_refresh->setVisible(!m_refreshing && bool(m_refreshAction));
    // Both controls are placed by hand, hence the call from resizeEvent too. On a 300 by 200 card
    // the button goes to (269, 169) and the bar to (264, 182).
    m_refresh->move(width() - m_refresh->width(), height() - m_refresh->height());
    m_progress->move(width() - m_progress->width() - 12, height() - m_progress->height() - 12);
    m_refresh->raise();
    m_progress->raise();
}

void DashboardCard::setHoverProgress(double progress)
{
    m_hoverProgress = progress;
    // The widget that carries the effect owns it and may be deleted before the card, which clears
    // this pointer.
    if (!m_hoverEffect)
        return;
    m_hoverEffect->setProgress(progress);
    // At rest the shadow is too faint to see and the scale is 1: the card is
    // painted directly instead of through an image of itself.
    m_hoverEffect->setEnabled(progress > 0);
}

void DashboardCard::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hoverAnimation->stop();
    // Starting from the current progress avoids a jump when the pointer turns back midway: leaving
    // at 0.4 runs from 0.4 down to 0, still over the full duration.
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverAnimation->start();
}

void DashboardCard::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QFrame::enterEvent(event);
}

void DashboardCard::leaveEvent(QEvent *event)
{
    setHovered(false);
    QFrame::leaveEvent(event);
}

void DashboardCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateCorner();
}

void DashboardCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyColors();
}

void DashboardCard::applyColors()
{
    // The symbols are tinted as they are made, so a palette change needs new ones; paintEvent
    // looks its colours up on each painting.
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    m_icon->setPixmap(Symbols::icon(m_iconName, secondary).pixmap(12, 12));
    m_refresh->setIcon(Symbols::icon(QStringLiteral("arrow.clockwise"), secondary));
    m_refresh->setIconSize(QSize(11, 11));
}

void DashboardCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one unit wide is centred on its path, so the half-unit inset keeps the whole border
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(DashboardStyle::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.15), 1));
    painter.setBrush(NamedColors::color(NamedColor::ControlBackground));
    painter.drawRoundedRect(box, kRadius, kRadius);
}
