#pragma once

#include <QModelIndex>
#include <QRect>
#include <QString>

class QPainter;

// The header of one note's group in the grouped task list: the collapse
// button (chevron and note title), a flexible gap, the open button and the
// badge of done and all tasks. Laid out for a rectangle, then painted or
// hit-tested, like TaskItemRow.
class TaskGroupHeader
{
public:
    enum class Part { None, Collapse, OpenNote, Badge };

    struct Content
    {
        QString title;
        int completedCount = 0;
        int taskCount = 0;
        // The chevron's turn in degrees: 90 expanded, 0 collapsed, and the
        // values between while it turns.
        qreal chevronAngle = 90;

        static Content fromIndex(const QModelIndex &index, qreal chevronAngle);
        // "1/3"
        QString badgeText() const;
    };

    static constexpr int kHorizontalPadding = 16;
    static constexpr int kVerticalPadding = 10;
    static constexpr int kSpacing = 8;
    static constexpr int kMinimumGap = 8;

    TaskGroupHeader(const Content &content, const QRect &rect);

    const Content &content() const { return m_content; }
    QRect partRect(Part part) const;
    Part partAt(const QPoint &point) const;
    void paint(QPainter *painter) const;

    static int height();

private:
    void layOut();

    Content m_content;
    QRect m_rect;
    QRect m_collapse; // chevron and title together
    QRect m_chevron;
    QRect m_title;
    QRect m_openNote;
    QRect m_badge;
};
