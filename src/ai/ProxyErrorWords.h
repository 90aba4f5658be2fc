#pragma once

#include <QByteArray>
#include <QString>

// What the AI proxy said about a failed request, made fit for the log: its
// own short words in plain text, on one line and cut to MaxLength
// characters. An error page, a body too long to be a few words, JSON without
// an "error" or "message" text and a body that is not UTF-8 give nothing; so
// do words that repeat a stretch of the request (the user's notes, prompts or
// files are never logged). The key the request was sent with is blotted out.
class ProxyErrorWords
{
public:
    static constexpr qsizetype MaxLength = 200;
    // Longer bodies are not a few words but a page or an echo.
    static constexpr qsizetype MaxBodyBytes = 4096;
    // Words sharing this many bytes in a row with the request repeat it (a
    // shorter stretch in common may withhold them as well).
    static constexpr qsizetype EchoBytes = 24;

    // The words of an error reply's body.
    static QString ofBody(const QByteArray &body, const QByteArray &request, const QString &key);
    // The words of a text the proxy gave as its error.
    static QString ofText(const QString &text, const QByteArray &request, const QString &key);

private:
    static QString wordsOfJson(const QByteArray &body);
    static bool repeats(const QString &words, const QByteArray &request);
    static QString oneShortLine(QString text, const QString &key);
};
