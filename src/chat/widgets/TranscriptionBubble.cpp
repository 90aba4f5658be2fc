/*
 * Measures and draws one row of the transcript list, with no widget per row and no state kept
 * between calls. One layout function works out the rectangles of the time label, bubble, header
 * and text from the row's data and the width on offer. The size hint takes its height and the
 * painting fills its rectangles, so the two agree as long as they get the same width and font. The
 * header's widths are added up in both the layout and the painting and must change together.
 */
#include "TranscriptionBubble.h"

#include "ChatBubble.h"
#include "chat/LiveTranscriptModel.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSidePadding = 20;
constexpr int kRowSpacing = 8;
constexpr int kBubblePaddingX = 14;
constexpr int kBubblePaddingY = 10;
constexpr int kBubbleRadius = 16;
constexpr int kOppositeSpace = 40;
constexpr int kHeaderSpacing = 4;
constexpr int kLiveDot = 5;

QFont timeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    return font;
}

QFont speakerFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont textFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(14);
    return font;
}

QString speakerLabel(bool user)
{
    return qtTrId(user ? "speaker.you" : "speaker.other");
}
} // namespace

QColor TranscriptionBubble::bubbleColor(bool user, bool dark)
{
    // The same fills as the conversation's bubbles.
    return ChatBubble::bubbleColor(user, dark);
}

TranscriptionBubble::Layout TranscriptionBubble::layout(const QStyleOptionViewItem &option,
                                                        const QModelIndex &index) const
{
    Layout result;
    QRect row = option.rect;
    // Wrapping needs a width, and the option may come without one when a size is asked for. The
    // viewport's width stands in, or 400 when there is no view.
    if (row.width() <= 0) {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        row.setWidth(view ? view->viewport()->width() : 400);
    }
    const QRect area = row.adjusted(kSidePadding, 0, -kSidePadding, 0);
    // The first row starts flush with the top. For a later row at 100 with a time label 13 high,
    // the label starts at 100 + 8 + 4 = 112 and the bubble at 112 + 13 + 2 = 127.
    int y = area.top() + (index.row() == 0 ? 0 : kRowSpacing);
    const QString time = index.data(LiveTranscriptModel::TimeTextRole).toString();
    if (!time.isEmpty()) {
        const int timeHeight = QFontMetrics(timeFont()).height();
        y += index.row() == 0 ? 0 : 4;
        result.time = QRect(area.left(), y, area.width(), timeHeight);
        y += timeHeight + 2;
    }
    const bool user = index.data(LiveTranscriptModel::IsUserRole).toBool();
    const QFontMetrics speaker(speakerFont(option.font));
    const QFontMetrics text(textFont(option.font));
    // A row 400 wide leaves an area of 360 and 360 - 40 - 28 = 292 for text. The floor of 40 keeps
    // the wrapping width positive in a very narrow row.
    const int maxText = std::max(40, area.width() - kOppositeSpace - 2 * kBubblePaddingX);
    // The great height is just room to grow into; the result is as tall as the wrapped text.
    const QRect textBounds = text.boundingRect(QRect(0, 0, maxText, 100000), Qt::TextWordWrap, index.data().toString());
    const int headerWidth = 10 + kHeaderSpacing + speaker.horizontalAdvance(speakerLabel(user))
        + (index.data(LiveTranscriptModel::IsLiveRole).toBool() ? kHeaderSpacing + kLiveDot : 0);
    const int headerHeight = std::max(10, speaker.height());
    // A short text still gets a bubble wide enough for its header: text 30 wide under a header of
    // 70 gives content of 70 and a bubble of 98.
    const int contentWidth = std::min(maxText, std::max(textBounds.width(), headerWidth));
    const int bubbleWidth = contentWidth + 2 * kBubblePaddingX;
    // QRect::right() is the last pixel inside, hence the + 1: with an area ending at 379, a bubble
    // 98 wide starts at 282 and ends at 379 too.
    const int left = user ? area.right() - bubbleWidth + 1 : area.left();
    result.bubble =
        QRect(left, y, bubbleWidth, headerHeight + kHeaderSpacing + textBounds.height() + 2 * kBubblePaddingY);
    const QRect inner = result.bubble.adjusted(kBubblePaddingX, kBubblePaddingY, -kBubblePaddingX, -kBubblePaddingY);
    result.header = QRect(inner.left(), inner.top(), inner.width(), headerHeight);
    result.text = QRect(inner.left(), inner.top() + headerHeight + kHeaderSpacing, inner.width(), textBounds.height());
    // Counted from the row's top, so the spacing and time label above the bubble are included. A
    // bubble 72 high that starts 8 below the top gives 80.
    result.height = result.bubble.bottom() - row.top() + 1;
    return result;
}

