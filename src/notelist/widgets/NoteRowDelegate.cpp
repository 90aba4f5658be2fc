/*
 * Paints a note's row from the model's roles and turns left clicks on the row's two hover buttons
 * into signals. paint stacks title, preview and footer from top to bottom and hands each its own
 * rectangle. Painting and hit testing take the button places from the same hoverButtonRect, so
 * what is drawn is also what can be clicked. sizeHint and paint must add up the same line heights,
 * or the lines no longer fit the row. Tinted symbols are kept in a hash that all the paint helpers
 * share through paintSymbol.
 */
#include "NoteRowDelegate.h"

#include "notelist/NoteListModel.h"
#include "notelist/NoteThumbnailLoader.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kInsetX = 6; // the inset list's margin around a row
constexpr int kInsetY = 2;
constexpr int kPaddingX = 10;
constexpr int kPaddingY = 8;
constexpr int kLineSpacing = 6;
constexpr int kMarkSide = 10;
constexpr int kHoverButtonSide = 20;
constexpr int kRowCornerRadius = 5;
// Twice the shown side, 68 for 34, so that a picture has enough pixels for a screen with a scale
// of 2.
constexpr int kThumbnailLoadSide = 2 * NoteRowDelegate::kThumbnailSide;

QFont font(Fonts::TextStyle style)
{
    return Fonts::textStyle(style);
}

int lineHeight(Fonts::TextStyle style)
{
    return QFontMetrics(font(style)).height();
}

// The picture and the two text lines share this band, so the taller of them decides: with lines of
// 14 it is max(34, 28) = 34.
int previewLineHeight()
{
    return std::max(NoteRowDelegate::kThumbnailSide, 2 * lineHeight(Fonts::TextStyle::Subheadline));
}

// Takes the full row including its outer margin. It cuts 16 from the left and right and 10 from
// the top and bottom, so a row of 300 by 96 leaves 268 by 76. paint and hoverButtonRect both start
// from this rectangle.
QRect contentRect(const QRect &rowRect)
{
    return rowRect.adjusted(kInsetX + kPaddingX, kInsetY + kPaddingY, -kInsetX - kPaddingX, -kInsetY - kPaddingY);
}

// Multiplies the alpha the colour already has instead of replacing it, so a half transparent label
// colour at 0.1 ends up at 0.05.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

// Up to two lines of text wrapped into width; the second ends in an ellipsis
// when text goes on. Line breaks in the text start new lines.
void drawTwoLines(QPainter *painter, const QRect &rect, QString text, const QFont &font)
{
    // QTextLayout does not break lines at a newline character, but it does at a line separator.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return;
    }
    first.setLineWidth(rect.width());
    first.setPosition(QPointF(0, 0));
    // The line is invalid when the first one has taken all the text; secondStart then stays -1 and
    // only one line is drawn.
    QTextLine second = layout.createLine();
    int secondStart = -1;
    if (second.isValid()) {
        second.setLineWidth(rect.width());
        second.setPosition(QPointF(0, metrics.height()));
        secondStart = second.textStart();
    }
    layout.endLayout();
    first.draw(painter, rect.topLeft());
    if (secondStart < 0)
        return;
    // The second line is drawn from all the remaining text, not from the layout's line, because
    // the elision must see that more follows. Separators become spaces to keep it on one line:
    // "a\nb\nc" shows "a" and below it "b c".
    QString rest = text.mid(secondStart);
    rest.replace(QChar::LineSeparator, u' ');
    painter->setFont(font);
    painter->drawText(QRect(rect.left(), rect.top() + metrics.height(), rect.width(), metrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(rest, Qt::ElideRight, rect.width()));
}

} // namespace

// The loader is kept as a plain pointer and not owned; paintThumbnail accepts a null one and then
// draws the placeholder.
NoteRowDelegate::NoteRowDelegate(NoteThumbnailLoader *thumbnails, QObject *parent)
    : QStyledItemDelegate(parent), m_thumbnails(thumbnails)
{
}

