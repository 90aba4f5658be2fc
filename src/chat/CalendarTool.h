#pragma once

#include "ToolArguments.h"

#include <QFuture>
#include <QString>

// The assistant's calendar tool: lists the Google calendar's events of a
// period as a text for the model. The loop awaits it after the executor.
class CalendarTool
{
public:
    virtual ~CalendarTool() = default;
    virtual QFuture<QString> listEvents(const ToolArgumentMap &arguments) = 0;
};

// Stands in until a signed-in calendar client is at hand: it answers that
// the account is not connected.
class DisconnectedCalendarTool : public CalendarTool
{
public:
    QFuture<QString> listEvents(const ToolArgumentMap &arguments) override;
};
