#pragma once

#include <QByteArray>
#include <QString>

// What the log says of the AI proxy's answer to a failed request: its shape
// in words of our own ("JSON with an error text", "an error page") and the
// numeric code it gives, if any. Never the proxy's own words: they may repeat
// the user's request or a part of the key.
class ProxyAnswerShape
{
public:
    static QString of(const QByteArray &body);

private:
    static QString ofJson(const QByteArray &body);
};
