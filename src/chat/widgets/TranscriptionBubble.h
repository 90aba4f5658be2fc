#pragma once

#include <QStyledItemDelegate>

// Draws one turn of the live transcript: its time label (when known), then a
// bubble (radius 16, padding 14/10, at least 40 from the far edge) headed by
// the speaker's symbol and name, the user's own speech on the right in blue,
// the other side on the left in green, and a red dot while the turn grows.
class TranscriptionBubble : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The bubble's fill for the user's own speech or the other side, light or dark.
    static QColor bubbleColor(bool user, bool dark);

private:
    struct Layout
    {
        QRect time;
        QRect bubble;
        QRect header;
        QRect text;
        int height = 0;
    };
    Layout layout(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