void TranscriptionBubble::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Layout place = layout(option, index);
    const bool user = index.data(LiveTranscriptModel::IsUserRole).toBool();
    const bool live = index.data(LiveTranscriptModel::IsLiveRole).toBool();
    const bool dark = Appearance::shared().isDark();
    const Qt::Alignment side = user ? Qt::AlignRight : Qt::AlignLeft;
    // The view uses one painter for many rows, so pen, brush, font and render hint are put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!place.time.isNull()) {
        QColor timeColour = NamedColors::color(NamedColor::SecondaryLabel);
        timeColour.setAlphaF(timeColour.alphaF() * 0.6F);
        painter->setPen(timeColour);
        painter->setFont(timeFont());
        painter->drawText(place.time, side | Qt::AlignVCenter,
                          index.data(LiveTranscriptModel::TimeTextRole).toString());
    }
    QPainterPath path;
    path.addRoundedRect(place.bubble, kBubbleRadius, kBubbleRadius);
    painter->fillPath(path, bubbleColor(user, dark));

    // The header: the speaker's symbol and name, and the red dot of a turn still growing.
    const QColor accent = NamedColors::color(user ? NamedColor::SystemBlue : NamedColor::SystemGreen);
    const QFont speaker = speakerFont(option.font);
    const QString name = speakerLabel(user);
    const int nameWidth = QFontMetrics(speaker).horizontalAdvance(name);
    const int headerWidth = 10 + kHeaderSpacing + nameWidth + (live ? kHeaderSpacing + kLiveDot : 0);
    // On the user's side the symbol, name and dot are placed as one group that ends at the
    // header's right edge, which is why the dot's width has to be known before anything is drawn.
    int x = user ? place.header.right() + 1 - headerWidth : place.header.left();
    const int middle = place.header.center().y();
    Symbols::icon(user ? QStringLiteral("mic.fill") : QStringLiteral("speaker.wave.2.fill"), accent)
        .paint(painter, QRect(x, middle - 5, 10, 10));
    x += 10 + kHeaderSpacing;
    painter->setPen(accent);
    painter->setFont(speaker);
    painter->drawText(QRect(x, place.header.top(), nameWidth, place.header.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      name);
    if (live) {
        x += nameWidth + kHeaderSpacing;
        painter->setPen(Qt::NoPen);
        painter->setBrush(NamedColors::color(NamedColor::SystemRed));
        painter->drawEllipse(QRectF(x, middle - kLiveDot / 2.0, kLiveDot, kLiveDot));
    }

    // Text is drawn with the pen, which the live dot may have switched off.
    painter->setPen(dark ? QColor(Qt::white) : NamedColors::color(NamedColor::Label));
    painter->setFont(textFont(option.font));
    // Uses the font and wrapping flag the layout measured with; a difference would break lines
    // elsewhere and overrun the measured height.
    painter->drawText(place.text, Qt::TextWordWrap | side | Qt::AlignTop, index.data().toString());
    painter->restore();
}

QSize TranscriptionBubble::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {option.rect.width(), layout(option, index).height};
}
