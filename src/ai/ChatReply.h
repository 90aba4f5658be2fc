#pragma once

#include "GeminiFunctionCall.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// What the assistant answered: a text ready to show and the tool calls to
// run (none when the answer carried no call list).
struct ChatReply
{
    QString text;
    std::optional<GeminiFunctionCalls> calls;

    // The proxy's answer read: only text-valued arguments are kept; a
    // create_note call written as text becomes a real call; the text is
    // cleaned of tool code. None when nothing is left to show or run.
    static std::optional<ChatReply> read(const QJsonObject &reply);
};
