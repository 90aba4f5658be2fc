/*
 * Picks a translation id by hour and looks it up with qtTrId; the hours from 0 to 4 fall through
 * to evening.
 */
#include "DashboardGreeting.h"

#include <QCoreApplication>

namespace DashboardGreeting {

const char *key(int hour)
{
    if (hour >= 5 && hour <= 11)
        return "dashboard.greeting.morning";
    if (hour >= 12 && hour <= 17)
        return "dashboard.greeting.afternoon";
    return "dashboard.greeting.evening";
}

QString text(int hour)
{
    return qtTrId(key(hour));
}

} // namespace DashboardGreeting
