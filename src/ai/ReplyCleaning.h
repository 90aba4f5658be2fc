#pragma once

#include "GeminiFunctionCall.h"

#include <QString>
#include <optional>

// Replies of the AI model sometimes carry tool code as text ("I will use
// tools now.", a "tool_code" block, print(default_api.create_note(...)))
// although the model is told to call tools natively. These functions take
// such lines out of a reply before it is shown and turn a create_note call
// written as text into a real call. Safe on any thread.
namespace ReplyCleaning {

struct RecoveredCalls
{
    QString text;
    GeminiFunctionCalls calls;
};

QString cleanResponseText(const QString &text);
// A create_note call written in the reply: the cleaned reply and that call.
std::optional<RecoveredCalls> recoverTextualToolCalls(const QString &text);
// The value of name = '''…''', name = "…" or name = '…' in text, as written
// (escapes are kept).
std::optional<QString> toolCodeArgument(const QString &name, const QString &text);

} // namespace ReplyCleaning
