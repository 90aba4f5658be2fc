#pragma once

#include "DashboardCard.h"
#include "dashboard/DashboardFigures.h"
#include "tasks/DateUrgency.h"

class AppState;
class DashboardModel;
class ModelContext;
class QPushButton;
class TaskCheckButton;

// The most urgent open tasks of all notes (nine at most): a check button
// ticks one off in its note; "view all" leads to the all-tasks view.
class PendingTasksWidget : public DashboardCard
{
    Q_OBJECT

public:
    static constexpr int kShown = 9;

    PendingTasksWidget(DashboardModel *model, ModelContext *context, AppState *appState, QWidget *parent = nullptr);

    void reload() override;
    // The rows' check buttons, top to bottom.
    QList<TaskCheckButton *> checkButtons() const;
    QPushButton *viewAllButton() const { return m_viewAll; }

    // Red overdue, orange today, blue any later date; without a date the
    // priority's colour.
    static QColor urgencyColor(const ParsedTask &task, const DateUrgencyRater &rater);
    // High red, medium orange, low blue, none secondary.
    static QColor priorityColor(TaskPriority priority);

private:
    QWidget *row(const DashboardTask &task, const DateUrgencyRater &rater);
    void viewAll();

    DashboardModel *m_model;
    ModelContext *m_context;
    AppState *m_appState;
    QPushButton *m_viewAll = nullptr;
};
