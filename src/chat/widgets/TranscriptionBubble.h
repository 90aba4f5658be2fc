#pragma once

#include <QStyledItemDelegate>

// Draws one turn of the live transcript: its time label (when known), then
// the text in a bubble, the user's own speech on the right in green, the
// other side on the left in grey; a turn still growing is drawn fainter.
class TranscriptionBubble : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Layout
    {
        QRect time;
        QRect bubble;
        QRect text;
        int height = 0;
    };
    Layout layout(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
