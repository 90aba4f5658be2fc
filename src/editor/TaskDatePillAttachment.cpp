#include "TaskDatePillAttachment.h"

#include "EditorAttributes.h"
#include "EditorStyle.h"
#include "EditorTexts.h"

QTextCharFormat TaskDatePillAttachment::format(const std::optional<QString> &dateString, bool isCompleted,
                                               const QDate &today)
{
    QTextCharFormat format;
    format.setObjectType(EditorAttribute::DatePillObject);
    format.setProperty(EditorAttribute::TaskDueDate, dateString.value_or(EditorAttribute::NoDueDate.toString()));
    format.setProperty(EditorAttribute::IsCompleted, isCompleted);
    format.setProperty(EditorAttribute::ReferenceDay, today.toJulianDay());
    return format;
}

std::optional<QString> TaskDatePillAttachment::dateString(const QTextFormat &format)
{
    const QString value = format.stringProperty(EditorAttribute::TaskDueDate);
    if (value == EditorAttribute::NoDueDate)
        return std::nullopt;
    return value;
}

QDate TaskDatePillAttachment::parseDate(const QString &text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < u'0' || text[i] > u'9')
            return {};
    }
    return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
}

TaskPillAppearance TaskDatePillAttachment::appearance(const std::optional<QString> &dateString, bool isCompleted,
                                                      const QDate &today)
{
    using C = EditorStyle::Color;
    const EditorStyle &style = EditorStyle::shared();
    TaskPillAppearance pill;
    pill.showsIcon = true;
    pill.textX = 20;
    if (!dateString) {
        pill.fillColor = style.color(C::SecondaryLabel);
        pill.fillColor.setAlphaF(pill.fillColor.alphaF() * 0.06f);
        pill.iconOpacity = 0.4;
        pill.size = QSizeF(22, TaskPillAppearance::Height);
        return pill;
    }

    QColor state = style.color(C::SecondaryLabel);
    const QDate date = parseDate(*dateString);
    if (!date.isValid()) {
        pill.text = *dateString;
    } else if (date < today) {
        pill.text = EditorTexts::overdue();
        state = style.color(C::SystemRed);
    } else if (date == today) {
        pill.text = EditorTexts::today();
        state = style.color(C::SystemOrange);
    } else if (date == today.addDays(1)) {
        pill.text = EditorTexts::tomorrow();
        state = style.color(C::SystemYellow);
    } else {
        pill.text = EditorTexts::dayAndMonth(date);
        if (today.daysTo(date) < 8)
            state = style.color(C::SystemBlue);
    }
    pill.textColor = isCompleted ? style.color(C::TertiaryLabel) : state;
    pill.fillColor = pill.textColor;
    pill.fillColor.setAlphaF(pill.textColor.alphaF() * 0.1f);
    pill.iconOpacity = isCompleted ? 0.4 : 0.8;
    pill.size = QSizeF(TaskPillAppearance::textWidth(pill.text) + 28, TaskPillAppearance::Height);
    return pill;
}

TaskPillAppearance TaskDatePillAttachment::appearance(const QTextFormat &format)
{
    const QVariant day = format.property(EditorAttribute::ReferenceDay);
    const QDate today = day.isValid() ? QDate::fromJulianDay(day.toLongLong()) : QDate::currentDate();
    return appearance(dateString(format), format.boolProperty(EditorAttribute::IsCompleted), today);
}

QSizeF TaskDatePillAttachment::size(const QTextFormat &format) const
{
    return appearance(format).size;
}

qreal TaskDatePillAttachment::baselineOffset(const QTextFormat &) const
{
    return BaselineOffset;
}

void TaskDatePillAttachment::paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const
{
    appearance(format).paint(painter, rect);
}
