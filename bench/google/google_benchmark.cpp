// What a calendar synchronisation costs.
//
//   ./build/bench/google/google_benchmark [--benchmark_filter=...]
//
// A fake Google holds 5,000 events in the listed two days (more than a page,
// none with participants, so each listed event is read again) and the store
// holds 5,000 events. Anchor: one bare GET of the listing page, same run.
// Goals: a run costs at most 15x the anchor; the main thread is never blocked
// for more than 16 ms (a 1 ms heartbeat measures the longest gap, reported as
// "longest_gap_ms"); merging the listing into the store (upsert and prune,
// before the save) takes at most 5 ms.

#include "FakeGoogle.h"
#include "google/CalendarSyncManager.h"
#include "google/GoogleAuthService.h"
#include "google/GoogleCalendarService.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/QuilletSchema.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/store/ModelContainer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEvents = 5000;

// World shared by the benchmarks. Member order matters: the directory comes first because the
// preferences and the store live in it, the services take the settings declared above them, and
// the manager comes after the container and services it is given, so it is destroyed before them.
struct Setup
{
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("Quillet.conf"))};
    ServiceSettings settings{preferences};
    FakeGoogle google;
    GoogleCalendarService calendar{settings};
    GoogleAuthService auth{settings};
    std::unique_ptr<ModelContainer> container;
    CalendarSyncManager manager;
    // Fixed time read by both the calendar's and the manager's clock, so the listed days stay the
    // same whenever the benchmark runs.
    QDateTime now = QDateTime(QDate(2025, 3, 5), QTime(10, 0));

    Setup()
    {
        settings.setValue(ServiceSettings::Setting::GoogleApiUrl, google.baseUrl().toString());
        calendar.setClock([this] { return now; });
        QJsonArray events;
        for (int i = 0; i < kEvents; ++i) {
            // Starts repeat every 100 events in ten-minute steps: event 99 starts 59,400 s after
            // 10:00, at 02:30 the next day, and ends at 03:00. All 5,000 therefore fall within two
            // days, 50 to each start time. Times are sent in UTC.
            const QDateTime start = now.addSecs((i % 100) * 600);
            events.append(
                QJsonObject{{"id", QStringLiteral("listed-%1").arg(i)},
                            {"summary", QStringLiteral("Meeting %1").arg(i)},
                            {"start", QJsonObject{{"dateTime", start.toUTC().toString(Qt::ISODate)}}},
                            {"end", QJsonObject{{"dateTime", start.addSecs(1800).toUTC().toString(Qt::ISODate)}}}});
        }
        google.setEvents(events);
        // The same token is stored in the settings record below and sent by BM_ListingPageGet; the
        // three must agree.
        google.addAccessToken(QStringLiteral("live"), 1'000'000);
        container = ModelContainer::create(QuilletSchema::schema(),
                                           ModelConfiguration{dir.filePath(QStringLiteral("Quillet.store"))}, nullptr);
        // Leaves saving to explicit calls, so that BM_MergeListing can time the merge without a
        // write to disk slipping in.
        container->mainContext()->setAutosaveEnabled(false);
        ModelContext *context = container->mainContext();
        auto *record = new AppSettings;
        context->insert(record);
        record->setGoogleAccessToken(QStringLiteral("live"));
        record->setGoogleEmail(QStringLiteral("ada@example.com"));
        record->setCalendarSyncEnabled(true);
        // Stored events after the listed days: kept by every run.
        for (int i = 0; i < kEvents; ++i) {
            // Spreads the events over days 3 to 22 after now, 250 a day. Their "stored-" ids
            // cannot collide with the "listed-" ids of the fake.
            const Date start = Date::fromDateTime(now.addDays(3 + i % 20));
            context->insert(new CalendarEvent(QStringLiteral("stored-%1").arg(i), QStringLiteral("Stored"),
                                              std::nullopt, start, start.addingTimeInterval(1800), std::nullopt,
                                              std::nullopt));
        }
        context->save();
        manager.setModelContext(context);
        manager.setCalendarService(&calendar);
        manager.setAuthService(&auth);
        manager.setClock([this] { return Date::fromDateTime(now); });
    }
};

