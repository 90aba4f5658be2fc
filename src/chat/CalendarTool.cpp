/*
 * Answers an event listing at once with the not-authenticated text, ignoring the arguments.
 */
#include "CalendarTool.h"

#include "ToolTexts.h"

#include <QFuture>

QFuture<QString> DisconnectedCalendarTool::listEvents(const ToolArgumentMap &)
{
    return QtFuture::makeReadyFuture(ToolTexts::line("chat.tool.google.notAuthenticated"));
}
