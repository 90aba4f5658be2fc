#pragma once

#include "DashboardCard.h"
#include "dashboard/DashboardEnvironment.h"

#include <QDate>

class AppSettings;
class CalendarEvent;
class QPushButton;
template<class T> class LiveQuery;

// Today's and tomorrow's events from the store, one row each; a click opens
// the event's meeting note, creating it when the event has none. Without a
// Google sign-in the card invites the user to connect one (the settings'
// Integrations tab); signed in with synchronisation off it says so.
class CalendarWidget : public DashboardCard
{
    Q_OBJECT

public:
    explicit CalendarWidget(const DashboardEnvironment &environment, QWidget *parent = nullptr);

    void reload() override;
    // The connect button of the invitation; none in the other states.
    QPushButton *connectButton() const { return m_connect; }
    // The rows of today's and tomorrow's sections.
    QList<QWidget *> rows(bool today) const;

private:
    AppSettings *settings() const;
    QWidget *eventList(const QDateTime &now);
    QWidget *daySection(QDate day, bool today, const QList<CalendarEvent *> &events, const QDateTime &now);
    QWidget *eventRow(CalendarEvent *event, const QDateTime &now, QWidget *parent);
    QWidget *notice(const QString &symbol, const QColor &tint, const QString &title, const QString &description);
    QWidget *invitation();
    void openIntegrations();
    void scheduleReload();

    DashboardEnvironment m_environment;
    LiveQuery<CalendarEvent> *m_events;
    LiveQuery<AppSettings> *m_settings;
    QPushButton *m_connect = nullptr;
    bool m_reloadScheduled = false;
};
