// One assistant request at the largest expected size: a 1 MB note, the
// outline of a 2,000-note workspace and a 5,000-task overview. Measures
// assembling the body (prompt, message list, tools), its compact JSON
// serialisation, reading a 1 MB reply, the three together, and the main
// thread's share of a whole request through the gateway.
#include "ai/ChatPrompt.h"
#include "ai/ChatReply.h"
#include "ai/GeminiService.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "shell/AnalyticsService.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

QString repeatedTo(const QString &line, qsizetype bytes)
{
    QString text;
    text.reserve(bytes);
    while (text.size() < bytes)
        text += line;
    return text;
}

ChatRequest largeRequest(const QString &userMessage)
{
    ChatRequest request;
    request.userMessage = userMessage;
    request.noteTitle = QStringLiteral("Quarterly planning");
    request.noteContent = repeatedTo(
        QStringLiteral("- [ ] Review the budget with the finance team before the board meeting @p(high)\n"), 1 << 20);
    QString outline;
    for (int i = 0; i < 2000; ++i)
        outline += QStringLiteral("📁 Folder %1 / 📝 Note number %2 (updated 2026-03-05)\n").arg(i / 40).arg(i);
    request.workspaceStructure = outline;
    QString tasks;
    for (int i = 0; i < 5000; ++i) {
        if (i % 10 == 0)
            tasks += QStringLiteral("\n## Note %1\n").arg(i / 10);
        tasks += QStringLiteral("- [ ] Follow up on item %1 @p(medium) @due(2026-06-19)\n").arg(i);
    }
    request.tasksOverview = tasks;
    for (int i = 0; i < 12; ++i)
        request.history.append(
            {i % 2 ? MessageRole::Assistant : MessageRole::User, QStringLiteral("Message %1").arg(i)});
    request.googleConnected = true;
    request.calendarEnabled = true;
    return request;
}

const QString kMessage = QStringLiteral("Summarise this note and list what is still open for next week, please.");

QByteArray largeReply()
{
    const QString text =
        repeatedTo(QStringLiteral("Here is a long answer line with **Markdown** and details.\n"), 1 << 20);
    return QJsonDocument(QJsonObject{{QStringLiteral("text"), text}}).toJson(QJsonDocument::Compact);
}

void BM_AssembleRequest(benchmark::State &state)
{
    const ChatRequest request = largeRequest(state.range(0) ? kMessage : QStringLiteral("ok"));
    const Date now = Date::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(ChatPrompt::requestBody(request, now));
}
// 1: the message gives the language; 0: a two-letter message, so the note does.
BENCHMARK(BM_AssembleRequest)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The prompt and message list alone, without putting them into the body object.
void BM_AssemblePrompt(benchmark::State &state)
{
    const ChatRequest request = largeRequest(kMessage);
    const Date now = Date::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChatPrompt::systemPrompt(request, now));
        benchmark::DoNotOptimize(ChatPrompt::messageList(request));
    }
}
BENCHMARK(BM_AssemblePrompt)->Unit(benchmark::kMillisecond);

void BM_SerialiseRequest(benchmark::State &state)
{
    const QJsonObject body = ChatPrompt::requestBody(largeRequest(kMessage), Date::now());
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(body).toJson(QJsonDocument::Compact));
    state.counters["bytes"] = double(QJsonDocument(body).toJson(QJsonDocument::Compact).size());
}
BENCHMARK(BM_SerialiseRequest)->Unit(benchmark::kMillisecond);

void BM_ReadReply(benchmark::State &state)
{
    const QByteArray reply = largeReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(ChatReply::read(QJsonDocument::fromJson(reply).object()));
}
BENCHMARK(BM_ReadReply)->Unit(benchmark::kMillisecond);

void BM_WholeRequest(benchmark::State &state)
{
    const ChatRequest request = largeRequest(kMessage);
    const QByteArray reply = largeReply();
    for (auto _ : state) {
        const QJsonObject body = ChatPrompt::requestBody(request, Date::now());
        benchmark::DoNotOptimize(QJsonDocument(body).toJson(QJsonDocument::Compact));
        benchmark::DoNotOptimize(ChatReply::read(QJsonDocument::fromJson(reply).object()));
    }
}
BENCHMARK(BM_WholeRequest)->Unit(benchmark::kMillisecond);

// Answers every request with one fixed body, from a thread of its own so
// that its work is not counted as the main thread's.
class ReplyServer : public QTcpServer
{
public:
    explicit ReplyServer(QByteArray reply) : m_reply(std::move(reply))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const qsizetype lengthAt = buffer.toLower().indexOf("content-length:");
        const qsizetype length =
            buffer.mid(lengthAt + 15, buffer.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        m_buffers.remove(socket);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(m_reply.size()) + "\r\n\r\n" + m_reply);
        socket->disconnectFromHost();
    }

    QByteArray m_reply;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// The whole request through the gateway against a local server: the CPU
// column is the main thread's time (building the body and reading the answer
// run on worker threads); the real time includes the network round trip.
void BM_ChatThroughGateway(benchmark::State &state)
{
    QThread serverThread;
    auto *server = new ReplyServer(largeReply());
    server->listen(QHostAddress::LocalHost, 0);
    server->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
    serverThread.start();

    QTemporaryDir home;
    qputenv("QUILLET_AI_PROXY_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(server->serverPort()));
    qputenv("QUILLET_AI_PROXY_KEY", "benchmark-key");
    Preferences preferences(home.filePath(QStringLiteral("Quillet.conf")));
    ServiceSettings settings(preferences);
    AnalyticsService analytics(preferences);
    GeminiService gateway(settings, analytics);
    const ChatRequest request = largeRequest(kMessage);
    for (auto _ : state) {
        QFuture<GeminiResult<ChatReply>> reply = gateway.chatWithNote(request);
        while (!reply.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!reply.result().isOk())
            state.SkipWithError("the request failed");
    }
    serverThread.quit();
    serverThread.wait();
}
BENCHMARK(BM_ChatThroughGateway)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
