#pragma once

#include "platform/store/Date.h"

#include <QString>

// One turn of the live transcript of a two-sided recording.
struct ConversationTurn
{
    int id = 0;
    QString speaker;
    QString text;
    bool isLive = false;
    Date timestamp;

    bool operator==(const ConversationTurn &) const = default;
};
