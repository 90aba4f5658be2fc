#pragma once

#include "DashboardCard.h"

class DashboardModel;
class DashboardMiniStat;

// Four figures side by side: notes, tasks, the share of tasks ticked and
// the notes created in the last seven days.
class QuickStatsWidget : public DashboardCard
{
    Q_OBJECT

public:
    explicit QuickStatsWidget(DashboardModel *model, QWidget *parent = nullptr);

    void reload() override;
    QList<DashboardMiniStat *> tiles() const;

private:
    DashboardModel *m_model;
};
