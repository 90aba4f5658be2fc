#include "LiveVoiceProtocol.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>
#include <limits>

namespace LiveVoiceProtocol {

namespace {

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool isUsableToken(const QString &token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

// A token count as the service reports it: a whole number of 0 up to MaxTokenCount, as a number or
// as its text. Anything else reads as nothing, so that counts can be added and subtracted safely.
std::optional<qint64> countOf(const QJsonValue &value)
{
    std::optional<qint64> count;
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number >= 0 && number <= double(LiveVoiceProtocol::MaxTokenCount))
            count = static_cast<qint64>(std::trunc(number));
    } else if (value.isString()) {
        static const QRegularExpression integer(QStringLiteral("^[+]?[0-9]{1,15}$"));
        const QString text = value.toString();
        if (integer.match(text).hasMatch())
            count = text.toLongLong();
    }
    if (count && *count > LiveVoiceProtocol::MaxTokenCount)
        return std::nullopt;
    return count;
}

QString argumentText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return QStringLiteral("null");
}

std::optional<QByteArray> decodeBase64(const QString &text)
{
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || text.isEmpty())
        return std::nullopt;
    return result.decoded;
}

void readServerContent(const QJsonObject &content, LiveServerMessage &message)
{
    message.hasServerContent = true;
    message.interrupted = content.value(QStringLiteral("interrupted")).toBool(false);
    message.inputTranscript =
        content.value(QStringLiteral("inputTranscription")).toObject().value(QStringLiteral("text")).toString();
    message.outputTranscript =
        content.value(QStringLiteral("outputTranscription")).toObject().value(QStringLiteral("text")).toString();
    const QJsonArray parts =
        content.value(QStringLiteral("modelTurn")).toObject().value(QStringLiteral("parts")).toArray();
    for (const QJsonValue &part : parts) {
        const QJsonValue data =
            part.toObject().value(QStringLiteral("inlineData")).toObject().value(QStringLiteral("data"));
        if (!data.isString())
            continue;
        if (std::optional<QByteArray> pcm = decodeBase64(data.toString()))
            message.audio.append(*pcm);
    }
    message.turnComplete = content.value(QStringLiteral("turnComplete")).toBool(false);
}

void readToolCalls(const QJsonObject &toolCall, LiveServerMessage &message)
{
    const QJsonArray calls = toolCall.value(QStringLiteral("functionCalls")).toArray();
    for (const QJsonValue &entry : calls) {
        const QJsonObject object = entry.toObject();
        const QJsonValue name = object.value(QStringLiteral("name"));
        if (!name.isString())
            continue;
        LiveToolCall call;
        call.call.name = name.toString();
        call.id = object.value(QStringLiteral("id")).toString();
        QHash<QString, QString> args;
        const QJsonObject argObject = object.value(QStringLiteral("args")).toObject();
        for (auto it = argObject.begin(); it != argObject.end(); ++it)
            args.insert(it.key(), argumentText(it.value()));
        call.call.args = args;
        message.toolCalls.append(call);
    }
}

} // namespace

std::optional<LiveToken> readTokenReply(int status, const QByteArray &body)
{
    if (status != 200)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue token = object.value(QStringLiteral("token"));
    if (!token.isString() || !isUsableToken(token.toString()))
        return std::nullopt;
    const QJsonValue model = object.value(QStringLiteral("model"));
    return LiveToken{token.toString(), model.isString() ? model.toString() : str(DefaultModel)};
}

QUrl socketUrl(const QUrl &base, const QString &token)
{
    if (base.isEmpty() || !base.isValid())
        return {};
    QUrl url = base;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("access_token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QJsonObject endConversationDeclaration()
{
    return QJsonObject{
        {QStringLiteral("name"), str(EndConversation)},
        {QStringLiteral("description"),
         QStringLiteral("End the voice conversation. Call this right AFTER saying a brief spoken goodbye, whenever "
                        "the user says goodbye, thanks-and-bye, 'that's all', 'stop', 'finish', or otherwise wants "
                        "to end the conversation.")},
        {QStringLiteral("parameters"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                     {QStringLiteral("properties"), QJsonObject()}}},
    };
}

QByteArray setupMessage(const QString &model, const QString &systemInstruction, const QString &voiceName,
                        const QJsonArray &declarations)
{
    QJsonArray allDeclarations = declarations;
    allDeclarations.append(endConversationDeclaration());
    const QString modelName = model.startsWith(QStringLiteral("models/")) ? model : QStringLiteral("models/") + model;
    const QJsonObject voice{
        {QStringLiteral("prebuiltVoiceConfig"), QJsonObject{{QStringLiteral("voiceName"), voiceName}}}};
    const QJsonObject setup{
        {QStringLiteral("model"), modelName},
        {QStringLiteral("generationConfig"),
         QJsonObject{{QStringLiteral("responseModalities"), QJsonArray{QStringLiteral("AUDIO")}},
                     {QStringLiteral("speechConfig"), QJsonObject{{QStringLiteral("voiceConfig"), voice}}}}},
        {QStringLiteral("systemInstruction"),
         QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), systemInstruction}}}}}},
        {QStringLiteral("tools"), QJsonArray{QJsonObject{{QStringLiteral("functionDeclarations"), allDeclarations}}}},
        {QStringLiteral("inputAudioTranscription"), QJsonObject()},
        {QStringLiteral("outputAudioTranscription"), QJsonObject()},
        {QStringLiteral("realtimeInputConfig"),
         QJsonObject{{QStringLiteral("automaticActivityDetection"), QJsonObject()}}},
    };
    return compact(QJsonObject{{QStringLiteral("setup"), setup}});
}

