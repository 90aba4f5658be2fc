// How long a launch of the real application takes until its main window is
// first painted, as a user meets it: each launch starts the quillet
// executable as a new process (QUILLET_STARTUP_REPORT=1), and the time runs
// from starting the process to the line it prints after the first paint. In
// the same run an empty Qt Widgets window, launched the same way, gives the
// floor. Stores of 10,000 and 100,000 notes of realistic text (2 KB to 20 KB,
// headings, checklists, a few of 200 KB), and the 100,000 notes again with
// twice the text, show whether the first paint depends on how much text there
// is. The launch goes on until the figures of every note's text have been
// read: from the figures an earlier launch saved beside the store, and, in
// one more case, on 100,000 notes whose saved figures are removed before
// each launch, from every body; the peak resident memory (VmHWM) at both moments is printed against
// the stored text's size.
//
// Targets: 10,000 notes under twice the floor + 100 ms; 100,000 notes under
// 400 ms; twice the text under 10 % more time; memory under 1.0 x the text at
// the first paint and under 1.5 x once the text has been read.
//
// The launch sequence (analytics, notification check, permission check,
// meeting detector, updater) is measured by two more runs of the 10,000-note
// store: one without it (QUILLET_BENCH_WITHOUT_LAUNCH), one with a sound
// server address that leads nowhere. Targets: the launch adds under 50 ms, and
// a missing sound server adds nothing noticeable (under 50 ms as well). The
// other launches meet a sound server, as on a desktop: the audio rig's (none
// when pulseaudio is missing, which the summary says).
//
//   ./build-rel/bench/startup/startup_benchmark [--benchmark_filter=...]
//
// QUILLET_BENCH_STORES=<folder> keeps the stores there between runs (they are
// written once, which takes a while); otherwise a temporary folder is used.
// Each store is opened once before the timed launches (so the file cache is
// warm, as on a second launch of the day). Under the offscreen platform
// unless QT_QPA_PLATFORM says otherwise.
//
// The launches are made in rounds, one of every chosen case per round, before
// the figures are reported: cases set against each other (the floor and
// 10,000 notes, the text and twice the text) are then measured over the same
// stretch of time, and a machine whose speed drifts during the run moves them
// alike.

#include "../RealisticNotes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int kLaunches = 7;

struct Launch
{
    double firstPaintMs = 0;
    double readMs = 0; // from the first paint until the notes' text was read
    qint64 paintHwmKib = 0;
    qint64 readHwmKib = 0;
};

struct Case
{
    QString name;
    int notes = 0;
    int scale = 1;
    bool withoutSavedFigures = false; // removed before each launch
    QString home;
    QMap<QString, QString> environment; // added to the launch's environment
    qint64 textBytes = 0;
    std::vector<Launch> launches;
};

std::map<int, Case> g_cases;

// The launches meet the audio rig's sound server (tests/support/audio-rig.sh):
// a private PulseAudio server with a null speaker and a null microphone, as a
// desktop has a sound server. Without a rig running, the benchmark runs itself
// again under one and returns what that run returns.
bool underAudioRig()
{
    return qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG");
}

int runUnderAudioRig(int argc, char **argv)
{
    QStringList arguments = {QStringLiteral("-c"),
                             QStringLiteral("source \"$0\" && start_audio_rig >&2 && QUILLET_BENCH_RIG_TRIED=1 \"$@\""),
                             QStringLiteral(QUILLET_AUDIO_RIG_SCRIPT)};
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.setInputChannelMode(QProcess::ForwardedInputChannel);
    run.start(QStringLiteral("bash"), arguments);
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit)
        return 1;
    return run.exitCode();
}

QString storeFolder()
{
    static const QString folder = [] {
        const QString kept = qEnvironmentVariable("QUILLET_BENCH_STORES");
        if (!kept.isEmpty())
            return kept;
        static QTemporaryDir temporary;
        return temporary.path();
    }();
    return folder;
}

