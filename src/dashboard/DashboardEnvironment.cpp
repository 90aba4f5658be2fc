/*
 * Fills a struct of plain pointers that owns nothing, so the objects must outlive its copies.
 * appState is dereferenced here and must not be null; DashboardModel::of creates the context's
 * model if there is none yet.
 */
#include "DashboardEnvironment.h"

#include "DashboardModel.h"
#include "DashboardSummary.h"
#include "editor/MainQueue.h"
#include "google/CalendarSyncManager.h"
#include "shell/AppState.h"

DashboardEnvironment DashboardEnvironment::of(ModelContext *context, AppState *appState)
{
    DashboardEnvironment environment;
    environment.context = context;
    environment.appState = appState;
    environment.preferences = &appState->preferences();
    environment.model = DashboardModel::of(context);
    environment.summary = DashboardSummary::of(context, appState->preferences());
    environment.calendar = &CalendarSyncManager::shared();
    environment.queue = &MainQueue::shared();
    return environment;
}
