/*
 * Paints each sidebar row from the model's roles: the background first, then the content chosen by
 * the row's kind. The static chevron and plus button rectangles serve both the painting here and
 * the list view's hit tests, so a symbol and its clickable area move together. The only state kept
 * is the drop target row, and setting it does not repaint; the view has to update its viewport.
 */
#include "SidebarItemDelegate.h"

#include "CapsuleBadge.h"
#include "SidebarStyle.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "sidebar/SidebarListModel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr int kMargin = 8;
constexpr qreal kCornerRadius = 6;

void drawSymbol(QPainter *painter, const QString &name, const QColor &tint, const QRect &rect)
{
    Symbols::icon(name, tint).paint(painter, rect);
}

// Centres a square icon vertically. In a 28-pixel row starting at 0, center().y() is 13, so a
// 16-pixel icon starts at 13 - 8 + 1 = 6 and has 6 pixels above and below.
QRect iconRect(int x, const QRect &row, int size)
{
    return {x, row.center().y() - size / 2 + 1, size, size};
}

} // namespace

SidebarItemDelegate::SidebarItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize SidebarItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is the same for all rows, which the view's uniform item sizes rely on.
    return {option.rect.width(), kRowHeight};
}

// The slot takes the full row height, so it is easier to hit than the small symbol in it. At depth
// 2 in a row starting at 0 it begins at 8 + 2 * 16 = 40 and ends at 51.
QRect SidebarItemDelegate::chevronRect(const QRect &row, int depth)
{
    return {row.left() + kMargin + depth * kIndentPerLevel, row.top(), kChevronWidth, row.height()};
}

// Example for a row 240 pixels wide starting at 0: right() is 239, less 25 gives 214, so the
// button covers 197 to 216 and the 14-pixel symbol inside it 200 to 213.
QRect SidebarItemDelegate::plusButtonRect(const QRect &row)
{
    const int right = row.right() - kPlusTrailingPadding;
    // A little larger than the symbol, so the button is easy to hit.
    return {right - kPlusSize - 3, row.center().y() - kPlusSize / 2 - 3, kPlusSize + 6, kPlusSize + 6};
}

void SidebarItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view paints its rows with one shared painter, so pen, brush, font and hints must not
    // leak into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, option, index);
    switch (index.data(SidebarListModel::KindRole).value<SidebarListModel::RowKind>()) {
    case SidebarListModel::RowKind::Home:
    case SidebarListModel::RowKind::Tasks: paintLabelRow(painter, option.rect, index); break;
    case SidebarListModel::RowKind::FoldersHeader: paintHeader(painter, option.rect, index); break;
    case SidebarListModel::RowKind::Folder: paintFolder(painter, option.rect, index); break;
    }
    painter->restore();
}

// The drop target wins over the selection, so a selected row still shows that a drag is over it. A
// row that is neither leaves the colour invalid and gets no fill.
void SidebarItemDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QColor fill;
    if (index.row() == m_dropTargetRow)
        fill = SidebarStyle::withOpacity(NamedColors::color(NamedColor::Accent), 0.15);
    else if (index.data(SidebarListModel::SelectedRole).toBool())
        fill = NamedColors::color(NamedColor::UnemphasizedSelectedContentBackground);
    if (!fill.isValid())
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    // The inset of one pixel at top and bottom keeps the fills of adjacent rows two pixels apart.
    painter->drawRoundedRect(QRectF(option.rect.adjusted(kMargin / 2, 1, -kMargin / 2, -1)), kCornerRadius,
                             kCornerRadius);
}

