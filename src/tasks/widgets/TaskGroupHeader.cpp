/*
 * Places, paints and hit-tests the header row of one group from a content value and a rectangle.
 * The constructor runs layOut() once to store the part rectangles, and partRect(), partAt() and
 * paint() only read them, so a click lands on what was drawn as long as both were given the same
 * content and rectangle. The size helpers at the top feed both height() and layOut(), which ties
 * the height of a row to the parts placed in it.
 */
#include "TaskGroupHeader.h"

#include "TaskRowPainting.h"
#include "platform/locale/CountText.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "tasks/TaskItemData.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {

constexpr qreal kChevronFontSize = 10;
constexpr int kChevronFrameWidth = 14;
constexpr qreal kTitleFontSize = 14;
constexpr qreal kOpenIconFontSize = 10;
constexpr qreal kOpenTextFontSize = 11;
constexpr int kOpenSpacing = 4;
constexpr int kOpenHorizontalPadding = 8;
constexpr int kOpenVerticalPadding = 3;
constexpr qreal kBadgeFontSize = 12;
constexpr int kBadgeHorizontalPadding = 8;
constexpr int kBadgeVerticalPadding = 2;

const TaskRowPainting::RowFont &titleFont()
{
    return TaskRowPainting::rowFont(kTitleFontSize, Fonts::Weight::Semibold);
}
const TaskRowPainting::RowFont &openFont()
{
    return TaskRowPainting::rowFont(kOpenTextFontSize);
}
const TaskRowPainting::RowFont &badgeFont()
{
    return TaskRowPainting::rowFont(kBadgeFontSize, Fonts::Weight::Medium);
}

// Size of the whole capsule: icon, gap and translated label, plus the padding on both sides.
// paint() takes the same padding and icon width off again, so the two have to change together.
QSize openNoteSize()
{
    const TaskRowPainting::RowFont &font = openFont();
    const int width =
        TaskRowPainting::symbolSize(kOpenIconFontSize) + kOpenSpacing + font.labelWidth(qtTrId("tasks.openNote"));
    return QSize(width + 2 * kOpenHorizontalPadding, font.height() + 2 * kOpenVerticalPadding);
}

QSize badgeSize(const QString &text)
{
    const TaskRowPainting::RowFont &font = badgeFont();
    return QSize(font.labelWidth(text) + 2 * kBadgeHorizontalPadding, font.height() + 2 * kBadgeVerticalPadding);
}

} // namespace

TaskGroupHeader::Content TaskGroupHeader::Content::fromIndex(const QModelIndex &index, qreal chevronAngle)
{
    Content content;
    content.title = index.data(Qt::DisplayRole).toString();
    content.completedCount = index.data(TaskItemData::CompletedCountRole).toInt();
    content.taskCount = index.data(TaskItemData::TaskCountRole).toInt();
    content.chevronAngle = chevronAngle;
    return content;
}

QString TaskGroupHeader::Content::badgeText() const
{
    return CountText::progress(completedCount, taskCount);
}

TaskGroupHeader::TaskGroupHeader(const Content &content, const QRect &rect) : m_content(content), m_rect(rect)
{
    layOut();
}

// Needs no content: the badge's height comes from its font and padding alone, so "0/0" measures
// the same as any other count.
int TaskGroupHeader::height()
{
    const int title = titleFont().height();
    const int tallest = std::max({title, openNoteSize().height(), badgeSize(QStringLiteral("0/0")).height()});
    return tallest + 2 * kVerticalPadding;
}

