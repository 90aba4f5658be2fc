#include "GeminiError.h"

#include "platform/locale/CurrentLocale.h"
#include "platform/locale/NetworkErrorText.h"

namespace {

QString pick(bool spanish, const char *english, const char *spanishText)
{
    return QString::fromUtf8(spanish ? spanishText : english);
}

QString apiErrorDescription(int status, const QString &message, bool spanish)
{
    if (status == 502 || status == 503)
        return pick(spanish, "Service temporarily unavailable. Please try again in a moment.",
                    "El servicio está temporalmente no disponible. Intenta en unos momentos.");
    if (status == 408 || status == 504)
        return pick(spanish, "Request took too long. Try something shorter or simpler.",
                    "La solicitud tardó demasiado. Intenta con algo más corto o simple.");
    if (status == 429)
        return pick(spanish, "Too many requests. Please wait a moment before trying again.",
                    "Demasiadas solicitudes. Espera un momento antes de intentar de nuevo.");
    if (message.contains(QLatin1String("RECITATION")) || message.contains(QLatin1String("blocked")))
        return pick(spanish, "I cannot generate that response. Try rephrasing your question.",
                    "No puedo generar esa respuesta. Intenta reformular tu pregunta.");
    // The proxy's own words (English, or an error page) are not shown: the
    // user reads our sentence, in the interface's language, with the status.
    return spanish ? QStringLiteral("Error del servidor (código %1). Intenta de nuevo.").arg(status)
                   : QStringLiteral("Server error (code %1). Please try again.").arg(status);
}

QString decodingErrorDescription(bool spanish)
{
    return pick(spanish, "Error processing response. Please try again.",
                "Error al procesar la respuesta. Intenta de nuevo.");
}

} // namespace

GeminiError GeminiError::apiError(int statusCode, const QString &message)
{
    GeminiError error(Kind::ApiError);
    error.m_statusCode = statusCode;
    error.m_message = message;
    return error;
}

GeminiError GeminiError::transport(int code, const QString &text)
{
    GeminiError error(Kind::Transport);
    error.m_transportCode = code;
    error.m_message = text;
    return error;
}

QString GeminiError::errorPageMessage(int statusCode)
{
    return QStringLiteral("Server error (%1)").arg(statusCode);
}

QString GeminiError::unknownErrorMessage()
{
    return QStringLiteral("Unknown error");
}

GeminiError GeminiError::jsonSyntax(const QString &text)
{
    GeminiError error(Kind::JsonSyntax);
    error.m_message = text;
    return error;
}

QString GeminiError::errorDescription() const
{
    return errorDescription(CurrentLocale::isSpanish());
}

QString GeminiError::errorDescription(bool spanish) const
{
    switch (m_kind) {
    case Kind::ApiError: return apiErrorDescription(m_statusCode, m_message, spanish);
    case Kind::InvalidUrl: return pick(spanish, "Could not connect to server", "No se pudo conectar al servidor");
    case Kind::InvalidResponse:
        return pick(spanish, "Server did not respond correctly. Please try again.",
                    "El servidor no respondió correctamente. Intenta de nuevo.");
    case Kind::DecodingError:
    // The JSON reader's own text is English and names bytes, not the problem.
    case Kind::JsonSyntax: return decodingErrorDescription(spanish);
    case Kind::EmptyResponse:
        return pick(spanish, "I didn't receive a response. Try rephrasing or simplifying your question.",
                    "No recibí una respuesta. Intenta reformular tu pregunta o simplificarla.");
    // Qt's own text ("Connection refused") is English whatever the interface speaks.
    case Kind::Transport: return NetworkErrorText::describe(QNetworkReply::NetworkError(m_transportCode));
    }
    return m_message;
}
