#pragma once

#include "tasks/TaskFilter.h"
#include "tasks/TaskSnapshot.h"
#include "tasks/TaskSortMode.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QMenu;
class QToolButton;

// The header of the all-tasks view: the counts (all, pending, done and,
// when there are any, overdue), the sort menu and the segmented filter.
class TasksHeader : public QWidget
{
    Q_OBJECT

public:
    enum class Count { Total, Pending, Completed, Overdue };

    explicit TasksHeader(QWidget *parent = nullptr);

    void setCounts(const TaskSnapshot::Counts &counts);
    void setSortMode(TaskSortMode mode);
    void setFilter(TaskFilter filter);

    // The number a count shows, and whether it is shown at all.
    QString countText(Count count) const;
    bool isCountVisible(Count count) const;
    QToolButton *sortButton() const { return m_sortButton; }
    QMenu *sortMenu() const { return m_sortMenu; }
    QAbstractButton *filterButton(TaskFilter filter) const;

Q_SIGNALS:
    void sortModeChosen(TaskSortMode mode);
    void filterChosen(TaskFilter filter);

private:
    QWidget *makeCount(Count count);
    QWidget *makeSortButton();
    QWidget *makeFilter();
    // Colours and symbols of the current light or dark appearance.
    void applyAppearance();

    QWidget *m_counts[4] = {};
    QLabel *m_icons[4] = {};
    QLabel *m_numbers[4] = {};
    TaskSortMode m_sortMode = TaskSortMode::ByNote;
    QToolButton *m_sortButton = nullptr;
    QMenu *m_sortMenu = nullptr;
    QButtonGroup *m_filterButtons = nullptr;
};