qint64 field(const QString &line, const QString &name)
{
    const QRegularExpression pattern(name + QStringLiteral("=(\\d+)"));
    const QRegularExpressionMatch match = pattern.match(line);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// Starts the program and reads its report; none when it failed.
std::optional<Launch> launch(const QString &program, const QStringList &arguments, const QString &home,
                             const QMap<QString, QString> &extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        environment.insert(it.key(), it.value());
    environment.insert(QStringLiteral("QUILLET_HOME"), home);
    environment.insert(QStringLiteral("QUILLET_STARTUP_REPORT"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Launch result;
    bool painted = false;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray pending;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(100);
        pending += process.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line.startsWith(QLatin1String("first-paint"))) {
                result.firstPaintMs = double(timer.nsecsElapsed()) / 1e6;
                result.paintHwmKib = field(line, QStringLiteral("vmhwm-kib"));
                painted = true;
            } else if (line.startsWith(QLatin1String("notes-read"))) {
                result.readMs = double(field(line, QStringLiteral("ms")));
                result.readHwmKib = field(line, QStringLiteral("vmhwm-kib"));
            }
        }
        if (timer.elapsed() > 120000) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
    }
    if (!painted || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return result;
}

Case &caseFor(int id)
{
    auto it = g_cases.find(id);
    if (it != g_cases.end())
        return it->second;
    Case c;
    const auto set = [&c](const char *name, int notes, int scale, bool withoutSavedFigures = false) {
        c.name = QString::fromLatin1(name);
        c.notes = notes;
        c.scale = scale;
        c.withoutSavedFigures = withoutSavedFigures;
    };
    switch (id) {
    case 0: set("empty Qt window (floor)", 0, 1); break;
    case 1: set("10,000 notes", 10000, 1); break;
    case 2: set("100,000 notes", 100000, 1); break;
    case 3: set("100,000 notes, twice the text", 100000, 2); break;
    case 4:
        set("10,000 notes, no launch sequence", 10000, 1);
        c.environment.insert(QStringLiteral("QUILLET_BENCH_WITHOUT_LAUNCH"), QStringLiteral("1"));
        break;
    case 5:
        set("10,000 notes, no sound server", 10000, 1);
        c.environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/quillet-bench"));
        break;
    case 6: set("100,000 notes, no saved figures", 100000, 1, true); break;
    }
    if (c.notes > 0) {
        // The case without saved figures shares the store of its size.
        c.home = QDir(storeFolder()).filePath(QStringLiteral("notes-%1-x%2").arg(c.notes).arg(c.scale));
        QDir().mkpath(c.home);
        const QString store = QDir(c.home).filePath(QStringLiteral("Quillet.store"));
        if (!QFile::exists(store)) {
            std::fprintf(stderr, "Writing %s...\n", qPrintable(c.name));
            if (!RealisticNotes::write(store, c.notes, c.scale))
                std::exit(1);
        }
        c.textBytes = RealisticNotes::storedTextBytes(store);
    }
    return g_cases[id] = c;
}

// The figures a launch saves beside the store, removed.
void removeSavedFigures(const QString &home)
{
    const QString figures = QDir(home).filePath(QStringLiteral("Quillet.store.figures"));
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(figures + QLatin1String(suffix));
}

constexpr int kCaseCount = 7;

std::string caseName(int id)
{
    return "BM_LaunchToFirstPaint/" + std::to_string(id);
}

// The program a case launches and the data root it launches it on.
std::pair<QString, QString> programFor(const Case &c)
{
    // The floor is a program of its own that maps Qt Widgets and nothing else.
    if (c.notes == 0)
        return {QString::fromUtf8(QUILLET_EMPTY_WINDOW), storeFolder()};
    return {QString::fromUtf8(QUILLET_EXECUTABLE), c.home};
}

// Launches every chosen case once untimed (the file cache, the default
// records), then kLaunches rounds of one launch per case. Each round starts
// one case further on, so that no case always follows the same one (a launch
// right after one that read 100,000 notes ran slower). A case whose launch
// fails is left out of the later rounds and reported as failed.
void launchInRounds(const std::vector<int> &ids, std::map<int, bool> &failed)
{
    for (int id : ids) {
        const Case &c = caseFor(id);
        const auto [program, home] = programFor(c);
        failed[id] = !launch(program, {}, home, c.environment);
    }
    for (int round = 0; round < kLaunches; ++round) {
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const int id = ids[(k + std::size_t(round)) % ids.size()];
            if (failed[id])
                continue;
            Case &c = g_cases[id];
            const auto [program, home] = programFor(c);
            if (c.withoutSavedFigures)
                removeSavedFigures(home);
            const std::optional<Launch> run = launch(program, {}, home, c.environment);
            if (run)
                c.launches.push_back(*run);
            else
                failed[id] = true;
        }
    }
}

