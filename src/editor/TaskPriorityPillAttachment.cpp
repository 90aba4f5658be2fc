/*
 * Keeps a pill's state in the character format and works its look out from there. format() writes
 * the priority and the done flag; size() and paint() read them back and both go through
 * appearance(), so the room asked for and the pill drawn agree. Nothing is cached here between
 * calls.
 */
#include "TaskPriorityPillAttachment.h"

#include "EditorAttributes.h"
#include "EditorStyle.h"
#include "EditorTexts.h"

QTextCharFormat TaskPriorityPillAttachment::format(const QString &priority, bool isCompleted)
{
    QTextCharFormat format;
    format.setObjectType(EditorAttribute::PriorityPillObject);
    format.setProperty(EditorAttribute::TaskPriority, priority);
    format.setProperty(EditorAttribute::IsCompleted, isCompleted);
    return format;
}

QString TaskPriorityPillAttachment::priority(const QTextFormat &format)
{
    return format.stringProperty(EditorAttribute::TaskPriority);
}

TaskPillAppearance TaskPriorityPillAttachment::appearance(const QString &priority, bool isCompleted)
{
    using C = EditorStyle::Color;
    const EditorStyle &style = EditorStyle::shared();
    TaskPillAppearance pill;
    // Stays in force for a priority outside the three below, which also gets no dot.
    QColor color = style.color(C::TertiaryLabel);
    const QString label = EditorTexts::priorityLabel(priority);
    pill.text = label;
    if (priority == u"high" || priority == u"medium" || priority == u"low") {
        color = style.color(priority == u"high"         ? C::SystemRed
                                : priority == u"medium" ? C::SystemOrange
                                                        : C::SystemBlue);
        pill.text = QStringLiteral("● ") + label;
    }
    pill.text += QStringLiteral(" ▾");
    // Done wins over the priority's colour; the fill is derived from this colour, so it dims too.
    pill.textColor = isCompleted ? style.color(C::TertiaryLabel) : color;
    pill.fillColor = pill.textColor;
    // Scales the colour's own alpha: 1.0 gives a fill of 0.08, 0.5 gives 0.04.
    pill.fillColor.setAlphaF(pill.textColor.alphaF() * 0.08f);
    pill.textX = 7;
    // 14 is textX on the left plus the same 7 on the right: a text 50 wide gives a pill 64 wide.
    pill.size = QSizeF(TaskPillAppearance::textWidth(pill.text) + 14, TaskPillAppearance::Height);
    return pill;
}

QSizeF TaskPriorityPillAttachment::size(const QTextFormat &format) const
{
    return appearance(priority(format), format.boolProperty(EditorAttribute::IsCompleted)).size;
}

qreal TaskPriorityPillAttachment::baselineOffset(const QTextFormat &) const
{
    return BaselineOffset;
}

void TaskPriorityPillAttachment::paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const
{
    appearance(priority(format), format.boolProperty(EditorAttribute::IsCompleted)).paint(painter, rect);
}
