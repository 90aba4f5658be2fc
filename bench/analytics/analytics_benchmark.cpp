// What usage analytics and the news feed cost the interface thread.
//
//   ./build/bench/analytics/analytics_benchmark [--benchmark_filter=...]
//
// Tracking: the main thread's CPU time for 10,000 events, from the track()
// calls until every payload has been built and handed to the sender thread,
// against serialising the same payloads with QJsonDocument alone in the same
// run. Target: at most 3 times. The sender posts to a closed port on
// 127.0.0.1, so the network side fails fast and stays off the main thread.
//
// Feed: one delivery of a 1,000-item answer (all new) against a full delivered
// set of 500 ids: reading the set, parsing, choosing, queueing the posts,
// trimming and handing the set to its writer thread. Target: under 10 ms, wall
// time (the thread's CPU time is printed too, for loaded machines). The queued posts leave in later event-loop turns,
// a few per turn, and are not timed; no notification server is reached.

#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/notifications/FreedesktopNotifications.h"
#include "shell/AnalyticsService.h"
#include "shell/NotificationFeed.h"
#include "shell/NotificationService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kEventCount = 10000;
constexpr int kFeedItems = 1000;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

QTemporaryDir *g_home = nullptr;
double g_trackMs = 0;
double g_serialiseMs = 0;
std::vector<double> g_deliverMs;
std::vector<double> g_deliverCpuMs;
std::vector<double> g_storeMs;

// An address on 127.0.0.1 where nothing listens.
QByteArray closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + QByteArray::number(port);
}

void BM_TrackTenThousandEvents(benchmark::State &state)
{
    Preferences preferences(g_home->filePath(QStringLiteral("track.conf")));
    AnalyticsService service(preferences);
    service.initialize();
    QList<QPair<QString, QVariantMap>> prepared;
    QObject::connect(&service, &AnalyticsService::eventPrepared, &service,
                     [&prepared](const QString &name, const QVariantMap &properties) {
                         prepared.append({name, properties});
                     });
    QCoreApplication::processEvents();
    for (auto _ : state) {
        prepared.clear();
        prepared.reserve(kEventCount);
        const double start = threadCpuMs();
        for (int i = 0; i < kEventCount; ++i)
            service.trackSearch(i % 40, i % 7);
        while (prepared.size() < kEventCount)
            QCoreApplication::processEvents();
        const double tracked = threadCpuMs() - start;

        // The same payloads, serialised and nothing else.
        const double serialiseStart = threadCpuMs();
        qsizetype bytes = 0;
        for (const auto &[name, properties] : std::as_const(prepared)) {
            const QJsonObject event{{QStringLiteral("event"), name},
                                    {QStringLiteral("properties"), QJsonObject::fromVariantMap(properties)}};
            bytes += QJsonDocument(QJsonArray{event}).toJson(QJsonDocument::Compact).size();
        }
        benchmark::DoNotOptimize(bytes);
        const double serialised = threadCpuMs() - serialiseStart;
        g_trackMs = tracked;
        g_serialiseMs = serialised;
        state.SetIterationTime(tracked / 1000.0);
        state.counters["ratio"] = tracked / serialised;
    }
}
BENCHMARK(BM_TrackTenThousandEvents)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

QByteArray feedAnswer()
{
    QJsonArray items;
    for (int i = 0; i < kFeedItems; ++i)
        items.append(QJsonObject{{"id", QStringLiteral("item-%1").arg(i)},
                                 {"title_en", QStringLiteral("News %1").arg(i)},
                                 {"title_es", QStringLiteral("Noticia %1").arg(i)},
                                 {"body_en", QStringLiteral("Something new in Quillet, number %1.").arg(i)},
                                 {"body_es", QStringLiteral("Algo nuevo en Quillet, número %1.").arg(i)},
                                 {"deep_link", QStringLiteral("https://quillet.example/news/%1").arg(i)},
                                 {"category", i % 3 == 0 ? "update" : "news"}});
    return QJsonDocument(QJsonObject{{"notifications", items}}).toJson(QJsonDocument::Compact);
}

void BM_DeliverThousandItemsAgainstAFullSet(benchmark::State &state)
{
    Preferences preferences(g_home->filePath(QStringLiteral("feed.conf")));
    ServiceSettings settings(preferences);
    NotificationService notifications(new FreedesktopNotifications(QDBusConnection(QStringLiteral("none"))));
    notifications.registerCategories();
    QStringList full;
    for (int i = 0; i < NotificationFeed::kDeliveredLimit; ++i)
        full << QStringLiteral("delivered-%1").arg(i);
    const QByteArray answer = feedAnswer();
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer store;
        store.start();
        preferences.setValue(NotificationFeed::kDeliveredKey, full); // the same write delivery ends with
        g_storeMs.push_back(double(store.nsecsElapsed()) / 1e6);
        auto feed = std::make_unique<NotificationFeed>(notifications, preferences, settings);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        const int posted = feed->deliverServerNotifications(200, answer);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        g_deliverCpuMs.push_back(threadCpuMs() - cpuStart);
        benchmark::DoNotOptimize(posted);
        g_deliverMs.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        state.PauseTiming();
        while (notifications.queuedPosts() > 0)
            QCoreApplication::processEvents();
        feed.reset(); // waits for its write
        state.ResumeTiming();
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_DeliverThousandItemsAgainstAFullSet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quillet.*=false"));
    QTemporaryDir home;
    g_home = &home;
    qputenv("QUILLET_HOME", home.path().toUtf8());
    qputenv("QUILLET_ANALYTICS_URL", closedPortUrl());
    qputenv("QUILLET_ANALYTICS_TOKEN", "0123456789abcdef0123456789abcdef");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (g_trackMs > 0) {
        const double ratio = g_trackMs / g_serialiseMs;
        std::printf("\n%d events: main thread %.1f ms, QJsonDocument alone %.1f ms, ratio %.2f (target <= 3)  %s\n",
                    kEventCount, g_trackMs, g_serialiseMs, ratio, ratio <= 3.0 ? "met" : "MISSED");
    }
    if (!g_deliverMs.empty()) {
        std::sort(g_deliverMs.begin(), g_deliverMs.end());
        const double median = g_deliverMs[g_deliverMs.size() / 2];
        std::sort(g_deliverCpuMs.begin(), g_deliverCpuMs.end());
        std::printf("Delivering %d items against a full set: median %.2f ms, worst %.2f ms (target < 10)  %s;"
                    " thread CPU median %.2f ms\n",
                    kFeedItems, median, g_deliverMs.back(), median < 10.0 ? "met" : "MISSED",
                    g_deliverCpuMs[g_deliverCpuMs.size() / 2]);
        std::sort(g_storeMs.begin(), g_storeMs.end());
        std::printf(
            "  the same write of the preferences file (synced to disk), now off the main thread: median %.2f ms\n",
            g_storeMs[g_storeMs.size() / 2]);
    }
    return 0;
}
