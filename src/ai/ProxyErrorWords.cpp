/*
 * Narrows an error reply down to one line for the log. ofBody() turns bodies away by size,
 * encoding and first characters, then hands either the JSON's message or the whole text to
 * ofText(), which tidies it and compares the result with the request. Whatever is turned away
 * comes out as an empty string.
 */
#include "ProxyErrorWords.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

QString ProxyErrorWords::ofBody(const QByteArray &body, const QByteArray &request, const QString &key)
{
    if (body.size() > MaxBodyBytes)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return {};
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'<') || trimmed.contains(QLatin1String("<html"), Qt::CaseInsensitive))
        return {};
    if (trimmed.startsWith(u'{') || trimmed.startsWith(u'['))
        return ofText(wordsOfJson(body), request, key);
    return ofText(text, request, key);
}

QString ProxyErrorWords::ofText(const QString &text, const QByteArray &request, const QString &key)
{
    const QString words = oneShortLine(text, key);
    return repeats(words, request) ? QString() : words;
}

// {"error": "…"}, {"error": {"message": "…"}} or {"message": "…"}.
QString ProxyErrorWords::wordsOfJson(const QByteArray &body)
{
    // Broken JSON or an array gives an empty object here, so the lookups below find nothing and
    // the result is empty.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonValue error = object.value(QStringLiteral("error"));
    if (error.isString())
        return error.toString();
    const QJsonValue nested = error.toObject().value(QStringLiteral("message"));
    if (nested.isString())
        return nested.toString();
    return object.value(QStringLiteral("message")).toString();
}

// Whether a stretch of EchoBytes of the words, wherever it starts, is also in
// the request: every such stretch holds one of the pieces of half its length
// that start at a multiple of that half, so those pieces are looked for.
bool ProxyErrorWords::repeats(const QString &words, const QByteArray &request)
{
    const QByteArray bytes = words.toUtf8();
    // With 12-byte pieces, a shared stretch of 24 bytes starting at byte 5 covers bytes 5 to 28
    // and so holds the whole piece 12 to 23.
    constexpr qsizetype piece = EchoBytes / 2;
    for (qsizetype at = 0; at + piece <= bytes.size(); at += piece) {
        if (request.contains(QByteArrayView(bytes).sliced(at, piece)))
            return true;
    }
    return false;
}

QString ProxyErrorWords::oneShortLine(QString text, const QString &key)
{
    // The key is replaced before the cut, which could otherwise leave its first part unmatched. An
    // empty key would match between all characters.
    if (!key.isEmpty())
        text.replace(key, QStringLiteral("[key]"));
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = u' ';
    }
    text = text.simplified();
    if (text.size() <= MaxLength)
        return text;
    // A surrogate pair straddling the limit is dropped whole: with its high half at index 199, the
    // cut moves to 199.
    qsizetype cut = MaxLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("…");
}