void NoteRowDelegate::paintSymbol(QPainter *painter, const QString &name, const QColor &color, const QRect &rect) const
{
    // Drawn once per look and size, then copied: tinting a symbol anew for
    // every row painted was a good part of painting the rows.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The key must name everything that changes the pixels: symbol, colour with alpha, size and
    // screen scale. If one were left out, a row could get a pixmap made for another look. A new
    // palette colour simply leads to a new entry.
    const QString key = name + u' ' + color.name(QColor::HexArgb) + u' ' + QString::number(rect.width()) + u'x'
        + QString::number(rect.height()) + u'@' + QString::number(scale);
    auto it = m_symbolPixmaps.find(key);
    if (it == m_symbolPixmaps.end()) {
        QPixmap pixmap(rect.size() * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter onPixmap(&pixmap);
        Symbols::icon(name, color).paint(&onPixmap, QRect(QPoint(0, 0), rect.size()));
        // Painting has to end before the pixmap is copied into the hash, since a pixmap should not
        // be shared while a painter is still active on it.
        onPixmap.end();
        it = m_symbolPixmaps.insert(key, pixmap);
    }
    painter->drawPixmap(rect.topLeft(), *it);
}

// The index is not used and the preview line is counted even for notes without one, which gives
// every row the same height; NoteRowsView relies on that when it measures a single row. With line
// heights of 16 for the title, 34 for the preview and 14 for the footer, the sum is 16 + 6 + 34 +
// 6 + 14 = 76, and paddings and margins make it 96.
QSize NoteRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int height = lineHeight(Fonts::TextStyle::Headline) + kLineSpacing + previewLineHeight() + kLineSpacing
        + std::max(lineHeight(Fonts::TextStyle::Caption), kMarkSide + 4);
    return QSize(option.rect.width(), std::max(44, height + 2 * kPaddingY) + 2 * kInsetY);
}

void NoteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY);
    // The selection look comes from the model's role, not from the option's State_Selected, so the
    // view's own selection does not change how a row is drawn.
    const bool selected = index.data(NoteListModel::IsSelectedRole).toBool();
    const bool hovered = option.state & QStyle::State_MouseOver;
    // In an inactive window the selected row gets the muted background, on which the normal label
    // colours are kept; white text goes with the active background only.
    const bool active = option.widget && option.widget->isActiveWindow();
    QColor text = NamedColors::color(NamedColor::Label);
    QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    QColor tertiary = NamedColors::color(NamedColor::TertiaryLabel);
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(NamedColors::color(active ? NamedColor::SelectedContentBackground
                                                    : NamedColor::UnemphasizedSelectedContentBackground));
        painter->drawRoundedRect(row, kRowCornerRadius, kRowCornerRadius);
        if (active) {
            text = Qt::white;
            secondary = withAlpha(Qt::white, 0.8);
            tertiary = withAlpha(Qt::white, 0.6);
        }
    }

    const QRect content = contentRect(option.rect);
    const bool hasPreview = index.data(NoteListModel::HasPreviewLineRole).toBool();
    const int titleHeight = lineHeight(Fonts::TextStyle::Headline);
    const int footerHeight = std::max(lineHeight(Fonts::TextStyle::Caption), kMarkSide + 4);
    const int used = titleHeight + kLineSpacing + (hasPreview ? previewLineHeight() + kLineSpacing : 0) + footerHeight;
    // Rows without a preview line centre what is left in the fixed height. With the line heights
    // 16 and 14, used is 36 of 76, so the title starts 20 lower. The max keeps the start inside
    // the content if the lines ever need more than there is.
    int y = content.top() + std::max(0, (content.height() - used) / 2);
    paintTitleLine(painter, QRect(content.left(), y, content.width(), titleHeight), index, hovered, text);
    y += titleHeight + kLineSpacing;
    if (hasPreview) {
        paintPreviewLine(painter, QRect(content.left(), y, content.width(), previewLineHeight()), index, secondary);
        y += previewLineHeight() + kLineSpacing;
    }
    paintFooter(painter, QRect(content.left(), y, content.width(), footerHeight), index, secondary, tertiary);
    // Drawn last so that the buttons lie on top of the title line. They get the full option.rect,
    // not the inset row, because hoverButtonRect takes off the margins itself.
    if (hovered)
        paintHoverButtons(painter, option.rect, index.data(NoteListModel::IsPinnedRole).toBool());
    painter->restore();
}

