#pragma once

#include <QDate>
#include <QList>

class AppSettings;
class CalendarEvent;

// What the dashboard's calendar card shows: which of its three states the
// first settings record puts it in, and the events of one day.
namespace DashboardCalendar {

enum class State {
    NotConnected, // no settings record, or no Google sign-in: the connect invitation
    SwitchedOff,  // signed in, calendar synchronisation off: a notice
    Listing,      // signed in and synchronising: today's and tomorrow's events
};

State state(const AppSettings *settings);
// The refresh button is offered whenever synchronisation is on.
bool offersRefresh(const AppSettings *settings);
// The events that start on day (local time), in the order given: an event
// that began the day before and runs into day is not one of them.
QList<CalendarEvent *> eventsStartingOn(const QList<CalendarEvent *> &events, QDate day);

} // namespace DashboardCalendar
