#pragma once

class AppState;
class CalendarSyncManager;
class DashboardModel;
class DashboardSummary;
class MainQueue;
class ModelContext;
class Preferences;

// What the dashboard and its cards work with, handed down from the window
// that shows it; tests hand in their own store, state, clock and queue.
struct DashboardEnvironment
{
    ModelContext *context = nullptr;
    AppState *appState = nullptr;
    Preferences *preferences = nullptr;
    DashboardModel *model = nullptr;
    DashboardSummary *summary = nullptr;
    CalendarSyncManager *calendar = nullptr;
    MainQueue *queue = nullptr;

    // The application's own: the context's model and summary, the shared
    // calendar synchronisation and main queue, the state's preferences.
    static DashboardEnvironment of(ModelContext *context, AppState *appState);
};