// The cases --benchmark_filter chooses (all without it), as the library
// matches names: a regular expression found anywhere in the name, or with a
// leading '-' the cases it does not match.
std::vector<int> chosenCases(int argc, char **argv)
{
    std::string filter;
    const std::string option = "--benchmark_filter=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(option, 0) == 0)
            filter = argument.substr(option.size());
    }
    const bool negated = !filter.empty() && filter.front() == '-';
    const std::regex pattern(negated ? filter.substr(1) : filter);
    std::vector<int> ids;
    for (int id = 0; id < kCaseCount; ++id) {
        const std::string name = caseName(id) + "/iterations:" + std::to_string(kLaunches) + "/manual_time";
        if (filter.empty() || std::regex_search(name, pattern) != negated)
            ids.push_back(id);
    }
    return ids;
}

// Reports the launches already made for a case, one per iteration.
void reportLaunches(benchmark::State &state, int id, bool failed)
{
    const Case &c = g_cases[id];
    if (failed) {
        state.SkipWithError("the launch failed");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state)
        state.SetIterationTime(next < c.launches.size() ? c.launches[next++].firstPaintMs / 1000 : 0);
    state.SetLabel(c.name.toStdString());
}

template<class F> double median(const std::vector<Launch> &launches, F value)
{
    std::vector<double> values;
    for (const Launch &l : launches)
        values.push_back(double(value(l)));
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printSummary()
{
    const auto firstPaint = [](const Case &c) {
        return median(c.launches, [](const Launch &l) { return l.firstPaintMs; });
    };
    const double floor = g_cases.count(0) ? firstPaint(g_cases[0]) : 0;
    std::printf(
        "\nLaunch to first paint, medians of %d launches made in rounds (ms); memory as peak resident (VmHWM)\n",
        kLaunches);
    std::printf("%-32s %10s %10s %12s %12s %10s %12s  %s\n", "", "paint", "target", "text MiB", "MiB@paint", "x text",
                "MiB@read", "x text (read ms)");
    for (const auto &[id, c] : g_cases) {
        const double ms = firstPaint(c);
        double target = 0;
        if (id == 1)
            target = 2 * floor + 100;
        else if (id == 2)
            target = 400;
        else if (id == 3 && g_cases.count(2))
            target = 1.1 * firstPaint(g_cases[2]);
        else if (id == 5 && g_cases.count(1))
            target = firstPaint(g_cases[1]) + 50;
        const double text = double(c.textBytes) / (1 << 20);
        const double atPaint = median(c.launches, [](const Launch &l) { return l.paintHwmKib; }) / 1024;
        const double atRead = median(c.launches, [](const Launch &l) { return l.readHwmKib; }) / 1024;
        const double readMs = median(c.launches, [](const Launch &l) { return l.readMs; });
        std::printf(
            "%-32s %10.1f %10s %12.1f %12.1f %10s %12.1f  %s\n", qPrintable(c.name), ms,
            target > 0 ? qPrintable(QStringLiteral("%1 %2").arg(target, 0, 'f', 0).arg(ms < target ? "ok" : "MISSED"))
                       : "",
            text, atPaint, c.textBytes > 0 ? qPrintable(QString::number(atPaint / text, 'f', 2)) : "", atRead,
            c.textBytes > 0 ? qPrintable(QStringLiteral("%1 (%2)").arg(atRead / text, 0, 'f', 2).arg(readMs)) : "");
    }
    std::printf("(memory targets at 100,000 notes: under 1.0 x the text at the first paint, 1.5 x once read)\n");
    if (g_cases.count(1) && g_cases.count(4))
        std::printf("The launch sequence adds %.1f ms to the first paint (target: under 50 ms)\n",
                    firstPaint(g_cases[1]) - firstPaint(g_cases[4]));
    std::printf(underAudioRig()
                    ? "The launches met the audio rig's sound server\n"
                    : "No audio rig could be started: the launches met the machine's sound server, if any\n");
    if (g_cases.count(1) && g_cases.count(5))
        std::printf("Without a sound server the first paint moves by %.1f ms (target: no delay)\n",
                    firstPaint(g_cases[5]) - firstPaint(g_cases[1]));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (!underAudioRig() && !qEnvironmentVariableIsSet("QUILLET_BENCH_RIG_TRIED"))
        return runUnderAudioRig(argc, argv);
    const std::vector<int> ids = chosenCases(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::map<int, bool> failed;
    launchInRounds(ids, failed);
    for (int id : ids) {
        benchmark::RegisterBenchmark(caseName(id).c_str(),
                                     [id, &failed](benchmark::State &state) { reportLaunches(state, id, failed[id]); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kLaunches);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