// Works from both ends: the pin and lock marks push the left edge in by 14 each, and the right
// edge gives way to the hover buttons or the recording mark. The title is elided to the width
// between them.
void NoteRowDelegate::paintTitleLine(QPainter *painter, const QRect &line, const QModelIndex &index, bool hovered,
                                     const QColor &text) const
{
    const QColor orange = NamedColors::color(NamedColor::SystemOrange);
    int x = line.left();
    const int markTop = line.center().y() - kMarkSide / 2;
    if (index.data(NoteListModel::IsPinnedRole).toBool()) {
        paintSymbol(painter, QStringLiteral("pin.fill"), orange, QRect(x, markTop, kMarkSide, kMarkSide));
        x += kMarkSide + 4;
    }
    if (index.data(NoteListModel::IsLockedRole).toBool()) {
        paintSymbol(painter, QStringLiteral("lock.fill"), orange, QRect(x, markTop, kMarkSide, kMarkSide));
        x += kMarkSide + 4;
    }
    int right = line.right();
    if (hovered) {
        // Leaves 2 * 24 = 48 free for the two buttons. The recording mark would sit under them, so
        // it is left out while the row is hovered.
        right -= 2 * (kHoverButtonSide + 4);
    } else if (index.data(NoteListModel::HasTranscriptionsRole).toBool()) {
        const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
        paintSymbol(painter, QStringLiteral("waveform"), secondary,
                    QRect(line.right() - kMarkSide - 1, markTop, kMarkSide + 2, kMarkSide));
        right -= kMarkSide + 6;
    }
    const QFont headline = font(Fonts::TextStyle::Headline);
    painter->setFont(headline);
    painter->setPen(text);
    const QRect titleRect(x, line.top(), std::max(0, right - x), line.height());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(headline).elidedText(index.data(NoteListModel::TitleRole).toString(), Qt::ElideRight,
                                                        titleRect.width()));
}

void NoteRowDelegate::paintPreviewLine(QPainter *painter, const QRect &line, const QModelIndex &index,
                                       const QColor &secondary) const
{
    // Without a picture the text starts at the left edge; with one it starts 34 + 8 = 42 further
    // in.
    int x = line.left();
    const QUrl url = index.data(NoteListModel::ThumbnailUrlRole).toUrl();
    if (!url.isEmpty()) {
        paintThumbnail(painter, QRect(x, line.top(), kThumbnailSide, kThumbnailSide), url, secondary);
        x += kThumbnailSide + 8;
    }
    const QString preview = index.data(NoteListModel::PreviewTextRole).toString();
    if (preview.isEmpty())
        return;
    // drawTwoLines sets no pen of its own, so the colour has to be set before the call.
    painter->setPen(secondary);
    drawTwoLines(painter, QRect(x, line.top(), std::max(0, line.right() - x), line.height()), preview,
                 font(Fonts::TextStyle::Subheadline));
}

// The clip that rounds the corners is set between save and restore, otherwise it would also cut
// off the footer painted afterwards. The tinted square with a photo symbol stands in whenever the
// image is null.
void NoteRowDelegate::paintThumbnail(QPainter *painter, const QRect &rect, const QUrl &url,
                                     const QColor &secondary) const
{
    QPainterPath clip;
    clip.addRoundedRect(rect, kRowCornerRadius, kRowCornerRadius);
    painter->save();
    painter->setClipPath(clip);
    const QImage image = m_thumbnails ? m_thumbnails->thumbnail(url, kThumbnailLoadSide) : QImage();
    if (!image.isNull()) {
        // Scaled to fill: the shorter side fits, the rest is cut off evenly.
        const QSize shown = image.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        // Centres the enlarged picture on the square and lets the clip cut what sticks out: an
        // image of 100 by 50 is shown as 68 by 34 and loses about 17 on the left and on the right.
        const QRect target(rect.center() - QPoint(shown.width() / 2, shown.height() / 2), shown);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    } else {
        painter->fillRect(rect, withAlpha(secondary, 0.15));
        const QRect mark(rect.center() - QPoint(kMarkSide / 2, kMarkSide / 2), QSize(kMarkSide, kMarkSide));
        paintSymbol(painter, QStringLiteral("photo"), secondary, mark);
    }
    painter->restore();
}

