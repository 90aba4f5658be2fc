#pragma once

#include "InlineAttachment.h"
#include "TaskPillAppearance.h"

#include <QTextCharFormat>

// The priority pill after a task's title: "● High ▾" in the priority's colour,
// or the "Priority ▾" label for none (and any unknown value). Dimmed when the
// task is done. 18 high, 2 below the baseline.
class TaskPriorityPillAttachment : public InlineAttachment
{
    Q_OBJECT

public:
    static constexpr qreal BaselineOffset = 2;

    using InlineAttachment::InlineAttachment;

    // The pill character's format: the object with its priority in the
    // taskPriority key, drawn for a done or open task.
    static QTextCharFormat format(const QString &priority, bool isCompleted);
    static QString priority(const QTextFormat &format);

    static TaskPillAppearance appearance(const QString &priority, bool isCompleted);

    QSizeF size(const QTextFormat &format) const override;
    qreal baselineOffset(const QTextFormat &format) const override;
    void paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const override;
};
