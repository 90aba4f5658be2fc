/*
 * Places, paints and hit-tests one task row. The constructor runs layOut(), which puts the
 * checkbox at the left, the date control and the priority menu from the right edge inwards, and
 * gives the title the rest; partRect(), partAt() and paint() read those rectangles. The static
 * height() works without a row and repeats the width arithmetic of layOut() through the same size
 * helpers, so the two have to change together. Hovering alters only what is painted, not the
 * layout, so the title does not rewrap when the pointer enters the row.
 */
#include "TaskItemRow.h"

#include "TaskRowPainting.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "tasks/TaskItemData.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr qreal kCheckboxFontSize = 18;
constexpr qreal kRowTitleFontSize = 13;
constexpr qreal kControlFontSize = 10;
constexpr qreal kRowChevronFontSize = 7;
constexpr qreal kPillCalendarFontSize = 9;
constexpr int kPillHorizontalPadding = 7;
constexpr int kPillVerticalPadding = 4;
constexpr int kPriorityDot = 8;
constexpr int kPriorityLabelSpacing = 4;
constexpr int kPillSpacing = 3;
constexpr int kMaximumTitleLines = 2;

const TaskRowPainting::RowFont &controlFont()
{
    return TaskRowPainting::rowFont(kControlFontSize, Fonts::Weight::Medium);
}

const TaskRowPainting::RowFont &titleRowFont(bool isCompleted)
{
    return TaskRowPainting::rowFont(kRowTitleFontSize, Fonts::Weight::Regular, isCompleted);
}

QString priorityLabelText(const TaskItemRow::Content &content)
{
    return content.priority == TaskPriority::None ? qtTrId("tasks.priority.label") : displayName(content.priority);
}

// Shared by height() and layOut(); a different size in one of them would change its title width
// and perhaps its line count.
int checkboxSize()
{
    return TaskRowPainting::symbolSize(kCheckboxFontSize) + 2;
}

// Draws text word-wrapped in rect, at most maxLines lines, the last one
// elided when the text goes on.
void drawWrapped(QPainter *painter, const QRect &rect, const QString &text, const TaskRowPainting::RowFont &rowFont,
                 int maxLines)
{
    // The text takes the painter's current pen, which the caller has to set first.
    const QFont &font = rowFont.font;
    const QFontMetricsF &metrics = rowFont.metrics;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qsizetype elidedFrom = -1;
    for (int lineNumber = 0; lineNumber < maxLines; ++lineNumber) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before textLength() is asked, since it decides where the line
        // breaks.
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, y));
        y += metrics.lineSpacing();
        // Only the last allowed line can be cut. With maxLines 2 and 60 characters broken after 25
        // and 50, the second line starts at 25 and ends at 50 < 60, so elidedFrom becomes 25.
        if (lineNumber == maxLines - 1 && line.textStart() + line.textLength() < text.size())
            elidedFrom = line.textStart();
    }
    layout.endLayout();

    painter->setFont(font);
    // A cut line is not drawn by the layout but painted below from the string, because
    // elidedText() needs the whole remaining text to see that it does not fit. In the example
    // shown is 1 and text.mid(25) is elided.
    const int shown = elidedFrom < 0 ? layout.lineCount() : layout.lineCount() - 1;
    for (int i = 0; i < shown; ++i)
        layout.lineAt(i).draw(painter, rect.topLeft());
    if (elidedFrom >= 0) {
        const QString rest = metrics.elidedText(text.mid(elidedFrom), Qt::ElideRight, rect.width());
        // drawText() with a point expects the baseline, so the ascent is added to the top of the
        // line.
        painter->drawText(QPointF(rect.left(), rect.top() + shown * metrics.lineSpacing() + metrics.ascent()), rest);
    }
}

} // namespace

TaskItemRow::Content TaskItemRow::Content::fromIndex(const QModelIndex &index)
{
    Content content;
    content.title = index.data(Qt::DisplayRole).toString();
    content.isCompleted = index.data(TaskItemData::CompletedRole).toBool();
    content.priority = TaskPriority(index.data(TaskItemData::PriorityRole).toInt());
    // An invalid variant means no due date and leaves the optional empty. A valid one counts as a
    // due date even if its string is empty.
    const QVariant label = index.data(TaskItemData::DueDateLabelRole);
    if (label.isValid())
        content.dueDateLabel = label.toString();
    content.urgency = DateUrgency(index.data(TaskItemData::UrgencyRole).toInt());
    return content;
}

TaskItemRow::TaskItemRow(const Content &content, const QRect &rect, bool isHovered)
    : m_content(content), m_rect(rect), m_isHovered(isHovered)
{
    layOut();
}