// Filled from right to left: the attachment mark, then the checklist capsule, each moving right
// inwards. The date comes last and is elided to the space that remains.
void NoteRowDelegate::paintFooter(QPainter *painter, const QRect &line, const QModelIndex &index,
                                  const QColor &secondary, const QColor &tertiary) const
{
    const QFont caption = font(Fonts::TextStyle::Caption);
    const QFontMetrics metrics(caption);
    painter->setFont(caption);
    int right = line.right();
    const int markTop = line.center().y() - kMarkSide / 2;
    if (index.data(NoteListModel::HasAttachmentsRole).toBool()) {
        paintSymbol(painter, QStringLiteral("paperclip"), secondary,
                    QRect(right - kMarkSide, markTop, kMarkSide, kMarkSide));
        right -= kMarkSide + 6;
    }
    const QVariant summary = index.data(NoteListModel::TaskSummaryRole);
    // An invalid variant means that no capsule is drawn and the date gets its space.
    if (summary.isValid()) {
        const QString text = summary.toString();
        // Padding, mark, gap, text and padding: a text 20 wide gives 6 + 10 + 4 + 20 + 6 = 46.
        const int width = 6 + kMarkSide + 4 + metrics.horizontalAdvance(text) + 6;
        const QRect capsule(right - width, line.center().y() - (metrics.height() + 4) / 2, width, metrics.height() + 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(secondary, 0.1));
        painter->drawRoundedRect(capsule, capsule.height() / 2.0, capsule.height() / 2.0);
        paintSymbol(painter, QStringLiteral("checkmark.circle"), secondary,
                    QRect(capsule.left() + 6, markTop, kMarkSide, kMarkSide));
        painter->setPen(secondary);
        painter->drawText(QRect(capsule.left() + 6 + kMarkSide + 4, capsule.top(), metrics.horizontalAdvance(text) + 1,
                                capsule.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        right = capsule.left() - 6;
    }
    painter->setPen(tertiary);
    painter->drawText(QRect(line.left(), line.top(), std::max(0, right - line.left()), line.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(index.data(NoteListModel::RelativeDateRole).toString(), Qt::ElideRight,
                                         std::max(0, right - line.left())));
}

// QRect::right() is the last column inside the rectangle, hence the + 1. For a row of 300 by 96 at
// the origin the content ends at column 283, so Delete covers columns 264 to 283 and Pin, moved by
// 24, covers 240 to 259. None yields a null rectangle, which contains no point.
QRect NoteRowDelegate::hoverButtonRect(const QRect &rowRect, HoverButton button)
{
    const QRect content = contentRect(rowRect);
    const int top = content.top();
    const QRect remove(content.right() - kHoverButtonSide + 1, top, kHoverButtonSide, kHoverButtonSide);
    if (button == HoverButton::Delete)
        return remove;
    if (button == HoverButton::Pin)
        return remove.translated(-(kHoverButtonSide + 4), 0);
    return {};
}

// Tests the square around each drawn circle, so its corners count as well. A gap of 4 separates
// the squares, so at most one button matches.
NoteRowDelegate::HoverButton NoteRowDelegate::hoverButtonAt(const QRect &rowRect, const QPoint &point)
{
    for (HoverButton button : {HoverButton::Pin, HoverButton::Delete}) {
        if (hoverButtonRect(rowRect, button).contains(point))
            return button;
    }
    return HoverButton::None;
}

void NoteRowDelegate::paintHoverButtons(QPainter *painter, const QRect &rowRect, bool pinned) const
{
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    const QColor fill = NamedColors::color(NamedColor::ControlBackground);
    const std::pair<HoverButton, QString> buttons[] = {
        {HoverButton::Pin, pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin")},
        {HoverButton::Delete, QStringLiteral("trash")},
    };
    for (const auto &[button, name] : buttons) {
        const QRect rect = hoverButtonRect(rowRect, button);
        painter->setPen(NamedColors::color(NamedColor::Separator));
        painter->setBrush(fill);
        painter->drawEllipse(rect);
        // Leaves 4 free on each side, which makes the symbol 12 by 12 inside the circle of 20.
        paintSymbol(painter, name, secondary, rect.adjusted(4, 4, -4, -4));
    }
}

bool NoteRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The position and option.rect are both in viewport coordinates, so they can be compared
    // directly.
    const HoverButton button = hoverButtonAt(option.rect, mouse->position().toPoint());
    if (button == HoverButton::None)
        return false;
    // The press is accepted without a signal and the release sends it. Returning true for the
    // press matters too: it tells the view that the event is used up, so a click on a button does
    // not select the row. Clicks elsewhere and other mouse buttons return false and take the
    // view's normal course.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (button == HoverButton::Pin)
            Q_EMIT pinClicked(index);
        else
            Q_EMIT deleteClicked(index);
    }
    return true;
}
