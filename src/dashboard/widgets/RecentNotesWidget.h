#pragma once

#include "DashboardCard.h"

class AppState;
class DashboardModel;
class DashboardRowButton;

// The five most recently changed notes, each with how long ago it changed;
// a click opens the note.
class RecentNotesWidget : public DashboardCard
{
    Q_OBJECT

public:
    RecentNotesWidget(DashboardModel *model, AppState *appState, QWidget *parent = nullptr);

    void reload() override;
    QList<DashboardRowButton *> rows() const;

private:
    DashboardModel *m_model;
    AppState *m_appState;
};
