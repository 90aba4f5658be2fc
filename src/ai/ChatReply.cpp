#include "ChatReply.h"

#include "ReplyCleaning.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// The calls of a "functionCalls" list; none when the value is no list.
std::optional<GeminiFunctionCalls> functionCalls(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    GeminiFunctionCalls calls;
    const QJsonArray list = value.toArray();
    for (const QJsonValue &entry : list) {
        const QJsonObject object = entry.toObject();
        const QJsonValue name = object.value(QStringLiteral("name"));
        if (!name.isString())
            continue;
        GeminiFunctionCall call{name.toString(), std::nullopt};
        const QJsonValue args = object.value(QStringLiteral("args"));
        if (args.isObject()) {
            QHash<QString, QString> textArgs;
            const QJsonObject argsObject = args.toObject();
            for (auto it = argsObject.begin(); it != argsObject.end(); ++it) {
                if (it.value().isString())
                    textArgs.insert(it.key(), it.value().toString());
            }
            call.args = textArgs;
        }
        calls.append(call);
    }
    return calls;
}

} // namespace

std::optional<ChatReply> ChatReply::read(const QJsonObject &reply)
{
    const QString text = reply.value(QStringLiteral("text")).toString();
    const std::optional<GeminiFunctionCalls> calls = functionCalls(reply.value(QStringLiteral("functionCalls")));
    if (!calls) {
        if (std::optional<ReplyCleaning::RecoveredCalls> recovered = ReplyCleaning::recoverTextualToolCalls(text))
            return ChatReply{recovered->text, recovered->calls};
    }
    const QString cleaned = ReplyCleaning::cleanResponseText(text);
    const bool blank = std::all_of(cleaned.cbegin(), cleaned.cend(), [](QChar c) { return c.isSpace(); });
    if (blank && (!calls || calls->isEmpty()))
        return std::nullopt;
    return ChatReply{cleaned, calls};
}