void TaskGroupHeader::layOut()
{
    const QRect inner = m_rect.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    const auto centred = [&](int x, QSize size) {
        return QRect(x, inner.top() + (inner.height() - size.height()) / 2, size.width(), size.height());
    };
    const QSize badge = badgeSize(m_content.badgeText());
    // QRect::right() is the last column inside, hence the + 1. In a 400 wide row at x 0, inner
    // covers 16 to 383 and a 40 wide badge starts at 384 - 40 = 344.
    m_badge = centred(inner.right() + 1 - badge.width(), badge);
    const QSize open = openNoteSize();
    m_openNote = centred(m_badge.left() - kSpacing - open.width(), open);
    m_chevron = QRect(inner.left(), inner.top(), kChevronFrameWidth, inner.height());
    const int titleLeft = m_chevron.right() + 1 + kSpacing;
    // In the same example a 100 wide open button starts at 344 - 8 - 100 = 236 and the title at 30
    // + 8 = 38, which leaves 236 - 24 - 38 = 174 pixels. A row too narrow for its parts would give
    // a negative number, which becomes 0.
    const int room = qMax(0, m_openNote.left() - kSpacing - kMinimumGap - kSpacing - titleLeft);
    const int wanted = titleFont().width(m_content.title) + 1;
    // A short title keeps only its own width, so the collapse part ends with the text and a click
    // in the flexible gap hits no part.
    const int titleWidth = qMin(room, wanted);
    m_title = QRect(titleLeft, inner.top(), titleWidth, inner.height());
    m_collapse = m_chevron.united(m_title);
}

QRect TaskGroupHeader::partRect(Part part) const
{
    switch (part) {
    case Part::Collapse: return m_collapse;
    case Part::OpenNote: return m_openNote;
    case Part::Badge: return m_badge;
    case Part::None: break;
    }
    return {};
}

TaskGroupHeader::Part TaskGroupHeader::partAt(const QPoint &point) const
{
    // Collapse is asked first, so it wins where a very narrow row makes the right-aligned parts
    // run over the chevron.
    for (Part part : {Part::Collapse, Part::OpenNote, Part::Badge}) {
        if (partRect(part).contains(point))
            return part;
    }
    return Part::None;
}

void TaskGroupHeader::paint(QPainter *painter) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    const int chevron = TaskRowPainting::symbolSize(kChevronFontSize);
    // The inner save and restore confine the turn to the chevron. With the origin moved to its
    // centre, the symbol is drawn around (0, 0) and rotates in place; 90 degrees makes
    // "chevron.right" point down.
    painter->save();
    painter->translate(QRectF(m_chevron).center());
    painter->rotate(m_content.chevronAngle);
    TaskRowPainting::drawSymbol(painter, QRect(-chevron / 2, -chevron / 2, chevron, chevron),
                                QStringLiteral("chevron.right"), NamedColors::color(NamedColor::SecondaryLabel));
    painter->restore();

    painter->setFont(titleFont().font);
    painter->setPen(NamedColors::color(NamedColor::Label));
    painter->drawText(m_title, Qt::AlignVCenter | Qt::AlignLeft,
                      titleFont().metrics.elidedText(m_content.title, Qt::ElideRight, m_title.width()));

    const QColor accent = NamedColors::color(NamedColor::Accent);
    TaskRowPainting::fillCapsule(painter, m_openNote, TaskRowPainting::withOpacity(accent, 0.1));
    const QRect open = m_openNote.adjusted(kOpenHorizontalPadding, kOpenVerticalPadding, -kOpenHorizontalPadding,
                                           -kOpenVerticalPadding);
    const int icon = TaskRowPainting::symbolSize(kOpenIconFontSize);
    TaskRowPainting::drawSymbol(painter, QRect(open.left(), open.top(), icon, open.height()),
                                QStringLiteral("doc.text"), accent);
    painter->setFont(openFont().font);
    painter->setPen(accent);
    painter->drawText(open.adjusted(icon + kOpenSpacing, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      qtTrId("tasks.openNote"));

    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    TaskRowPainting::fillCapsule(painter, m_badge, TaskRowPainting::withOpacity(secondary, 0.1));
    painter->setFont(badgeFont().font);
    painter->setPen(secondary);
    painter->drawText(m_badge, Qt::AlignCenter, m_content.badgeText());
    painter->restore();
}
