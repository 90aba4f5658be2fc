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
