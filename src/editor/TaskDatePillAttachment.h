#pragma once

#include "InlineAttachment.h"
#include "TaskPillAppearance.h"

#include <QDate>
#include <QTextCharFormat>
#include <optional>

// The due-date pill after the priority pill: the calendar symbol alone (22 by
// 18) for a task without a date, else the symbol and a text coloured by
// urgency (overdue red, today orange, tomorrow yellow, within a week blue,
// later grey). The pill keeps the look of the day it was made on, like a
// drawn picture would. 18 high, 2 below the baseline.
class TaskDatePillAttachment : public InlineAttachment
{
    Q_OBJECT

public:
    static constexpr qreal BaselineOffset = 2;

    using InlineAttachment::InlineAttachment;

    // The pill character's format: the object with its date ("yyyy-MM-dd" or
    // "__none__") in the taskDueDate key.
    static QTextCharFormat format(const std::optional<QString> &dateString, bool isCompleted,
                                  const QDate &today = QDate::currentDate());
    // The date text, or nothing for "__none__".
    static std::optional<QString> dateString(const QTextFormat &format);

    // A date text in the fixed form "yyyy-MM-dd" (Gregorian, any locale); invalid otherwise.
    static QDate parseDate(const QString &text);
    static TaskPillAppearance appearance(const std::optional<QString> &dateString, bool isCompleted,
                                         const QDate &today);

    QSizeF size(const QTextFormat &format) const override;
    qreal baselineOffset(const QTextFormat &format) const override;
    void paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const override;

private:
    static TaskPillAppearance appearance(const QTextFormat &format);
};
