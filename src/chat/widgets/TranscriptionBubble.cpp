#include "TranscriptionBubble.h"

#include "chat/LiveTranscriptModel.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSidePadding = 20;
constexpr int kRowSpacing = 8;
constexpr int kBubblePaddingX = 12;
constexpr int kBubblePaddingY = 8;
constexpr int kBubbleRadius = 12;
constexpr double kBubbleShare = 0.8;

QFont timeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8.5);
    return font;
}
} // namespace

TranscriptionBubble::Layout TranscriptionBubble::layout(const QStyleOptionViewItem &option,
                                                        const QModelIndex &index) const
{
    Layout result;
    QRect row = option.rect;
    if (row.width() <= 0) {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        row.setWidth(view ? view->viewport()->width() : 400);
    }
    const QRect area = row.adjusted(kSidePadding, 0, -kSidePadding, 0);
    int y = area.top() + (index.row() == 0 ? 0 : kRowSpacing);
    const QString time = index.data(LiveTranscriptModel::TimeTextRole).toString();
    if (!time.isEmpty()) {
        const int timeHeight = QFontMetrics(timeFont()).height();
        y += index.row() == 0 ? 0 : 4;
        result.time = QRect(area.left(), y, area.width(), timeHeight);
        y += timeHeight + 2;
    }
    const int maxText = int(area.width() * kBubbleShare) - 2 * kBubblePaddingX;
    const QRect textBounds = option.fontMetrics.boundingRect(QRect(0, 0, std::max(40, maxText), 10000),
                                                             Qt::TextWordWrap, index.data().toString());
    const int bubbleWidth = textBounds.width() + 2 * kBubblePaddingX;
    const bool user = index.data(LiveTranscriptModel::IsUserRole).toBool();
    const int left = user ? area.right() - bubbleWidth + 1 : area.left();
    result.bubble = QRect(left, y, bubbleWidth, textBounds.height() + 2 * kBubblePaddingY);
    result.text = result.bubble.adjusted(kBubblePaddingX, kBubblePaddingY, -kBubblePaddingX, -kBubblePaddingY);
    result.height = result.bubble.bottom() - row.top() + 1;
    return result;
}

void TranscriptionBubble::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Layout place = layout(option, index);
    const bool user = index.data(LiveTranscriptModel::IsUserRole).toBool();
    const bool live = index.data(LiveTranscriptModel::IsLiveRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!place.time.isNull()) {
        QColor timeColour = NamedColors::color(NamedColor::SecondaryLabel);
        timeColour.setAlphaF(timeColour.alphaF() * 0.6F);
        painter->setPen(timeColour);
        painter->setFont(timeFont());
        painter->drawText(place.time, (user ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                          index.data(LiveTranscriptModel::TimeTextRole).toString());
    }
    QColor fill = user ? NamedColors::color(NamedColor::SystemGreen) : NamedColors::color(NamedColor::SecondaryLabel);
    fill.setAlphaF(user ? (Appearance::shared().isDark() ? 0.35F : 0.18F) : 0.12F);
    QPainterPath path;
    path.addRoundedRect(place.bubble, kBubbleRadius, kBubbleRadius);
    painter->fillPath(path, fill);
    QColor text = NamedColors::color(NamedColor::Label);
    if (live)
        text.setAlphaF(0.7F);
    painter->setPen(text);
    painter->setFont(option.font);
    painter->drawText(place.text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    painter->restore();
}

QSize TranscriptionBubble::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {option.rect.width(), layout(option, index).height};
}
