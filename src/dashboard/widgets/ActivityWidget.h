#pragma once

#include "DashboardCard.h"

class DashboardModel;

// A bar chart of the notes created on each of the last seven calendar days,
// today on the right.
class ActivityWidget : public DashboardCard
{
    Q_OBJECT

public:
    static constexpr double kTallestBar = 60;
    static constexpr double kShortestBar = 4;

    explicit ActivityWidget(DashboardModel *model, QWidget *parent = nullptr);

    void reload() override;
    // The bar of a day with count notes when the busiest day has maxCount
    // (at least 1): proportional, never below the minimum.
    static double barHeight(int count, int maxCount);

private:
    DashboardModel *m_model;
};
