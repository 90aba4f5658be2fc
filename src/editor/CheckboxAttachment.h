#pragma once

#include "InlineAttachment.h"

#include <QTextCharFormat>

// The round checkbox at the start of a checklist line: 20 by 20, 3 below the
// baseline; a green disc with a white tick when checked, a grey ring when not.
class CheckboxAttachment : public InlineAttachment
{
    Q_OBJECT

public:
    static constexpr qreal Side = 20;
    static constexpr qreal BaselineOffset = 3;

    using InlineAttachment::InlineAttachment;

    // The object character's format for a checked or open task.
    static QTextCharFormat format(bool isChecked);
    static bool isChecked(const QTextFormat &format);
    static bool isCheckbox(const QTextFormat &format);

    static void drawCheckbox(QPainter *painter, const QRectF &rect, bool isChecked);

    QSizeF size(const QTextFormat &format) const override;
    qreal baselineOffset(const QTextFormat &format) const override;
    void paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const override;
};
