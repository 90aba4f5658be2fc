#include "ProxyAnswerShape.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

// {"code": 429} or {"error": {"code": 429}}: a whole number, nothing else.
QString numericCode(const QJsonObject &object)
{
    QJsonValue code = object.value(QStringLiteral("error")).toObject().value(QStringLiteral("code"));
    if (!code.isDouble())
        code = object.value(QStringLiteral("code"));
    const double number = code.toDouble();
    if (!code.isDouble() || number != double(qint64(number)))
        return {};
    return QStringLiteral(" (code %1)").arg(qint64(number));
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
