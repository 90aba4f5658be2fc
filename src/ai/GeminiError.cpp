#include "GeminiError.h"

#include "platform/ServiceSettings.h"
#include "platform/locale/CurrentLocale.h"
#include "platform/locale/NetworkErrorText.h"

#include <QDir>

namespace {

QString pick(bool spanish, const char *english, const char *spanishText)
{
    return QString::fromUtf8(spanish ? spanishText : english);
}

bool refusesKey(int status)
{
    return status == 401 || status == 403;
}

// Where a setting of the proxy is set: its environment variable when that is
// set (it wins over the file), else its key in the settings file.
QString wherePut(ServiceSettings::Setting setting, bool fromEnvironment, const QString &file, bool spanish)
{
    const bool key = setting == ServiceSettings::Setting::AiProxyKey;
    const QString name = ServiceSettings::preferenceKey(setting);
    const QString variable = ServiceSettings::environmentVariable(setting);
    if (fromEnvironment)
        return (key ? pick(spanish, "The key is set by the environment variable %1.",
                           "La clave se define con la variable de entorno %1.")
                    : pick(spanish, "The address is set by the environment variable %1.",
                           "La dirección se define con la variable de entorno %1."))
            .arg(variable);
    if (file.isEmpty())
        return (key ? pick(spanish,
                           "The key is set as %1 in Quillet's settings file or by the environment variable %2.",
                           "La clave se define como %1 en el archivo de ajustes de Quillet o con la variable de "
                           "entorno %2.")
                    : pick(spanish,
                           "The address is set as %1 in Quillet's settings file or by the environment variable %2.",
                           "La dirección se define como %1 en el archivo de ajustes de Quillet o con la variable de "
                           "entorno %2."))
            .arg(name, variable);
    return (key ? pick(spanish, "The key is set as %1 in %2.", "La clave se define como %1 en %2.")
                : pick(spanish, "The address is set as %1 in %2.", "La dirección se define como %1 en %2."))
        .arg(name, QDir::toNativeSeparators(file));
}

// A refused key or an address not found: a fault of the settings, which trying again cannot mend.
QString settingFaultDescription(int status, const GeminiError::SettingsPlace &place, bool spanish)
{
    if (refusesKey(status))
        return pick(spanish, "The AI service refused its key. ", "El servicio de IA rechazó su clave. ")
            + wherePut(ServiceSettings::Setting::AiProxyKey, place.keyFromEnvironment, place.file, spanish);
    return pick(spanish, "The AI service's address was not found. ", "No se encontró la dirección del servicio de IA. ")
        + wherePut(ServiceSettings::Setting::AiProxyUrl, place.addressFromEnvironment, place.file, spanish);
}

bool holdsRefusalWords(const QString &message)
{
    return message.contains(QLatin1String("RECITATION")) || message.contains(QLatin1String("blocked"));
}

QString refusalDescription(bool spanish)
{
    return pick(spanish, "I cannot generate that response. Try rephrasing your question.",
                "No puedo generar esa respuesta. Intenta reformular tu pregunta.");
}

// The status decides first where it has a text of its own: a proxy may repeat
// the user's request in its error answer, and the request may hold the
// refusal words. Only an answer that came with no failing status (a 200 with
// an error text) or with a status of no text of its own is told by its words.
QString apiErrorDescription(int status, const QString &message, bool inSuccessfulAnswer,
                            const GeminiError::SettingsPlace &place, bool spanish)
{
    if (inSuccessfulAnswer && holdsRefusalWords(message))
        return refusalDescription(spanish);
    if (status == 502 || status == 503)
        return pick(spanish, "Service temporarily unavailable. Please try again in a moment.",
                    "El servicio está temporalmente no disponible. Intenta en unos momentos.");
    if (status == 408 || status == 504)
        return pick(spanish, "Request took too long. Try something shorter or simpler.",
                    "La solicitud tardó demasiado. Intenta con algo más corto o simple.");
    if (status == 429)
        return pick(spanish, "Too many requests. Please wait a moment before trying again.",
                    "Demasiadas solicitudes. Espera un momento antes de intentar de nuevo.");
    // A refused key (a "blocked key" too) or an address not found: trying
    // again, or rephrasing, cannot mend a setting.
    if (refusesKey(status) || status == 404)
        return settingFaultDescription(status, place, spanish);
    if (holdsRefusalWords(message))
        return refusalDescription(spanish);
    // The proxy's own words (English, or an error page) are not shown: the
    // user reads our sentence, in the interface's language, with the status.
    return spanish ? QStringLiteral("Error del servidor (código %1). Intenta de nuevo.").arg(status)
                   : QStringLiteral("Server error (code %1). Please try again.").arg(status);
}

// Nothing was sent: says where the proxy's address and key are set.
QString notConfiguredDescription(const QString &file, bool spanish)
{
    const QString url = ServiceSettings::preferenceKey(ServiceSettings::Setting::AiProxyUrl);
    const QString key = ServiceSettings::preferenceKey(ServiceSettings::Setting::AiProxyKey);
    const QString urlVariable = ServiceSettings::environmentVariable(ServiceSettings::Setting::AiProxyUrl);
    const QString keyVariable = ServiceSettings::environmentVariable(ServiceSettings::Setting::AiProxyKey);
    const QString where = file.isEmpty() ? pick(spanish, "Quillet's settings file", "el archivo de ajustes de Quillet")
                                         : QDir::toNativeSeparators(file);
    return pick(spanish,
                "No AI service is set up. Set its address and key as %1 and %2 in %3, or with the environment "
                "variables %4 and %5, which win over the file.",
                "No hay ningún servicio de IA configurado. Define su dirección y su clave como %1 y %2 en %3, o "
                "con las variables de entorno %4 y %5, que tienen prioridad sobre el archivo.")
        .arg(url, key, where, urlVariable, keyVariable);
}

QString decodingErrorDescription(bool spanish)
{
    return pick(spanish, "Error processing response. Please try again.",
                "Error al procesar la respuesta. Intenta de nuevo.");
}

} // namespace

GeminiError GeminiError::apiError(int statusCode, const QString &message)
{
    return apiError(statusCode, message, SettingsPlace());
}

GeminiError GeminiError::apiError(int statusCode, const QString &message, const SettingsPlace &place)
{
    GeminiError error(Kind::ApiError);
    error.m_statusCode = statusCode;
    error.m_message = message;
    error.m_place = place;
    return error;
}

GeminiError GeminiError::answerError(const QString &message, const SettingsPlace &place)
{
    GeminiError error = apiError(502, message, place);
    error.m_inSuccessfulAnswer = true;
    return error;
}

bool GeminiError::isSettingFault() const
{
    return m_kind == Kind::NotConfigured
        || (m_kind == Kind::ApiError && !m_inSuccessfulAnswer && (refusesKey(m_statusCode) || m_statusCode == 404));
}

GeminiError GeminiError::notConfigured(const SettingsPlace &place)
{
    GeminiError error(Kind::NotConfigured);
    error.m_place = place;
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
    case Kind::ApiError: return apiErrorDescription(m_statusCode, m_message, m_inSuccessfulAnswer, m_place, spanish);
    case Kind::NotConfigured: return notConfiguredDescription(m_place.file, spanish);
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
