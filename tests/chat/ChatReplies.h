#pragma once

#include "HttpReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Scripted answers of the AI proxy's chat path.
namespace ChatReplies {

inline QJsonObject call(const QString &name, const QJsonObject &args = {})
{
    return QJsonObject{{"name", name}, {"args", args}};
}

// A reply with text and, when given, tool calls.
inline HttpReply reply(const QString &text, const QJsonArray &calls = {})
{
    QJsonObject body{{"text", text}};
    if (!calls.isEmpty())
        body.insert("functionCalls", calls);
    return HttpReply::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace ChatReplies
