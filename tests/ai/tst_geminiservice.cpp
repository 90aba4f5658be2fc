#include "EveryEventPrepared.h"
#include "FakeAiProxy.h"
#include "Gzip.h"
#include "LocalHttpServerThread.h"
#include "ProcessMemory.h"
#include "RequestsEnded.h"
#include "TestWaits.h"
#include "ai/GeminiService.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/Translations.h"
#include "shell/AnalyticsService.h"

#include <QDir>
#include <QJsonArray>
#include <QMutex>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(HttpReply)

using namespace std::chrono_literals;

namespace {

// The gateway on settings and analytics of its own; analytics events that
// are built are collected.
class Gateway
{
public:
    Gateway()
        : preferences(home.filePath(QStringLiteral("Quillet.conf"))), settings(preferences), analytics(preferences),
          service(settings, analytics), events(&analytics, &AnalyticsService::eventPrepared)
    {
        analytics.initialize();
    }

    // The "error_occurred" events built so far, as "type|message|context".
    QStringList errorEvents()
    {
        if (!everyEventPrepared(analytics, events))
            return {QStringLiteral("the events were never prepared")};
        QStringList errors;
        for (const QList<QVariant> &event : std::as_const(events)) {
            if (event.at(0).toString() != QLatin1String("error_occurred"))
                continue;
            const QVariantMap properties = event.at(1).toMap();
            errors.append(properties.value(QStringLiteral("error_type")).toString() + u'|'
                          + properties.value(QStringLiteral("error_message")).toString() + u'|'
                          + properties.value(QStringLiteral("error_context")).toString());
        }
        return errors;
    }

    template<typename T> static GeminiResult<T> await(QFuture<GeminiResult<T>> future)
    {
        if (!TestWaits::until([&future] { return future.isFinished(); }))
            return GeminiError::invalidResponse();
        return future.result();
    }

    QTemporaryDir home;
    Preferences preferences;
    ServiceSettings settings;
    AnalyticsService analytics;
    GeminiService service;
    QSignalSpy events;
};

// The description under an interface in the locale's language.
QString described(const GeminiError &error, const char *locale)
{
    Translations::install(QLocale(QString::fromLatin1(locale)));
    const QString text = error.errorDescription();
    Translations::install(QLocale(QStringLiteral("en_US")));
    return text;
}

const QString kTimeoutMessage = QStringLiteral("The request took too long. Try a simpler or shorter request.");
// What the user asks the assistant, and a key of the proxy's form: a prefix and 38 hexadecimal digits.
const QString kPrivateMessage = QStringLiteral("My diagnosis is flu, says Dr. Ruiz: what should I eat this week?");
const QString kSecretKey = QStringLiteral("quillt-4f9c2a7e1b8d3f6a0c5e9b2d7f4a1c8e6b3d0f");

// The lines logged while it lives, from any thread, with their categories.
class LoggedLines
{
public:
    LoggedLines() { s_previous = qInstallMessageHandler(&LoggedLines::handle); }
    ~LoggedLines()
    {
        qInstallMessageHandler(s_previous);
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
    }
    // Every line so far.
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        QStringList all;
        for (const auto &[category, line] : std::as_const(s_lines))
            all.append(line);
        return all;
    }
    QStringList linesOf(const QByteArray &category) const
    {
        QMutexLocker lock(&s_mutex);
        QStringList of;
        for (const auto &[lineCategory, line] : std::as_const(s_lines)) {
            if (lineCategory == category)
                of.append(line);
        }
        return of;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker lock(&s_mutex);
            s_lines.append({QByteArray(context.category), message});
        }
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QList<std::pair<QByteArray, QString>> s_lines;
};

} // namespace

class GeminiServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
    }

    void serverRequest_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        QTest::addColumn<QString>("event"); // "type|message|context", or empty for none

        using K = GeminiError::Kind;
        const QString unavailableEn = QStringLiteral("Service temporarily unavailable. Please try again in a moment.");
        const QString unavailableEs =
            QStringLiteral("El servicio está temporalmente no disponible. Intenta en unos momentos.");
        const QString slowEn = QStringLiteral("Request took too long. Try something shorter or simpler.");
        const QString slowEs = QStringLiteral("La solicitud tardó demasiado. Intenta con algo más corto o simple.");
        const QString context = QStringLiteral("|GeminiService.serverRequest");

        QTest::newRow("200 object") << HttpReply::json(200, R"({"text":"hi"})") << true << 0 << 0 << QString()
                                    << QString() << QString() << QString();
        QTest::newRow("200 with a numeric error is a reply")
            << HttpReply::json(200, R"({"error":5,"text":"hi"})") << true << 0 << 0 << QString() << QString()
            << QString() << QString();
        QTest::newRow("200 with a text error")
            << HttpReply::json(200, R"({"error":"quota exceeded"})") << false << int(K::ApiError) << 502
            << QStringLiteral("quota exceeded") << unavailableEn << unavailableEs << QString();
        QTest::newRow("200 empty array") << HttpReply::json(200, "[]") << false << int(K::DecodingError) << 0
                                         << QString() << QStringLiteral("Error processing response. Please try again.")
                                         << QStringLiteral("Error al procesar la respuesta. Intenta de nuevo.")
                                         << QString();
        // The JSON reader's own text ("illegal value") is shown to nobody.
        QTest::newRow("200 not JSON") << HttpReply::text(200, "plain words") << false << int(K::JsonSyntax) << 0
                                      << QString() << QStringLiteral("Error processing response. Please try again.")
                                      << QStringLiteral("Error al procesar la respuesta. Intenta de nuevo.")
                                      << QString();
        // Any other status: our sentence with the status, never the proxy's words, markup or nothing.
        const auto serverError = [](int status) {
            return QStringLiteral("Server error (code %1). Please try again.").arg(status);
        };
        const auto serverErrorEs = [](int status) {
            return QStringLiteral("Error del servidor (código %1). Intenta de nuevo.").arg(status);
        };
        const QString event500 = QStringLiteral("ai_api_error|API error (code: 500)") + context;
        QTest::newRow("500 HTML page") << HttpReply::with(500, "<html><body>Internal</body></html>", "text/html")
                                       << false << int(K::ApiError) << 500 << QStringLiteral("Server error (500)")
                                       << serverError(500) << serverErrorEs(500) << event500;
        QTest::newRow("500 HTML page in capitals")
            << HttpReply::with(500, "<!DOCTYPE HTML><HTML><BODY>Internal</BODY></HTML>", "text/html") << false
            << int(K::ApiError) << 500 << QStringLiteral("Server error (500)") << serverError(500) << serverErrorEs(500)
            << event500;
        QTest::newRow("500 doctype only")
            << HttpReply::with(500, "<!doctype html>\n<title>Oops</title>", "text/html") << false << int(K::ApiError)
            << 500 << QStringLiteral("Server error (500)") << serverError(500) << serverErrorEs(500) << event500;
        QTest::newRow("500 plain text") << HttpReply::text(500, "Internal Server Error") << false << int(K::ApiError)
                                        << 500 << QStringLiteral("Internal Server Error") << serverError(500)
                                        << serverErrorEs(500) << event500;
        QTest::newRow("500 empty body") << HttpReply::text(500) << false << int(K::ApiError) << 500
                                        << QStringLiteral("Server error (500)") << serverError(500)
                                        << serverErrorEs(500) << event500;
        QTest::newRow("500 blank body") << HttpReply::text(500, " \r\n\t") << false << int(K::ApiError) << 500
                                        << QStringLiteral("Server error (500)") << serverError(500)
                                        << serverErrorEs(500) << event500;
        QTest::newRow("504") << HttpReply::text(504, "gateway timeout") << false << int(K::ApiError) << 504
                             << kTimeoutMessage << slowEn << slowEs
                             << QStringLiteral("ai_timeout|Request timeout (code: 504)") + context;
        QTest::newRow("408") << HttpReply::text(408) << false << int(K::ApiError) << 408 << kTimeoutMessage << slowEn
                             << slowEs << QStringLiteral("ai_timeout|Request timeout (code: 408)") + context;
        QTest::newRow("503") << HttpReply::text(503, "down") << false << int(K::ApiError) << 503
                             << QStringLiteral("down") << unavailableEn << unavailableEs
                             << QStringLiteral("ai_api_error|API error (code: 503)") + context;
        QTest::newRow("429") << HttpReply::text(429, "slow down") << false << int(K::ApiError) << 429
                             << QStringLiteral("slow down")
                             << QStringLiteral("Too many requests. Please wait a moment before trying again.")
                             << QStringLiteral("Demasiadas solicitudes. Espera un momento antes de intentar de nuevo.")
                             << QStringLiteral("ai_api_error|API error (code: 429)") + context;
        QTest::newRow("400 recitation")
            << HttpReply::text(400, "finish reason RECITATION") << false << int(K::ApiError) << 400
            << QStringLiteral("finish reason RECITATION")
            << QStringLiteral("I cannot generate that response. Try rephrasing your question.")
            << QStringLiteral("No puedo generar esa respuesta. Intenta reformular tu pregunta.")
            << QStringLiteral("ai_api_error|API error (code: 400)") + context;
        // A refused key or an address not found: trying again cannot help; the text says where the setting is
        // (the fake proxy sets both through the environment).
        const QString keyRefused = QStringLiteral("The AI service refused its key. The key is set by the environment "
                                                  "variable QUILLET_AI_PROXY_KEY.");
        const QString keyRefusedEs = QStringLiteral("El servicio de IA rechazó su clave. La clave se define con la "
                                                    "variable de entorno QUILLET_AI_PROXY_KEY.");
        const QString notFound = QStringLiteral("The AI service's address was not found. The address is set by the "
                                                "environment variable QUILLET_AI_PROXY_URL.");
        const QString notFoundEs = QStringLiteral("No se encontró la dirección del servicio de IA. La dirección se "
                                                  "define con la variable de entorno QUILLET_AI_PROXY_URL.");
        QTest::newRow("401 plain message")
            << HttpReply::text(401, "bad key") << false << int(K::ApiError) << 401 << QStringLiteral("bad key")
            << keyRefused << keyRefusedEs << QStringLiteral("ai_api_error|API error (code: 401)") + context;
        QTest::newRow("401 JSON error") << HttpReply::json(401, R"({"error":"Invalid API key"})") << false
                                        << int(K::ApiError) << 401 << QStringLiteral(R"({"error":"Invalid API key"})")
                                        << keyRefused << keyRefusedEs
                                        << QStringLiteral("ai_api_error|API error (code: 401)") + context;
        QTest::newRow("403 error page") << HttpReply::with(403, "<html><body>Forbidden</body></html>", "text/html")
                                        << false << int(K::ApiError) << 403 << QStringLiteral("Server error (403)")
                                        << keyRefused << keyRefusedEs
                                        << QStringLiteral("ai_api_error|API error (code: 403)") + context;
        QTest::newRow("404 plain message")
            << HttpReply::text(404, "Not Found") << false << int(K::ApiError) << 404 << QStringLiteral("Not Found")
            << notFound << notFoundEs << QStringLiteral("ai_api_error|API error (code: 404)") + context;
        QTest::newRow("400 blocked") << HttpReply::text(400, "response blocked by safety settings") << false
                                     << int(K::ApiError) << 400 << QStringLiteral("response blocked by safety settings")
                                     << QStringLiteral("I cannot generate that response. Try rephrasing your question.")
                                     << QStringLiteral(
                                            "No puedo generar esa respuesta. Intenta reformular tu pregunta.")
                                     << QStringLiteral("ai_api_error|API error (code: 400)") + context;
        // The key is never carried to another address.
        QTest::newRow("redirect not followed")
            << HttpReply::text(302, "moved").withHeader("Location", "http://127.0.0.1:1/elsewhere") << false
            << int(K::ApiError) << 302 << QStringLiteral("moved") << serverError(302) << serverErrorEs(302)
            << QStringLiteral("ai_api_error|API error (code: 302)") + context;
        QTest::newRow("404 body not UTF-8") << HttpReply::text(404, "\xff\xfe\xfd") << false << int(K::ApiError) << 404
                                            << QStringLiteral("Unknown error") << notFound << notFoundEs
                                            << QStringLiteral("ai_api_error|API error (code: 404)") + context;
    }

    void serverRequest()
    {
        QFETCH(HttpReply, reply);
        QFETCH(bool, ok);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        QFETCH(QString, event);

        FakeAiProxy proxy;
        proxy.answerChat(reply);
        Gateway gateway;
        const GeminiResult<QJsonObject> result = Gateway::await(
            gateway.service.serverRequest({{QStringLiteral("action"), QStringLiteral("generateText")},
                                           {QStringLiteral("distinct_id"), QStringLiteral("set-by-caller")}}));

        QCOMPARE(proxy.chatRequests().size(), 1);
        const RecordedRequest request = proxy.chatRequests().constFirst();
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer ") + FakeAiProxy::DummyKey);
        const QJsonObject body = proxy.lastChatBody();
        QCOMPARE(body.value(QStringLiteral("action")).toString(), QStringLiteral("generateText"));
        QVERIFY(!gateway.analytics.distinctId().isEmpty());
        QCOMPARE(body.value(QStringLiteral("distinct_id")).toString(), gateway.analytics.distinctId());

        QCOMPARE(result.isOk(), ok);
        QCOMPARE(gateway.errorEvents(), event.isEmpty() ? QStringList() : QStringList{event});
        if (ok) {
            QCOMPARE(result.value().value(QStringLiteral("text")).toString(), QStringLiteral("hi"));
            return;
        }
        const GeminiError &error = result.error();
        QCOMPARE(int(error.kind()), kind);
        QCOMPARE(error.statusCode(), status);
        if (kind == int(GeminiError::Kind::JsonSyntax))
            QVERIFY(!error.message().isEmpty());
        else
            QCOMPARE(error.message(), message);
        QCOMPARE(described(error, "en_US"), english);
        QCOMPARE(described(error, "es_MX"), spanish);
        QCOMPARE(described(error, "pt_BR"), english);
    }

    // The refusal words ("blocked", "RECITATION") in an error answer, as a proxy that repeats the user's
    // question puts them there: a status with a text of its own keeps it (unavailable, too slow, too many, a
    // refused key, an address not found); only a 200 with an error text and the other statuses are refusals.
    void refusalWordsGiveWayToTheStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        const QString refusal = QStringLiteral("I cannot generate that response. Try rephrasing your question.");
        const QString refusalEs = QStringLiteral("No puedo generar esa respuesta. Intenta reformular tu pregunta.");
        const struct
        {
            int status;
            QString english;
            QString spanish;
        } statuses[] = {
            {200, refusal, refusalEs},
            {400, refusal, refusalEs},
            {500, refusal, refusalEs},
            {401,
             QStringLiteral("The AI service refused its key. The key is set by the environment variable "
                            "QUILLET_AI_PROXY_KEY."),
             QStringLiteral("El servicio de IA rechazó su clave. La clave se define con la variable de entorno "
                            "QUILLET_AI_PROXY_KEY.")},
            {403,
             QStringLiteral("The AI service refused its key. The key is set by the environment variable "
                            "QUILLET_AI_PROXY_KEY."),
             QStringLiteral("El servicio de IA rechazó su clave. La clave se define con la variable de entorno "
                            "QUILLET_AI_PROXY_KEY.")},
            {404,
             QStringLiteral("The AI service's address was not found. The address is set by the environment "
                            "variable QUILLET_AI_PROXY_URL."),
             QStringLiteral("No se encontró la dirección del servicio de IA. La dirección se define con la "
                            "variable de entorno QUILLET_AI_PROXY_URL.")},
            {502, QStringLiteral("Service temporarily unavailable. Please try again in a moment."),
             QStringLiteral("El servicio está temporalmente no disponible. Intenta en unos momentos.")},
            {503, QStringLiteral("Service temporarily unavailable. Please try again in a moment."),
             QStringLiteral("El servicio está temporalmente no disponible. Intenta en unos momentos.")},
            {408, QStringLiteral("Request took too long. Try something shorter or simpler."),
             QStringLiteral("La solicitud tardó demasiado. Intenta con algo más corto o simple.")},
            {504, QStringLiteral("Request took too long. Try something shorter or simpler."),
             QStringLiteral("La solicitud tardó demasiado. Intenta con algo más corto o simple.")},
            {429, QStringLiteral("Too many requests. Please wait a moment before trying again."),
             QStringLiteral("Demasiadas solicitudes. Espera un momento antes de intentar de nuevo.")},
        };
        // The service's own refusals, a blocked key, and the user's question repeated in English or Spanish.
        const QByteArray bodies[] = {
            R"({"error":"Response blocked by safety"})",
            R"({"error":"finish reason: RECITATION"})",
            R"({"error":"API key blocked"})",
            R"({"error":"cannot answer: why was my card blocked?"})",
            R"({"error":"no se pudo: ¿qué es RECITATION en mi nota?"})",
        };
        for (const auto &[status, english, spanish] : statuses) {
            for (const QByteArray &body : bodies)
                QTest::addRow("%d %s", status, body.constData()) << status << body << english << spanish;
        }
    }
    void refusalWordsGiveWayToTheStatus()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        FakeAiProxy proxy;
        proxy.answerChat(HttpReply::json(status, body));
        Gateway gateway;
        const GeminiResult<QString> result = Gateway::await(gateway.service.generateText(QStringLiteral("Hi")));
        QCOMPARE(proxy.chatRequests().size(), 1);
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().kind(), GeminiError::Kind::ApiError);
        QCOMPARE(described(result.error(), "en_US"), english);
        QCOMPARE(described(result.error(), "es_MX"), spanish);
    }

    // With the proxy's key or address in the settings file (no variable set), the text names that file.
    void aRefusalNamesTheSettingsFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        QTest::newRow("key refused") << 401
                                     << QStringLiteral("The AI service refused its key. The key is set as "
                                                       "services/AI_PROXY_KEY in %1.")
                                     << QStringLiteral("El servicio de IA rechazó su clave. La clave se define como "
                                                       "services/AI_PROXY_KEY en %1.");
        QTest::newRow("address not found")
            << 404
            << QStringLiteral("The AI service's address was not found. The address is set as "
                              "services/AI_PROXY_URL in %1.")
            << QStringLiteral("No se encontró la dirección del servicio de IA. La dirección se define como "
                              "services/AI_PROXY_URL en %1.");
    }
    void aRefusalNamesTheSettingsFile()
    {
        QFETCH(int, status);
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        FakeAiProxy proxy;
        proxy.answerChat(HttpReply::json(status, R"({"error":"no"})"));
        Gateway gateway;
        for (const auto setting : {ServiceSettings::Setting::AiProxyUrl, ServiceSettings::Setting::AiProxyKey}) {
            gateway.settings.setValue(setting, gateway.settings.value(setting));
            qunsetenv(ServiceSettings::environmentVariable(setting).toLatin1().constData());
        }
        const GeminiResult<QJsonObject> result =
            Gateway::await(gateway.service.serverRequest({{QStringLiteral("action"), QStringLiteral("chat")}}));
        QCOMPARE(proxy.chatRequests().size(), 1);
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().statusCode(), status);
        const QString file = QDir::toNativeSeparators(gateway.preferences.fileName());
        QCOMPARE(described(result.error(), "en_US"), english.arg(file));
        QCOMPARE(described(result.error(), "es_ES"), spanish.arg(file));
    }

    // A failed answer is logged by its status, its size and its shape, never by its words: an answer may echo
    // the user's message (a few words of it as well as all) or the key, whole or masked.
    void theLogHoldsNoWordOfTheAnswer_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<QString>("shape");
        const QByteArray masked = kSecretKey.left(11).toUtf8() + "...";
        QTest::newRow("200 echoing a few words")
            << HttpReply::json(200, R"({"error":"cannot process: diagnosis is flu"})")
            << QStringLiteral("JSON with an error text");
        QTest::newRow("400 echoing the message")
            << HttpReply::json(400, R"({"error":"cannot read: )" + kPrivateMessage.toUtf8() + R"("})")
            << QStringLiteral("JSON with an error text");
        QTest::newRow("401 echoing the key masked")
            << HttpReply::json(401, R"({"error":{"code":401,"message":"Invalid key )" + masked + R"("}})")
            << QStringLiteral("JSON with an error object (code 401)");
        QTest::newRow("403 echoing the key")
            << HttpReply::text(403, "key " + kSecretKey.toUtf8() + " was revoked") << QStringLiteral("plain text");
        QTest::newRow("404 echoing the words on lines")
            << HttpReply::text(404, "Not Found:\r\n\tdiagnosis\nis flu") << QStringLiteral("plain text");
        QTest::newRow("500 error page") << HttpReply::with(500, "<html><body>diagnosis is flu</body></html>",
                                                           "text/html")
                                        << QStringLiteral("an error page");
        QTest::newRow("500 not UTF-8") << HttpReply::text(500, "\xff\xfe flu")
                                       << QStringLiteral("a body that is not UTF-8");
        QTest::newRow("502 empty") << HttpReply::text(502) << QStringLiteral("no body");
        QTest::newRow("503 JSON without an error text")
            << HttpReply::json(503, R"({"code":503,"detail":"diagnosis is flu"})")
            << QStringLiteral("JSON without an error text (code 503)");
        // Codes no status or service number has are left out, however large, small or odd.
        const struct
        {
            const char *name;
            QByteArray code;
        } oddCodes[] = {
            {"huge", "1e300"},
            {"beyond 64 bits", "18446744073709551616"},
            {"the 64-bit edge", "9223372036854775808"},
            {"most negative", "-9223372036854775808"},
            {"negative", "-1"},
            {"fraction", "429.5"},
            {"tiny", "1e-300"},
            {"text", R"("NaN")"},
            {"infinity as text", R"("Infinity")"},
            {"null", "null"},
        };
        for (const auto &[name, code] : oddCodes) {
            QTest::addRow("500 error object, %s code", name)
                << HttpReply::json(500, R"({"error":{"code":)" + code + R"(,"message":"diagnosis is flu"}})")
                << QStringLiteral("JSON with an error object");
            QTest::addRow("400 error text, %s code", name)
                << HttpReply::json(400, R"({"error":"flu","code":)" + code + "}")
                << QStringLiteral("JSON with an error text");
        }
        // Beyond a double, the reader takes it for no JSON at all.
        QTest::newRow("500 error object, code beyond a double")
            << HttpReply::json(500, R"({"error":{"code":1e400,"message":"diagnosis is flu"}})")
            << QStringLiteral("text that is not JSON");
    }
    void theLogHoldsNoWordOfTheAnswer()
    {
        QFETCH(HttpReply, reply);
        QFETCH(QString, shape);
        FakeAiProxy proxy;
        qputenv("QUILLET_AI_PROXY_KEY", kSecretKey.toUtf8());
        proxy.answerChat(reply);
        Gateway gateway;
        LoggedLines logged; // every category
        ChatRequest chat;
        chat.userMessage = kPrivateMessage;
        const GeminiResult<ChatReply> result = Gateway::await(gateway.service.chatWithNote(chat));
        QVERIFY(!result.isOk());
        QCOMPARE(proxy.chatRequests().size(), 1);
        QCOMPARE(proxy.chatRequests().constFirst().header("authorization"), "Bearer " + kSecretKey.toUtf8());
        const QStringList lines = logged.lines();
        QCOMPARE(logged.linesOf("quillet.ai"),
                 QStringList{QStringLiteral("AI proxy answered with status %1 and %2 bytes: %3")
                                 .arg(reply.status)
                                 .arg(reply.body.size())
                                 .arg(shape)});
        for (const QString &line : lines) {
            for (const char *word : {"diagnosis", "flu", "Ruiz"})
                QVERIFY2(!line.contains(QLatin1String(word), Qt::CaseInsensitive), qPrintable(line));
            // Not six characters in a row of the key.
            for (qsizetype at = 0; at + 6 <= kSecretKey.size(); ++at)
                QVERIFY2(!line.contains(kSecretKey.mid(at, 6)), qPrintable(line));
        }
    }

    void silentServerFailsWithTheTransportTimeout()
    {
        FakeAiProxy proxy;
        proxy.answerChat(HttpReply::noAnswer());
        Gateway gateway;
        gateway.service.setTransferTimeout(300);
        QElapsedTimer timer;
        timer.start();
        const GeminiResult<QJsonObject> result =
            Gateway::await(gateway.service.serverRequest({{QStringLiteral("action"), QStringLiteral("chat")}}));
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().kind(), GeminiError::Kind::Transport);
        QCOMPARE(result.error().transportCode(), int(QNetworkReply::OperationCanceledError));
        QVERIFY(timer.elapsed() >= 250);
        QCOMPARE(proxy.chatRequests().size(), 1);
        QCOMPARE(gateway.errorEvents(), QStringList());
        QCOMPARE(described(result.error(), "es_ES"), QStringLiteral("El servidor no respondió a tiempo."));
    }

    // An answer longer than the service reads, announced or endless, is dropped as it comes and told as an answer
    // that was not right; a long answer within the limit is read whole.
    void aHugeAnswerIsDroppedAsItComes_data()
    {
        QTest::addColumn<HttpReply>("reply");
        QTest::addColumn<bool>("read");
        // Without end: a whole answer, then spaces, ending after four times the limit (a reader without a limit
        // would take it).
        QTest::newRow("endless") << HttpReply::endless(200, {"{\"text\":\"hi\"}", QByteArray(64 * 1024, ' ')}, 0ms)
                                        .endingAfter(2 * GeminiService::MaxAnswerBytes)
                                 << false;
        QTest::newRow("announced")
            << HttpReply::json(200, QByteArray(GeminiService::MaxAnswerBytes + 1, ' ')).cutAfter(1024) << false;
        QTest::newRow("within the limit")
            << HttpReply::json(200, "{\"text\":\"" + QByteArray(1024 * 1024, 'a') + "\"}") << true;
        // Compressed, an answer is as long as what it expands to.
        const auto gzipped = [](const QByteArray &text) {
            return HttpReply::json(200, Gzip::compressed("{\"text\":\"" + text + "\"}"))
                .withHeader("Content-Encoding", "gzip");
        };
        QTest::newRow("compressed, expanding past the limit")
            << gzipped(QByteArray(GeminiService::MaxAnswerBytes + 1024, 'a')) << false;
        QTest::newRow("compressed, within the limit") << gzipped(QByteArray(1024 * 1024, 'a')) << true;
    }
    void aHugeAnswerIsDroppedAsItComes()
    {
        QFETCH(HttpReply, reply);
        QFETCH(bool, read);
        FakeAiProxy proxy;
        proxy.answerChat(reply);
        Gateway gateway;
        QFuture<GeminiResult<QString>> answer = gateway.service.generateText(QStringLiteral("Go"));
        QVERIFY(TestWaits::until([&answer] { return answer.isFinished(); }));
        const GeminiResult<QString> result = answer.result();
        if (read) {
            QVERIFY(result.isOk());
            QCOMPARE(result.value().size(), 1024 * 1024);
            return;
        }
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().kind(), GeminiError::Kind::InvalidResponse);
        QCOMPARE(described(result.error(), "en_US"),
                 QStringLiteral("Server did not respond correctly. Please try again."));
    }

    // An answer without end, sent faster than the interface's thread takes it in (the proxy on a thread of its
    // own, as a proxy elsewhere is): dropped at the limit and told as an answer that was not right, while the
    // process's memory grows by a few times the limit at most. (The answer, a whole one followed by spaces, ends
    // at eight times the limit.)
    void anEndlessAnswerTakesAFewTimesTheLimit()
    {
        constexpr qint64 limit = GeminiService::MaxAnswerBytes;
        LocalHttpServerThread fast([](LocalHttpServer &http) {
            http.setFallback(
                HttpReply::endless(200, {"{\"text\":\"hi\"}", QByteArray(64 * 1024, ' ')}, 0ms).endingAfter(8 * limit));
        });
        FakeAiProxy proxy;
        qputenv("QUILLET_AI_PROXY_URL", fast.url(QString()).toString().toUtf8());
        Gateway gateway;
        const qint64 before = ProcessMemory::residentBytes();
        QVERIFY2(before > 0 && ProcessMemory::resetPeak(), "the process's memory cannot be read");
        const GeminiResult<QString> result = Gateway::await(gateway.service.generateText(QStringLiteral("Go")));
        const qint64 grown = ProcessMemory::peakResidentBytes() - before;
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().kind(), GeminiError::Kind::InvalidResponse);
        QVERIFY2(grown <= 3 * limit, qPrintable(QStringLiteral("grew by %1 MB").arg(grown >> 20)));
    }

    // An answer that trickles in, never silent for the transfer timeout, is given up at the whole answer's
    // deadline like a silent one, and told as such.
    void anAnswerThatTricklesEndsAtTheDeadline()
    {
        constexpr int deadline = 400;
        FakeAiProxy proxy;
        proxy.answerChat(HttpReply::endless(200, "{", 20ms));
        Gateway gateway;
        gateway.service.setAnswerDeadline(std::chrono::milliseconds(deadline));
        QElapsedTimer timer;
        timer.start();
        const GeminiResult<QString> result = Gateway::await(gateway.service.generateText(QStringLiteral("Go")));
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().kind(), GeminiError::Kind::Transport);
        QCOMPARE(result.error().transportCode(), int(QNetworkReply::OperationCanceledError));
        QVERIFY(timer.elapsed() >= deadline);
        QCOMPARE(gateway.errorEvents(), QStringList());
        QCOMPARE(described(result.error(), "en_US"), QStringLiteral("The server did not answer in time."));
        QCOMPARE(described(result.error(), "es_ES"), QStringLiteral("El servidor no respondió a tiempo."));
        QVERIFY(TestWaits::until([&] { return proxy.server().openConnections() == 0; }));
    }

    // The user reads why in the interface's language, never Qt's English text ("Connection refused").
    void refusedConnectionIsToldInTheInterfaceLanguage()
    {
        FakeAiProxy proxy;
        proxy.refuseConnections();
        Gateway gateway;
        const GeminiResult<QJsonObject> result =
            Gateway::await(gateway.service.serverRequest({{QStringLiteral("action"), QStringLiteral("chat")}}));
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().kind(), GeminiError::Kind::Transport);
        QCOMPARE(result.error().transportCode(), int(QNetworkReply::ConnectionRefusedError));
        QCOMPARE(described(result.error(), "en_US"), QStringLiteral("The server refused the connection."));
        QCOMPARE(described(result.error(), "es_MX"), QStringLiteral("El servidor rechazó la conexión."));
        QCOMPARE(gateway.errorEvents(), QStringList());
    }

    // The limit is on silence, not on the whole answer: parts every 100 ms, for longer than the 400 ms limit, are
    // read whole. A busy machine can hold the server's parts back past the limit; such an attempt shows nothing
    // and is made again, and only attempts whose pauses the server really kept within half the limit count.
    void slowButSteadyAnswerIsRead()
    {
        constexpr int limit = 400;
        const QList<QByteArray> parts{"{\"text\":", "\"slow", " but", " steady", " and", " whole\"}"};
        for (int attempt = 0; attempt < 10; ++attempt) {
            FakeAiProxy proxy;
            proxy.answerChat(HttpReply::streamed(200, parts, std::chrono::milliseconds(100)));
            Gateway gateway;
            gateway.service.setTransferTimeout(limit);
            const GeminiResult<QString> result = Gateway::await(gateway.service.generateText(QStringLiteral("Go")));
            const QList<qint64> sentAt = proxy.server().partsSentAt();
            qint64 longestPause = 0;
            for (qsizetype i = 1; i < sentAt.size(); ++i)
                longestPause = std::max(longestPause, sentAt.at(i) - sentAt.at(i - 1));
            if (longestPause >= limit / 2)
                continue;
            QVERIFY2(sentAt.last() - sentAt.first() > limit, "the answer must last longer than the limit");
            QVERIFY(result.isOk());
            QCOMPARE(result.value(), QStringLiteral("slow but steady and whole"));
            return;
        }
        QFAIL("in ten attempts the server never kept its pauses within half the limit");
    }

    // With no address or no key nothing is sent, and the user reads that no AI service is set up and where to
    // set it, in the interface's language; the assistant's chat and the one-shot texts alike.
    void notConfiguredSendsNothing_data()
    {
        QTest::addColumn<bool>("withUrl");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<bool>("fromFile"); // the value that is there is in the settings file, no variable set
        QTest::addColumn<bool>("chat");
        QTest::newRow("no address") << false << true << false << false;
        QTest::newRow("no key") << true << false << false << true;
        QTest::newRow("neither") << false << false << false << true;
        QTest::newRow("no key in the file") << true << false << true << true;
        QTest::newRow("no address in the file") << false << true << true << false;
    }

    void notConfiguredSendsNothing()
    {
        QFETCH(bool, withUrl);
        QFETCH(bool, withKey);
        QFETCH(bool, fromFile);
        QFETCH(bool, chat);
        FakeAiProxy proxy;
        Gateway gateway;
        for (const auto setting : {ServiceSettings::Setting::AiProxyUrl, ServiceSettings::Setting::AiProxyKey}) {
            const bool with = setting == ServiceSettings::Setting::AiProxyUrl ? withUrl : withKey;
            const QByteArray variable = ServiceSettings::environmentVariable(setting).toLatin1();
            if (fromFile) {
                gateway.settings.setValue(setting, with ? qEnvironmentVariable(variable.constData()) : QString());
                qunsetenv(variable.constData());
            } else if (!with) {
                qputenv(variable.constData(), "");
            }
        }
        LoggedLines logged;
        GeminiResult<QString> result;
        if (chat) {
            ChatRequest request;
            request.userMessage = QStringLiteral("What is due today?");
            const GeminiResult<ChatReply> reply = Gateway::await(gateway.service.chatWithNote(request));
            QVERIFY(!reply.isOk());
            result = reply.error();
        } else {
            result = Gateway::await(gateway.service.generateTitle(QStringLiteral("Notes")));
        }
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().kind(), GeminiError::Kind::NotConfigured);
        const QString file = QDir::toNativeSeparators(gateway.preferences.fileName());
        QCOMPARE(described(result.error(), "en_US"),
                 QStringLiteral("No AI service is set up. Set its address and key as services/AI_PROXY_URL and "
                                "services/AI_PROXY_KEY in %1, or with the environment variables QUILLET_AI_PROXY_URL "
                                "and QUILLET_AI_PROXY_KEY, which win over the file.")
                     .arg(file));
        QCOMPARE(described(result.error(), "es_MX"),
                 QStringLiteral("No hay ningún servicio de IA configurado. Define su dirección y su clave como "
                                "services/AI_PROXY_URL y services/AI_PROXY_KEY en %1, o con las variables de entorno "
                                "QUILLET_AI_PROXY_URL y QUILLET_AI_PROXY_KEY, que tienen prioridad sobre el archivo.")
                     .arg(file));
        QVERIFY(requestsEnded(gateway.service));
        QCOMPARE(proxy.server().requests().size(), 0);
        QCOMPARE(gateway.errorEvents(), QStringList());
        QCOMPARE(logged.linesOf("quillet.ai"),
                 QStringList{QStringLiteral("AI proxy not configured; request not sent")});
    }

    void plainHttpOutsideLoopbackIsRefused()
    {
        FakeAiProxy proxy;
        qputenv("QUILLET_AI_PROXY_URL", "http://example.com");
        Gateway gateway;
        const GeminiResult<QString> result = Gateway::await(gateway.service.generateText(QStringLiteral("Hi")));
        QCOMPARE(result.error().kind(), GeminiError::Kind::InvalidUrl);
    }

    void textActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");

        QTest::newRow("title") << "title" << QByteArray(R"({"title":"Weekly sync"})") << "Weekly sync";
        QTest::newRow("empty title") << "title" << QByteArray(R"({"title":""})") << "Untitled";
        QTest::newRow("title kept verbatim")
            << "title" << QByteArray("{\"title\":\"\\\"Plan\\\"\\n\"}") << "\"Plan\"\n";
        QTest::newRow("text") << "text" << QByteArray(R"({"text":"Summary"})") << "Summary";
        QTest::newRow("text missing") << "text" << QByteArray(R"({"other":1})") << "";
        QTest::newRow("image text") << "image" << QByteArray(R"({"text":"A cat"})") << "A cat";
        QTest::newRow("language padded") << "language" << QByteArray(R"({"text":" ES\n"})") << "es";
        QTest::newRow("language word") << "language" << QByteArray(R"({"text":"Spanish"})") << "sp";
        QTest::newRow("language one letter") << "language" << QByteArray(R"({"text":"e"})") << "<none>";
        QTest::newRow("language digit") << "language" << QByteArray(R"({"text":"1e"})") << "<none>";
        QTest::newRow("language missing") << "language" << QByteArray(R"({})") << "<none>";
    }

    void textActions()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        FakeAiProxy proxy;
        proxy.answerChat(HttpReply::json(200, reply));
        Gateway gateway;
        QString answer;
        if (action == u"title") {
            answer = Gateway::await(gateway.service.generateTitle(QStringLiteral("Body"))).value();
        } else if (action == u"text") {
            answer = Gateway::await(gateway.service.generateText(QStringLiteral("Respond only with 'OK'"))).value();
        } else if (action == u"image") {
            answer = Gateway::await(gateway.service.analyzeImage(QByteArray(), QStringLiteral("Describe"))).value();
            QCOMPARE(proxy.lastChatBody().value(QStringLiteral("imageData")).toString(), QString());
        } else {
            const auto code = Gateway::await(
                gateway.service.checkLanguageCoherence(QStringLiteral("hola que tal"), QStringLiteral("en-US")));
            answer = code.value().value_or(QStringLiteral("<none>"));
            QCOMPARE(proxy.lastChatBody().value(QStringLiteral("maxTokens")).toInt(), 5);
        }
        QCOMPARE(answer, expected);
        QCOMPARE(proxy.chatRequests().size(), 1);
    }

    void chatSendsOneBodyAndReadsTheReply()
    {
        FakeAiProxy proxy;
        proxy.answerChatJson(QJsonObject{
            {QStringLiteral("text"), QString()},
            {QStringLiteral("functionCalls"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("create_task")},
                                    {QStringLiteral("args"),
                                     QJsonObject{{QStringLiteral("title"), QStringLiteral("Call Ana")},
                                                 {QStringLiteral("due_date"), QStringLiteral("2026-06-19")}}}}}},
        });
        Gateway gateway;
        ChatRequest chat;
        chat.userMessage = QStringLiteral("Add a task to call Ana on Friday");
        chat.noteTitle = QStringLiteral("Calls");
        const GeminiResult<ChatReply> result = Gateway::await(gateway.service.chatWithNote(chat));
        QVERIFY(result.isOk());
        QCOMPARE(result.value().text, QString());
        QCOMPARE(result.value().calls->size(), 1);
        QCOMPARE(result.value().calls->constFirst().args->value(QStringLiteral("due_date")),
                 QStringLiteral("2026-06-19"));

        const QJsonObject body = proxy.lastChatBody();
        QCOMPARE(body.value(QStringLiteral("action")).toString(), QStringLiteral("chat"));
        QCOMPARE(body.value(QStringLiteral("userMessage")).toString(), chat.userMessage);
        QCOMPARE(body.value(QStringLiteral("messages")).toArray().size(), 1);
        QCOMPARE(body.value(QStringLiteral("tools")).toArray().size(), 24);
        QVERIFY(body.value(QStringLiteral("systemPrompt")).toString().contains(QStringLiteral("Title: Calls")));
        QCOMPARE(gateway.errorEvents(), QStringList());
    }

    void emptyChatReplyIsAnErrorAndReported()
    {
        FakeAiProxy proxy;
        proxy.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("I will use tools now.")}});
        Gateway gateway;
        ChatRequest chat;
        chat.userMessage = QStringLiteral("Hello there");
        const GeminiResult<ChatReply> result = Gateway::await(gateway.service.chatWithNote(chat));
        QVERIFY(!result.isOk());
        QCOMPARE(result.error().kind(), GeminiError::Kind::EmptyResponse);
        QCOMPARE(gateway.errorEvents(),
                 QStringList{QStringLiteral("ai_empty_response|Empty response from AI|GeminiService.chatWithNote")});
    }
};

QTEST_GUILESS_MAIN(GeminiServiceTest)
#include "tst_geminiservice.moc"
