#include "ProxyAnswerShape.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <cmath>

namespace {

// The largest code told: a status or a service's own error number has a few
// digits; anything wider is no code, and converting it would overflow.
constexpr double kLargestCode = 999999999.0;

// {"code": 429} or {"error": {"code": 429}}: a whole number from 0 to
// kLargestCode, nothing else (no fraction, no sign, no text, nothing huge).
QString numericCode(const QJsonObject &object)
{
    QJsonValue code = object.value(QStringLiteral("error")).toObject().value(QStringLiteral("code"));
    if (!code.isDouble())
        code = object.value(QStringLiteral("code"));
    if (!code.isDouble())
        return {};
    const double number = code.toDouble();
    // Compared as doubles first: a NaN fails every comparison, and the
    // conversion below only meets numbers an int holds.
    if (!(number >= 0.0 && number <= kLargestCode) || number != std::floor(number))
        return {};
    return QStringLiteral(" (code %1)").arg(int(number));
}

} // namespace

QString ProxyAnswerShape::of(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return QStringLiteral("no body");
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = QString(decoder.decode(body)).trimmed();
    if (decoder.hasError())
        return QStringLiteral("a body that is not UTF-8");
    if (text.startsWith(u'<') || text.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        return QStringLiteral("an error page");
    if (text.startsWith(u'{') || text.startsWith(u'['))
        return ofJson(body);
    return QStringLiteral("plain text");
}

QString ProxyAnswerShape::ofJson(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isNull())
        return QStringLiteral("text that is not JSON");
    if (!document.isObject())
        return QStringLiteral("JSON that is not an object");
    const QJsonObject object = document.object();
    const QJsonValue error = object.value(QStringLiteral("error"));
    const QString code = numericCode(object);
    if (error.isString())
        return QStringLiteral("JSON with an error text") + code;
    if (error.isObject())
        return QStringLiteral("JSON with an error object") + code;
    return QStringLiteral("JSON without an error text") + code;
}