QByteArray audioMessage(const QByteArray &pcm)
{
    const QJsonObject audio{{QStringLiteral("mimeType"), QStringLiteral("audio/pcm;rate=16000")},
                            {QStringLiteral("data"), QString::fromLatin1(pcm.toBase64())}};
    return compact(QJsonObject{{QStringLiteral("realtimeInput"), QJsonObject{{QStringLiteral("audio"), audio}}}});
}

QByteArray clientTextMessage(const QString &text)
{
    const QJsonObject turn{{QStringLiteral("role"), QStringLiteral("user")},
                           {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
    return compact(QJsonObject{
        {QStringLiteral("clientContent"),
         QJsonObject{{QStringLiteral("turns"), QJsonArray{turn}}, {QStringLiteral("turnComplete"), true}}}});
}

QByteArray toolResponseMessage(const QList<LiveToolAnswer> &answers)
{
    QJsonArray responses;
    for (const LiveToolAnswer &answer : answers) {
        QJsonObject response{{QStringLiteral("name"), answer.name},
                             {QStringLiteral("response"), QJsonObject{{QStringLiteral("result"), answer.result}}}};
        if (!answer.id.isEmpty())
            response.insert(QStringLiteral("id"), answer.id);
        responses.append(response);
    }
    return compact(
        QJsonObject{{QStringLiteral("toolResponse"), QJsonObject{{QStringLiteral("functionResponses"), responses}}}});
}

qint64 intValue(const QStringList &keys, const QJsonObject &object)
{
    for (const QString &key : keys) {
        if (std::optional<qint64> count = countOf(object.value(key)))
            return *count;
    }
    return 0;
}

LiveUsage readUsage(const QJsonObject &usageMetadata)
{
    LiveUsage usage;
    usage.prompt = intValue({QStringLiteral("promptTokenCount")}, usageMetadata);
    usage.output =
        intValue({QStringLiteral("responseTokenCount"), QStringLiteral("candidatesTokenCount")}, usageMetadata);
    usage.cached = intValue({QStringLiteral("cachedContentTokenCount")}, usageMetadata);
    usage.total = intValue({QStringLiteral("totalTokenCount")}, usageMetadata);
    if (usage.total == 0)
        usage.total = usage.prompt + usage.output;
    return usage;
}

std::optional<LiveServerMessage> readServerMessage(const QByteArray &frame)
{
    const QJsonDocument document = QJsonDocument::fromJson(frame);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    LiveServerMessage message;
    if (object.contains(QStringLiteral("setupComplete"))) {
        message.setupComplete = true;
        return message;
    }
    const QJsonValue usage = object.value(QStringLiteral("usageMetadata"));
    if (usage.isObject())
        message.usage = readUsage(usage.toObject());
    const QJsonValue content = object.value(QStringLiteral("serverContent"));
    if (content.isObject())
        readServerContent(content.toObject(), message);
    const QJsonValue toolCall = object.value(QStringLiteral("toolCall"));
    if (toolCall.isObject())
        readToolCalls(toolCall.toObject(), message);
    return message;
}

QByteArray usageBody(const LiveUsage &delta, int turnIndex, const QString &model, const QString &distinctId)
{
    return compact(QJsonObject{
        {QStringLiteral("channel"), QStringLiteral("voice")},
        {QStringLiteral("action"), QStringLiteral("voice_turn")},
        {QStringLiteral("provider"), QStringLiteral("google")},
        {QStringLiteral("model"), model},
        {QStringLiteral("input_tokens"), delta.prompt},
        {QStringLiteral("output_tokens"), delta.output},
        {QStringLiteral("cached_tokens"), delta.cached},
        {QStringLiteral("total_tokens"), delta.total},
        {QStringLiteral("turn_index"), turnIndex},
        {QStringLiteral("distinct_id"), distinctId},
    });
}

} // namespace LiveVoiceProtocol
