#pragma once

#include <QString>

// The greeting at the top of the dashboard, by the hour of the day:
// morning from 5 to 11, afternoon from 12 to 17, evening otherwise.
namespace DashboardGreeting {
// "dashboard.greeting.morning", ".afternoon" or ".evening".
const char *key(int hour);
// The translated greeting for the hour.
QString text(int hour);
} // namespace DashboardGreeting
