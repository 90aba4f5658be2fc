/*
 * Draws one calendar event by hand and passes clicks to a callback. The height in sizeHint() and
 * the lines in paintEvent() come from the same fonts and spacings, so a change to one has to be
 * made in the other. Painting works inwards: the bar takes the left edge, the camera mark the
 * right, and the texts share what remains. Whether the event is over is decided while painting, so
 * the row needs a repaint to show it.
 */
#include "CalendarEventRow.h"

#include "model/CalendarEvent.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "sidebar/SidebarEvents.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kVerticalPadding = 4;
constexpr int kBarWidth = 4;
constexpr int kSpacing = 8;
constexpr int kCaptionSpacing = 2;
constexpr int kMarkSpacing = 4;
constexpr int kDocumentMarkSize = 8;

QFont titleFont()
{
    return Fonts::textStyle(Fonts::TextStyle::Subheadline);
}

QFont captionFont()
{
    return Fonts::textStyle(Fonts::TextStyle::Caption);
}

} // namespace

CalendarEventRow::CalendarEventRow(CalendarEvent *event, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), m_event(event), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The title is painted and never set as the button's text, so assistive tools have to be given
    // it here.
    if (m_event)
        setAccessibleName(m_event->title());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

QSize CalendarEventRow::sizeHint() const
{
    // Padding above and below, one title line, the gap and one caption line.
    const int height = 2 * kVerticalPadding + QFontMetrics(titleFont()).height() + kCaptionSpacing
        + QFontMetrics(captionFont()).height();
    return {160, height};
}

QSize CalendarEventRow::minimumSizeHint() const
{
    // Leaves 40 pixels beside the bar for the texts, which are shortened to fit.
    return {kBarWidth + kSpacing + 40, sizeHint().height()};
}

void CalendarEventRow::paintEvent(QPaintEvent *)
{
    // The event can be destroyed while its row is still on screen; the row then stays blank.
    if (!m_event)
        return;
    const Date now = Date::now();
    // An event that ends exactly now is not over yet.
    const bool isOver = m_event->endDate() < now;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = rect().adjusted(0, kVerticalPadding, 0, -kVerticalPadding);

    // Accent bar.
    painter.setPen(Qt::NoPen);
    painter.setBrush(NamedColors::color(SidebarEvents::accentColor(m_event, now)));
    painter.drawRoundedRect(QRectF(content.left(), content.top(), kBarWidth, content.height()), 2, 2);

    // Camera mark on the trailing side.
    int right = content.right();
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    if (m_event->hasMeetingLink()) {
        const int size = QFontMetrics(captionFont()).height();
        // QRect::right() is the last pixel inside, hence the + 1: in a row 160 wide, right is 159
        // and a mark of 12 starts at 148, covering 148 to 159. The texts then end at 159 - 20 =
        // 139.
        Symbols::icon(QStringLiteral("video"), secondary)
            .paint(&painter, QRect(right - size + 1, content.center().y() - size / 2, size, size));
        right -= size + kSpacing;
    }

    // Title, then time range and linked-note mark.
    const int left = content.left() + kBarWidth + kSpacing;
    // In a very narrow row the marks could leave less than nothing, and a negative width is no use
    // for shortening text.
    const int width = std::max(0, right - left);
    const QFontMetrics titleMetrics(titleFont());
    painter.setFont(titleFont());
    painter.setPen(isOver ? secondary : NamedColors::color(NamedColor::Label));
    painter.drawText(QRect(left, content.top(), width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_event->title(), Qt::ElideRight, width));

    const QFontMetrics captionMetrics(captionFont());
    const int captionTop = content.top() + titleMetrics.height() + kCaptionSpacing;
    const QString times = m_event->timeRangeText();
    painter.setFont(captionFont());
    painter.setPen(secondary);
    // Kept as a string of its own because the note mark is placed behind the text as drawn, not
    // behind the full one.
    const QString shownTimes = captionMetrics.elidedText(times, Qt::ElideRight, width);
    painter.drawText(QRect(left, captionTop, width, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownTimes);
    if (m_event->linkedNote()) {
        const int x = left + captionMetrics.horizontalAdvance(shownTimes) + kMarkSpacing;
        QColor blue = NamedColors::color(NamedColor::SystemBlue);
        blue.setAlphaF(0.7);
        const int y = captionTop + (captionMetrics.height() - kDocumentMarkSize) / 2;
        Symbols::icon(QStringLiteral("doc.text.fill"), blue)
            .paint(&painter, QRect(x, y, kDocumentMarkSize, kDocumentMarkSize));
    }
}
