#pragma once

#include "tasks/DateUrgency.h"
#include "tasks/TaskPriority.h"

#include <QFont>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

// One task of the all-tasks view on one line: the checkbox, the title (at
// most two lines), a flexible gap, the priority menu and the date control.
// A row is laid out for a rectangle and then painted or hit-tested; the list
// delegate builds one whenever it paints or handles a click, so a row always
// shows the task as it stands in the current snapshot.
class TaskItemRow
{
public:
    enum class Part { None, Checkbox, Title, PriorityMenu, DateControl };

    struct Content
    {
        QString title;
        bool isCompleted = false;
        TaskPriority priority = TaskPriority::None;
        std::optional<QString> dueDateLabel; // none: the task has no due date
        DateUrgency urgency = DateUrgency::NoDate;

        // Reads a task row of the task list models.
        static Content fromIndex(const QModelIndex &index);
    };

    static constexpr int kHorizontalPadding = 16;
    static constexpr int kVerticalPadding = 7;
    static constexpr int kSpacing = 10;
    static constexpr int kMinimumGap = 4;

    // rect is the row's own rectangle (without any indentation around it).
    // A hovered row shows the priority label and the calendar button of a
    // task that has neither; otherwise they are there but transparent.
    TaskItemRow(const Content &content, const QRect &rect, bool isHovered);

    const Content &content() const { return m_content; }
    QRect rect() const { return m_rect; }
    QRect partRect(Part part) const;
    // The part under a point of the row; the checkbox, the menu and the date
    // control answer also while transparent.
    Part partAt(const QPoint &point) const;
    // Whether the priority menu and the date control are drawn visibly.
    bool showsPriorityMenu() const;
    bool showsDateControl() const;

    void paint(QPainter *painter) const;

    // The row's height for a width: one or two title lines, or the controls.
    static int height(const Content &content, int width);

    static QFont titleFont(bool isCompleted);

private:
    void layOut();
    void paintPriorityMenu(QPainter *painter) const;
    void paintDateControl(QPainter *painter) const;
    static QSize priorityMenuSize(const Content &content);
    static QSize dateControlSize(const Content &content);
    static int titleLineCount(const Content &content, int titleWidth);

    Content m_content;
    QRect m_rect;
    bool m_isHovered;
    QRect m_checkbox;
    QRect m_title;
    QRect m_priorityMenu;
    QRect m_dateControl;
};
