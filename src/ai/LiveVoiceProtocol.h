#pragma once

#include "GeminiFunctionCall.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The token counts of a voice conversation so far, as the realtime service
// reports them.
struct LiveUsage
{
    qint64 prompt = 0;
    qint64 output = 0;
    qint64 cached = 0;
    qint64 total = 0;

    friend bool operator==(const LiveUsage &, const LiveUsage &) = default;
};

// A short-lived voice token from the AI proxy and the model it is for.
struct LiveToken
{
    QString token;
    QString model;
};

// One tool call of the realtime model: the call as the tool executor sees it,
// and the identifier its answer must carry (empty when it came without one).
struct LiveToolCall
{
    GeminiFunctionCall call;
    QString id;
};

// One answered tool call in a tool response.
struct LiveToolAnswer
{
    QString id; // left out of the message when empty
    QString name;
    QString result;
};

// What the voice service reads from one server message.
struct LiveServerMessage
{
    bool setupComplete = false;
    std::optional<LiveUsage> usage;
    bool hasServerContent = false;
    bool interrupted = false;
    QString inputTranscript;
    QString outputTranscript;
    QList<QByteArray> audio; // 24 kHz mono s16 chunks, already decoded
    bool turnComplete = false;
    QList<LiveToolCall> toolCalls;
};

// The wire formats of a realtime voice conversation: the two requests to the
// AI proxy (the voice token and the usage report), the socket address, the
// client messages and the reading of server messages. Everything sent is
// compact JSON; everything received is untrusted and read defensively.
namespace LiveVoiceProtocol {

inline constexpr const char *TokenPath = "/api/v1/ai/live-token";
inline constexpr const char *UsagePath = "/api/v1/ai/usage";
inline constexpr const char *SocketPath =
    "/ws/google.ai.generativelanguage.v1alpha.GenerativeService.BidiGenerateContentConstrained";
inline constexpr const char *DefaultModel = "gemini-3.1-flash-live-preview";
inline constexpr const char *EndConversation = "end_conversation";
inline constexpr int TokenTimeoutMs = 20'000;
inline constexpr int UsageTimeoutMs = 10'000;
// The largest token count read from the service; larger or negative counts read as none.
inline constexpr qint64 MaxTokenCount = qint64(1) << 40;

// The token of a proxy reply, or none when the status is not 200, the body
// is not an object with a text "token", or the token is empty or holds
// blanks or control characters.
std::optional<LiveToken> readTokenReply(int status, const QByteArray &body);
// The socket address: base (with the socket path) and the token as a
// percent-encoded access_token query; an empty URL when base is empty.
QUrl socketUrl(const QUrl &base, const QString &token);

QJsonObject endConversationDeclaration();
QByteArray setupMessage(const QString &model, const QString &systemInstruction, const QString &voiceName,
                        const QJsonArray &declarations);
// One block of 16 kHz mono s16 little-endian samples.
QByteArray audioMessage(const QByteArray &pcm);
QByteArray clientTextMessage(const QString &text);
QByteArray toolResponseMessage(const QList<LiveToolAnswer> &answers);

// The first key of keys holding a count (an integer, a number truncated
// toward zero, or the text of a signed decimal integer); 0 when none does.
qint64 intValue(const QStringList &keys, const QJsonObject &object);
LiveUsage readUsage(const QJsonObject &usageMetadata);
// None for frames that are not a JSON object.
std::optional<LiveServerMessage> readServerMessage(const QByteArray &frame);

QByteArray usageBody(const LiveUsage &delta, int turnIndex, const QString &model, const QString &distinctId);

} // namespace LiveVoiceProtocol