void SidebarItemDelegate::paintLabelRow(QPainter *painter, const QRect &row, const QModelIndex &index) const
{
    const QColor label = NamedColors::color(NamedColor::Label);
    int x = row.left() + kMargin + 4;
    drawSymbol(painter, index.data(SidebarListModel::SymbolRole).toString(), NamedColors::color(NamedColor::Accent),
               iconRect(x, row, kIconSize));
    x += kIconSize + kSpacing;

    // The right limit of the title. A badge is drawn first, flush with this edge, and its real
    // width then moves the limit left, so a long title is cut off before it instead of running
    // under it.
    int textRight = row.right() - kMargin - 4;
    const QString badge = index.data(SidebarListModel::BadgeRole).toString();
    if (!badge.isEmpty()) {
        const CapsuleBadge::Style style{
            Fonts::textStyle(Fonts::TextStyle::Caption), NamedColors::color(NamedColor::SecondaryLabel),
            SidebarStyle::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.2), 8, 2};
        const QRect drawn = CapsuleBadge::paint(painter, badge, style, textRight, row.center().y());
        textRight = drawn.left() - kSpacing;
    }
    // The font has to be set before eliding, since fontMetrics() measures with the painter's
    // current font.
    painter->setFont(Fonts::textStyle(Fonts::TextStyle::Body));
    painter->setPen(label);
    const QRect textRect(x, row.top(), textRight - x, row.height());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
}

void SidebarItemDelegate::paintHeader(QPainter *painter, const QRect &row, const QModelIndex &index) const
{
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    painter->setFont(Fonts::system(11, Fonts::Weight::Semibold));
    painter->setPen(secondary);
    const QRect plus = plusButtonRect(row);
    const QRect textRect(row.left() + kMargin + 4, row.top(), plus.left() - row.left() - kMargin, row.height());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    // Takes off the 3 pixels that plusButtonRect() added on each side for easier clicking, leaving
    // the symbol at kPlusSize.
    drawSymbol(painter, index.data(SidebarListModel::SymbolRole).toString(), secondary, plus.adjusted(3, 3, -3, -3));
}

void SidebarItemDelegate::paintFolder(QPainter *painter, const QRect &row, const QModelIndex &index) const
{
    const int depth = index.data(SidebarListModel::DepthRole).toInt();
    const QRect chevron = chevronRect(row, depth);
    if (index.data(SidebarListModel::HasChildrenRole).toBool()) {
        // The slot stays when there are no children, so icons line up.
        const QRect symbol(chevron.center().x() - 5, chevron.center().y() - 4, 10, 10);
        // A nested save, so that the rotation ends with the chevron and does not turn the icon and
        // name.
        painter->save();
        if (index.data(SidebarListModel::ExpandedRole).toBool()) {
            // Turns the chevron about its own centre: 90 degrees is clockwise here, so the one
            // pointing right points down when expanded.
            painter->translate(QRectF(symbol).center());
            painter->rotate(90);
            painter->translate(-QRectF(symbol).center());
        }
        drawSymbol(painter, QStringLiteral("chevron.right"), NamedColors::color(NamedColor::SecondaryLabel), symbol);
        painter->restore();
    }
    // right() is the last pixel inside the slot, hence the + 1. At depth 0 the slot covers 8 to
    // 19, the icon starts at 26 and the name at 48.
    int x = chevron.right() + 1 + kSpacing;
    drawSymbol(painter, index.data(SidebarListModel::SymbolRole).toString(),
               index.data(SidebarListModel::TintRole).value<QColor>(), iconRect(x, row, kIconSize));
    x += kIconSize + kSpacing;

    painter->setFont(Fonts::textStyle(Fonts::TextStyle::Body));
    painter->setPen(NamedColors::color(NamedColor::Label));
    const QRect textRect(x, row.top(), row.right() - kMargin - x, row.height());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
}

// The header's tooltip belongs to its plus button alone. Returning true for the whole header keeps
// the default handling from showing the text elsewhere in the row; other row kinds use that
// default.
bool SidebarItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    const auto kind = index.data(SidebarListModel::KindRole).value<SidebarListModel::RowKind>();
    if (kind == SidebarListModel::RowKind::FoldersHeader) {
        if (plusButtonRect(option.rect).contains(event->pos()))
            QToolTip::showText(event->globalPos(), index.data(Qt::ToolTipRole).toString(), view);
        else
            QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
