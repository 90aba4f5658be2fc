#pragma once

#include <QString>

// Why a request to the AI proxy failed, with the text the user is shown in
// place of the reply (English, or Spanish under a Spanish locale). Besides
// the proxy's own failures it carries, unchanged, the transport's error
// (its code and text, a timeout included) and the JSON reader's error; the
// user is shown neither text, which Qt writes in English, but one of ours.
class GeminiError
{
public:
    enum class Kind {
        ApiError,        // a status other than 200, or 200 with a text "error"
        NotConfigured,   // no proxy address or no key is set: nothing was sent
        InvalidUrl,      // the address that is set cannot be used: nothing was sent
        InvalidResponse, // the answer was not an HTTP response
        DecodingError,   // a 200 answer whose JSON is not an object
        EmptyResponse,   // a chat answer with neither text nor tool calls
        Transport,       // the network's own error, unchanged
        JsonSyntax,      // a 200 answer that is not JSON at all
    };

    // Where the proxy's key and address are set, named in the texts of a
    // service not set up, of a refused key and of an address not found.
    struct SettingsPlace
    {
        QString file;                        // the settings file of the "services/" group; empty when unknown
        bool keyFromEnvironment = false;     // QUILLET_AI_PROXY_KEY is set, and wins over the file
        bool addressFromEnvironment = false; // QUILLET_AI_PROXY_URL likewise
    };

    static GeminiError apiError(int statusCode, const QString &message);
    static GeminiError apiError(int statusCode, const QString &message, const SettingsPlace &place);
    // A 200 answer whose "error" field is a text: told as a 502, except that
    // its refusal words ("blocked", "RECITATION") are told as a refusal.
    static GeminiError answerError(const QString &message, const SettingsPlace &place);
    static GeminiError notConfigured(const SettingsPlace &place);
    static GeminiError invalidUrl() { return GeminiError(Kind::InvalidUrl); }
    static GeminiError invalidResponse() { return GeminiError(Kind::InvalidResponse); }
    static GeminiError decodingError() { return GeminiError(Kind::DecodingError); }
    static GeminiError emptyResponse() { return GeminiError(Kind::EmptyResponse); }
    // code is the transport's error code (QNetworkReply::NetworkError).
    static GeminiError transport(int code, const QString &text);
    static GeminiError jsonSyntax(const QString &text);
    // The message of an error page or an empty body ("Server error (500)")
    // and of a body that is not UTF-8, which stand in for the proxy's own
    // message. The user is shown neither, nor the proxy's own words, for a
    // status without a text of its own, but a sentence naming the status.
    static QString errorPageMessage(int statusCode);
    static QString unknownErrorMessage();

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_statusCode; }
    // The proxy's message (ApiError), or the transport's or reader's text.
    QString message() const { return m_message; }
    int transportCode() const { return m_transportCode; }
    // Nothing to try again: no service is set up, the service refused the
    // key (401, 403) or has no such address (404). The texts say where the
    // setting is.
    bool isSettingFault() const;

    // In the current locale's language. A transport error is described in the
    // language of the installed texts (Translations), which the application
    // keeps the same as the current locale's.
    QString errorDescription() const;
    QString errorDescription(bool spanish) const;

private:
    explicit GeminiError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    int m_statusCode = 0;
    int m_transportCode = 0;
    bool m_inSuccessfulAnswer = false;
    QString m_message;
    SettingsPlace m_place;
};