QFont TaskItemRow::titleFont(bool isCompleted)
{
    return titleRowFont(isCompleted).font;
}

// Adds up the widths that paintPriorityMenu() walks through: dot and gap if a priority is set,
// label, gap, chevron. With a priority, a 40 wide label and a 7 wide chevron this is 12 + 40 + 4 +
// 7 = 63, and 77 with the padding. Something added there without room here would run out of the
// capsule.
QSize TaskItemRow::priorityMenuSize(const Content &content)
{
    const TaskRowPainting::RowFont &metrics = controlFont();
    int width = metrics.labelWidth(priorityLabelText(content));
    if (content.priority != TaskPriority::None)
        width += kPriorityDot + kPriorityLabelSpacing;
    width += kPriorityLabelSpacing + TaskRowPainting::symbolSize(kRowChevronFontSize);
    return QSize(width + 2 * kPillHorizontalPadding, metrics.height() + 2 * kPillVerticalPadding);
}

// Without a due date the control is the calendar icon alone. It has this width also while it is
// not drawn, which keeps its place free for hovering.
QSize TaskItemRow::dateControlSize(const Content &content)
{
    const TaskRowPainting::RowFont &metrics = controlFont();
    if (!content.dueDateLabel)
        return QSize(TaskRowPainting::symbolSize(kControlFontSize) + 2 * kPillHorizontalPadding,
                     metrics.height() + 2 * kPillVerticalPadding);
    const int width =
        TaskRowPainting::symbolSize(kPillCalendarFontSize) + kPillSpacing + metrics.labelWidth(*content.dueDateLabel);
    return QSize(width + 2 * kPillHorizontalPadding, metrics.height() + 2 * kPillVerticalPadding);
}

int TaskItemRow::titleLineCount(const Content &content, int titleWidth)
{
    // Text wider than the line needs a second one, and never more than two
    // are shown: measuring the width is enough.
    return titleRowFont(content.isCompleted).metrics.horizontalAdvance(content.title) <= titleWidth
        ? 1
        : kMaximumTitleLines;
}

int TaskItemRow::height(const Content &content, int width)
{
    const QSize menu = priorityMenuSize(content);
    const QSize date = dateControlSize(content);
    // Must equal the title width in layOut(). The four spacings are one after the checkbox, two
    // around the minimum gap and one between menu and date control. For width 400, a 24 wide
    // checkbox, a 70 wide menu and a 50 wide date control it is 400 - 32 - 24 - 70 - 50 - 40 - 4 =
    // 180.
    const int titleWidth =
        width - 2 * kHorizontalPadding - checkboxSize() - menu.width() - date.width() - 4 * kSpacing - kMinimumGap;
    // The line spacing comes from the font of an open task whatever the state, here and in
    // layOut(), so both reach the same title height.
    const int titleHeight = titleLineCount(content, titleWidth) * titleRowFont(false).lineSpacing();
    const int contentHeight = std::max({checkboxSize(), titleHeight, menu.height(), date.height()});
    return contentHeight + 2 * kVerticalPadding;
}

void TaskItemRow::layOut()
{
    const QRect inner = m_rect.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    const auto centred = [&](int x, QSize size) {
        return QRect(x, inner.top() + (inner.height() - size.height()) / 2, size.width(), size.height());
    };
    m_checkbox = centred(inner.left(), QSize(checkboxSize(), checkboxSize()));
    const QSize date = dateControlSize(m_content);
    m_dateControl = centred(inner.right() + 1 - date.width(), date);
    const QSize menu = priorityMenuSize(m_content);
    m_priorityMenu = centred(m_dateControl.left() - kSpacing - menu.width(), menu);
    const int titleLeft = m_checkbox.right() + 1 + kSpacing;
    // A row too narrow for its controls would give a negative width; with 0 the title is a
    // rectangle that no point hits.
    const int titleWidth = qMax(0, m_priorityMenu.left() - kSpacing - kMinimumGap - kSpacing - titleLeft);
    const int lines = titleLineCount(m_content, titleWidth);
    const int titleHeight = lines * titleRowFont(false).lineSpacing();
    m_title = centred(titleLeft, QSize(titleWidth, titleHeight));
}

QRect TaskItemRow::partRect(Part part) const
{
    switch (part) {
    case Part::Checkbox: return m_checkbox;
    case Part::Title: return m_title;
    case Part::PriorityMenu: return m_priorityMenu;
    case Part::DateControl: return m_dateControl;
    case Part::None: break;
    }
    return {};
}