// Built on the first call, which happens inside a benchmark, once main has created the application
// and set the keychain backend; a global object would be built before both. The instance is
// shared, so what one benchmark leaves in the store is there for the next.
Setup &setup()
{
    static Setup instance;
    return instance;
}

// The anchor: one request and the reading of its body, with no parsing or storing. Setup and the
// network manager are made before the loop and are not timed.
void BM_ListingPageGet(benchmark::State &state)
{
    Setup &s = setup();
    QNetworkAccessManager network;
    QUrl url = s.google.baseUrl();
    url.setPath(QString::fromLatin1(FakeGoogle::kEventsPath));
    url.setQuery(QStringLiteral("maxResults=50"));
    for (auto _ : state) {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer live");
        QNetworkReply *reply = network.get(request);
        // The reply makes progress only while events are processed. WaitForMoreEvents sleeps until
        // something arrives instead of spinning.
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(reply->readAll());
        reply->deleteLater();
    }
}
BENCHMARK(BM_ListingPageGet)->Unit(benchmark::kMillisecond);

// Times a sync from syncNow until isSyncing turns false, while a timer on the same thread measures
// how long the event loop was held up. If something blocks the thread for 20 ms, the next timeout
// comes late and restart() returns about 20.
void BM_SyncRun(benchmark::State &state)
{
    Setup &s = setup();
    // Declared outside the loop so that it holds the worst gap of all iterations, not of the last
    // one.
    qint64 longestGap = 0;
    for (auto _ : state) {
        // Started anew in each iteration, so time between iterations does not count as a gap. It
        // is declared before the heartbeat, whose handler refers to it, and so outlives it.
        QElapsedTimer beat;
        beat.start();
        QTimer heartbeat;
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat,
                         [&] { longestGap = qMax(longestGap, beat.restart()); });
        heartbeat.start();
        s.manager.syncNow();
        // The heartbeat also wakes this wait about every millisecond, so the end of the sync is
        // noticed promptly.
        while (s.manager.isSyncing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        heartbeat.stop();
    }
    state.counters["longest_gap_ms"] = double(longestGap);
}
BENCHMARK(BM_SyncRun)->Unit(benchmark::kMillisecond);

// Times the merge alone, on events built in memory without any network. The 50 ids repeat the
// first 50 of the fake, and each iteration merges the same list, so later iterations meet ids that
// were merged before.
void BM_MergeListing(benchmark::State &state)
{
    Setup &s = setup();
    QList<GoogleCalendarEvent> listed;
    for (int i = 0; i < 50; ++i) {
        // Ten minutes apart: event 49 starts 29,400 s after 10:00, at 18:10, so the list stays
        // within the first day.
        const QDateTime start = s.now.addSecs(i * 600);
        listed.append(*GoogleCalendarEvent::fromJson(
            QJsonObject{{"id", QStringLiteral("listed-%1").arg(i)},
                        {"summary", QStringLiteral("Meeting %1").arg(i)},
                        {"attendees", QJsonArray{QJsonObject{{"email", "a@b.c"}}}},
                        {"start", QJsonObject{{"dateTime", start.toUTC().toString(Qt::ISODate)}}},
                        {"end", QJsonObject{{"dateTime", start.addSecs(1800).toUTC().toString(Qt::ISODate)}}}}));
    }
    for (auto _ : state)
        s.manager.mergeListing(listed);
    // Outside the timed loop: writes the merged changes once, keeping the cost of the save out of
    // the result.
    s.container->mainContext()->save();
}
BENCHMARK(BM_MergeListing)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Keeps the benchmark's tokens out of the user's real keychain. It has to come before the
    // benchmarks run, since the first of them builds Setup.
    KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