TaskItemRow::Part TaskItemRow::partAt(const QPoint &point) const
{
    // The order matters only where parts overlap, as when a very narrow row pushes the menu over
    // the checkbox; the checkbox then wins.
    for (Part part : {Part::Checkbox, Part::PriorityMenu, Part::DateControl, Part::Title}) {
        if (partRect(part).contains(point))
            return part;
    }
    return Part::None;
}

bool TaskItemRow::showsPriorityMenu() const
{
    return m_content.priority != TaskPriority::None || m_isHovered;
}

bool TaskItemRow::showsDateControl() const
{
    return m_content.dueDateLabel || m_isHovered;
}

void TaskItemRow::paint(QPainter *painter) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_isHovered) {
        QPainterPath background;
        background.addRoundedRect(QRectF(m_rect), 6, 6);
        painter->fillPath(background, TaskRowPainting::withOpacity(NamedColors::color(NamedColor::Label), 0.04));
    }

    const bool done = m_content.isCompleted;
    TaskRowPainting::drawSymbol(painter, m_checkbox,
                                done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                NamedColors::color(done ? NamedColor::SystemGreen : NamedColor::SecondaryLabel));

    painter->setPen(NamedColors::color(done ? NamedColor::SecondaryLabel : NamedColor::Label));
    drawWrapped(painter, m_title, m_content.title, titleRowFont(done), kMaximumTitleLines);

    if (showsPriorityMenu())
        paintPriorityMenu(painter);
    if (showsDateControl())
        paintDateControl(painter);
    painter->restore();
}

void TaskItemRow::paintPriorityMenu(QPainter *painter) const
{
    TaskRowPainting::fillCapsule(painter, m_priorityMenu,
                                 TaskRowPainting::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.08));
    const QRect inner = m_priorityMenu.adjusted(kPillHorizontalPadding, kPillVerticalPadding, -kPillHorizontalPadding,
                                                -kPillVerticalPadding);
    int x = inner.left();
    QColor textColor = NamedColors::color(NamedColor::SecondaryLabel);
    if (m_content.priority != TaskPriority::None) {
        textColor = TaskRowPainting::priorityColor(m_content.priority);
        // QRect::center() gives a whole pixel, and the 0.5 moves the dot to the true middle at odd
        // heights. For an inner rectangle 13 high from y 10, center().y() is 16 and the middle
        // 16.5, so the dot runs from 12.5 to 20.5.
        const QRectF dot(x, inner.center().y() - kPriorityDot / 2.0 + 0.5, kPriorityDot, kPriorityDot);
        painter->setPen(Qt::NoPen);
        painter->setBrush(textColor);
        painter->drawEllipse(dot);
        x += kPriorityDot + kPriorityLabelSpacing;
    }
    const QString text = priorityLabelText(m_content);
    const int textWidth = controlFont().labelWidth(text);
    painter->setFont(controlFont().font);
    painter->setPen(textColor);
    painter->drawText(QRect(x, inner.top(), textWidth, inner.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    x += textWidth + kPriorityLabelSpacing;
    const int chevron = TaskRowPainting::symbolSize(kRowChevronFontSize);
    TaskRowPainting::drawSymbol(painter, QRect(x, inner.top(), chevron, inner.height()), QStringLiteral("chevron.down"),
                                NamedColors::color(NamedColor::TertiaryLabel));
}

void TaskItemRow::paintDateControl(QPainter *painter) const
{
    const QRect inner = m_dateControl.adjusted(kPillHorizontalPadding, kPillVerticalPadding, -kPillHorizontalPadding,
                                               -kPillVerticalPadding);
    // dateControlSize() left room for nothing but the icon in this case, so the icon gets the
    // whole inner rectangle.
    if (!m_content.dueDateLabel) {
        const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
        TaskRowPainting::fillCapsule(painter, m_dateControl, TaskRowPainting::withOpacity(secondary, 0.08));
        TaskRowPainting::drawSymbol(painter, inner, QStringLiteral("calendar"), secondary);
        return;
    }
    const QColor color = TaskRowPainting::urgencyColor(m_content.urgency);
    TaskRowPainting::fillCapsule(painter, m_dateControl, TaskRowPainting::withOpacity(color, 0.1));
    const int icon = TaskRowPainting::symbolSize(kPillCalendarFontSize);
    TaskRowPainting::drawSymbol(painter, QRect(inner.left(), inner.top(), icon, inner.height()),
                                QStringLiteral("calendar"), color);
    painter->setFont(controlFont().font);
    painter->setPen(color);
    painter->drawText(inner.adjusted(icon + kPillSpacing, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      *m_content.dueDateLabel);
}
