// Real-time factor (processor seconds per second of sound, like pocketsphinx's "CPU xRT") and word error rate of our recogniser on the five
// LibriVox clips, fed in 10 ms blocks as fast as it takes them, model loading excluded; the same clips as a
// 48 kHz stereo copy (sox); pocketsphinx_continuous -infile on the same files and model for reference (its
// "TOTAL ... xRT" lines, summed); and one dual-mode live update at 1,000 turns.
#include "WordErrorRate.h"
#include "transcription/LiveTranscript.h"
#include "transcription/PocketSphinxRecognizer.h"
#include "transcription/SpeechModels.h"
#include "transcription/SystemAudioMonitor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <sys/resource.h>

namespace {

// Ends in a slash, as the file names are appended to it directly.
const QString kClips = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");
// Each entry is both the end of a clip's file name and the key to its line in the transcription
// file. The loops up to 5 and DenseRange(0, 4) below index this array, so its length and theirs
// must change together.
const char *const kNames[] = {"0870", "0880", "0890", "0920", "0930"};

QString clipPath(int index)
{
    return kClips + QStringLiteral("sense_and_sensibility_01_austen_64kb-%1.wav").arg(QLatin1String(kNames[index]));
}

// The words really spoken in a clip: the first line that holds the clip's number, cut at the first
// bracket and stripped of its sentence marks, so "<s> some words </s> (x_0870)" gives "some
// words". Empty when the file can't be opened or no line matches.
QString reference(int index)
{
    QFile file(kClips + QStringLiteral("transcription"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String(kNames[index]))) {
            QString text = line.left(line.indexOf(QLatin1Char('(')));
            return text.remove(QStringLiteral("<s>")).remove(QStringLiteral("</s>")).simplified();
        }
    }
    return {};
}

// A 16-bit PCM WAV file as float blocks.
struct Sound
{
    // Interleaved, one value per channel in turn, so the length divides by channels as well as
    // rate: 96,000 samples at 48 kHz stereo last one second.
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;
    double seconds() const { return rate > 0 ? double(samples.size()) / channels / rate : 0; }
};

// Walks the chunks of the file until the samples are found. The format chunk has to come before
// the data, since the walk stops there; a file that can't be opened gives an empty Sound with rate
// 0.
Sound readWav(const QString &path)
{
    Sound sound;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sound;
    const QByteArray bytes = file.readAll();
    // The chunks start after the 12 bytes of "RIFF", the total size and "WAVE".
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "fmt ") {
            // The chunk's content begins 8 bytes in, after id and size; the channel count lies 2
            // bytes into it and the rate 4, hence 10 and 12.
            sound.channels = qFromLittleEndian<quint16>(bytes.constData() + at + 10);
            sound.rate = int(qFromLittleEndian<quint32>(bytes.constData() + at + 12));
        } else if (id == "data") {
            // A size larger than what is left of the file is cut down to the bytes present, so the
            // loop can't read past the end. Two bytes make one sample.
            const qsizetype count = qMin<qsizetype>(size, bytes.size() - at - 8) / 2;
            sound.samples.resize(size_t(count));
            // Dividing by 32768 maps the 16-bit range to -1 up to just under 1: -32768 becomes
            // -1.0 and 16384 becomes 0.5.
            for (qsizetype i = 0; i < count; ++i)
                sound.samples[size_t(i)] = qFromLittleEndian<qint16>(bytes.constData() + at + 8 + 2 * i) / 32768.0f;
            break;
        }
        // Chunks are padded to an even length, which the size leaves out: a chunk of 5 bytes moves
        // on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return sound;
}

// One session over the whole sound; the final text.
QString recognise(SpeechRecognizer &recognizer, const Sound &sound)
{
    // Guards text and finished, which the callbacks write and the wait at the end reads, so the
    // callbacks may come from another thread.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QString text;
    SpeechRecognitionTask::Callbacks callbacks;
    // Each result replaces the text before it instead of adding to it. Once finished is set, a
    // later partial result can't clear it.
    callbacks.result = [&](const QString &words, bool isFinal) {
        std::lock_guard lock(mutex);
        text = words;
        finished = finished || isFinal;
        if (isFinal)
            done.notify_one();
    };
    // An error ends the session too, otherwise the wait below would never return; the text
    // received so far is kept.
    callbacks.error = [&](const RecognitionError &) {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_one();
    };
    // The callbacks hold references to the locals above. The task is declared after them and so
    // destroyed before them.
    std::unique_ptr<SpeechRecognitionTask> task = recognizer.startTask(callbacks);
    // 10 ms of whole frames, so no frame is split between chunks: 160 samples for 16 kHz mono, 480
    // * 2 = 960 for 48 kHz stereo. With an empty Sound this is 0, but then the loop doesn't run.
    const size_t block = size_t(sound.rate / 100 * sound.channels);
    for (size_t at = 0; at < sound.samples.size(); at += block) {
        auto chunk = std::make_shared<AudioChunk>();
        const size_t end = std::min(sound.samples.size(), at + block);
        chunk->samples.assign(sound.samples.begin() + qsizetype(at), sound.samples.begin() + qsizetype(end));
        chunk->sampleRate = sound.rate;
        chunk->channels = sound.channels;
        task->append(chunk);
    }
    task->endAudio();
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping, so a final result that came during the feeding is
    // not missed.
    done.wait(lock, [&] { return finished; });
    return text;
}

std::shared_ptr<PocketSphinxRecognizer> sharedRecognizer()
{
    // Made and preloaded on the first call only. Callers fetch it before their timed loop, which
    // keeps the loading out of the figures.
    static std::shared_ptr<PocketSphinxRecognizer> recognizer = [] {
        auto r = std::make_shared<PocketSphinxRecognizer>(QStringLiteral("en-US"));
        r->preload();
        return r;
    }();
    return recognizer;
}

QString stereoCopy(int index)
{
    // Static, so a copy made for one run is found again by the next, and the directory goes when
    // the process ends.
    static QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("%1-48k-stereo.wav").arg(QLatin1String(kNames[index])));
    if (!QFile::exists(out))
        QProcess::execute(QStringLiteral("sox"),
                          {clipPath(index), QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
                           QStringLiteral("2"), out});
    return out;
}

// pocketsphinx_continuous on the same file and model: its summed "TOTAL ... xRT" CPU figures and its words.
std::pair<double, QString> reference(const QString &path)
{
    const std::optional<SpeechModels::Files> files = SpeechModels::filesFor(QStringLiteral("en-US"));
    if (!files)
        return {0, {}};
    QProcess process;
    process.start(QStringLiteral("pocketsphinx_continuous"),
                  {QStringLiteral("-infile"), path, QStringLiteral("-hmm"), files->acousticModel, QStringLiteral("-lm"),
                   files->languageModel, QStringLiteral("-dict"), files->dictionary, QStringLiteral("-samprate"),
                   QStringLiteral("16000")});
    // Gives up after two minutes.
    process.waitForFinished(120000);
    const QString log = QString::fromUtf8(process.readAllStandardError());
    double xrt = 0;
    // Takes the number before "xRT" on the CPU lines only; wall-clock lines don't match. Passes of
    // 0.10 and 0.02 add up to 0.12.
    static const QRegularExpression total(QStringLiteral("TOTAL \\w+ [0-9.]+ CPU ([0-9.]+) xRT"));
    for (auto it = total.globalMatch(log); it.hasNext();)
        xrt += it.next().captured(1).toDouble();
    return {xrt, QString::fromUtf8(process.readAllStandardOutput()).simplified()};
}

void recogniserOnClip(benchmark::State &state, bool stereo)
{
    const int index = int(state.range(0));
    const QString path = stereo ? stereoCopy(index) : clipPath(index);
    const Sound sound = readWav(path);
    std::shared_ptr<PocketSphinxRecognizer> recognizer = sharedRecognizer();
    QString text;
    double seconds = 0;
    for (auto _ : state) {
        // std::clock counts the processor time of the whole process, so work on the recogniser's
        // own threads is included, while time spent waiting for them is not.
        const std::clock_t start = std::clock();
        text = recognise(*recognizer, sound);
        seconds += double(std::clock() - start) / CLOCKS_PER_SEC;
    }
    // Three rounds taking 1.5 s together on a 5 s clip give 0.5 / 5 = 0.1.
    const double xrt = seconds / double(state.iterations()) / sound.seconds();
    // Run once, outside the timed loop, and on the 16 kHz mono clip even for the stereo run,
    // matching the rate passed to the tool.
    const auto [referenceXrt, referenceText] = reference(clipPath(index));
    state.counters["xRT"] = xrt;
    state.counters["reference_xRT"] = referenceXrt;
    state.counters["ratio"] = referenceXrt > 0 ? xrt / referenceXrt : 0;
    state.counters["WER_pct"] = 100 * WordErrorRate::of(text, reference(index));
    state.counters["reference_WER_pct"] = 100 * WordErrorRate::of(referenceText, reference(index));
}

void clip16kMono(benchmark::State &state)
{
    recogniserOnClip(state, false);
}

void clip48kStereo(benchmark::State &state)
{
    recogniserOnClip(state, true);
}

// One dual-mode update with 1,000 frozen turns before it.
void dualUpdateAt1000Turns(benchmark::State &state)
{
    const LiveTranscript::Labels labels{QStringLiteral("You"), QStringLiteral("Other")};
    LiveTranscript transcript;
    transcript.reset(Date(0));
    QString mic;
    QString sys;
    double now = 1;
    // Builds the history untimed. Both texts hold everything their side has said so far, and even
    // turns extend the microphone's, odd ones the system's.
    for (int turn = 0; turn < 1000; ++turn) {
        const bool micSide = turn % 2 == 0;
        (micSide ? mic : sys) += QStringLiteral(" words spoken in turn %1").arg(turn);
        transcript.setMicrophoneText(mic);
        transcript.setSystemAudioText(sys);
        // Names the side that did not just speak, so the source changes on every turn. After turn
        // 999 it is "mic", the side that grows in the timed loop.
        transcript.setActiveSource(micSide ? QStringLiteral("system") : QStringLiteral("mic"));
        transcript.handleUpdate(labels, Date(now += 1));
    }
    QString growing = mic;
    for (auto _ : state) {
        growing += QStringLiteral(" more");
        transcript.setMicrophoneText(growing);
        transcript.handleUpdate(labels, Date(now += 0.1));
        benchmark::DoNotOptimize(transcript.liveText());
    }
    state.counters["turns"] = double(transcript.liveTurns().size());
}

// The meeting detector on the audio rig (tests/support/audio-rig.sh): the processor time it takes on a
// silent monitor against parec reading the same monitor in the same format over the same time, and its
// real-time factor while the five clips play into the sink against pocketsphinx_continuous on them.
bool haveRig()
{
    return qEnvironmentVariableIsSet("QUILLET_AUDIO_RIG");
}

double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double childSeconds()
{
    // Counts only children that have ended and been waited for, so a child must be finished before
    // its time shows up here.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void runEvents(double seconds)
{
    const qint64 end = QDateTime::currentMSecsSinceEpoch() + qint64(seconds * 1000);
    while (QDateTime::currentMSecsSinceEpoch() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The sleep keeps the waiting itself cheap, as its processor time lands in the callers'
        // figures for the detector.
        QThread::msleep(20);
    }
}

// parec on the default sink's monitor as float32 at the sink's own rate and channels, like the detector's stream.
double parecSeconds(double seconds)
{
    const double before = childSeconds();
    QProcess parec;
    parec.setStandardOutputFile(QProcess::nullDevice());
    parec.start(QStringLiteral("parec"),
                {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--format=float32le"),
                 QStringLiteral("--latency-msec=10")});
    parec.waitForStarted();
    QThread::msleep(qint64(seconds * 1000));
    parec.terminate();
    // Needed before the second reading: until parec has been reaped its time is missing from
    // childSeconds().
    parec.waitForFinished();
    return childSeconds() - before;
}

void detectorOnSilence(benchmark::State &state)
{
    if (!haveRig()) {
        state.SkipWithError("no audio rig");
        return;
    }
    const double seconds = double(state.range(0));
    double detector = 0;
    double parec = 0;
    for (auto _ : state) {
        SystemAudioMonitor monitor;
        monitor.startMonitoring();
        if (!monitor.isMonitoring()) {
            state.SkipWithError("the detector did not start");
            return;
        }
        // Read after the start, so setting up the stream is not counted.
        const double before = processSeconds();
        runEvents(seconds);
        detector += processSeconds() - before;
        // Stopped first, so that detector and parec read the monitor one after the other; a round
        // therefore lasts about twice the given seconds.
        monitor.stopMonitoring();
        parec += parecSeconds(seconds);
    }
    state.counters["detector_cpu_s"] = detector / double(state.iterations());
    state.counters["parec_cpu_s"] = parec / double(state.iterations());
    state.counters["ratio"] = parec > 0 ? detector / parec : 0;
}

void detectorOnSpeech(benchmark::State &state)
{
    if (!haveRig()) {
        state.SkipWithError("no audio rig");
        return;
    }
    double cpu = 0;
    double audio = 0;
    double referenceCpu = 0;
    for (auto _ : state) {
        SystemAudioMonitor monitor;
        monitor.startMonitoring();
        for (int index = 0; index < 5; ++index) {
            const Sound sound = readWav(clipPath(index));
            const double before = processSeconds();
            QProcess player;
            player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vsink"), clipPath(index)});
            player.waitForStarted();
            // The player's state changes as events are handled, so this loop both notices its end
            // and lets the detector work.
            while (player.state() != QProcess::NotRunning) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(20);
            }
            runEvents(1.0); // the recogniser catches up
            cpu += processSeconds() - before;
            // The extra second matches the runEvents above, whose processor time is in cpu as
            // well.
            audio += sound.seconds() + 1.0;
            // Real-time factor times length gives processor seconds back, so longer clips weigh
            // more in the sum. The tool runs as a child process and adds nothing to
            // processSeconds().
            referenceCpu += reference(clipPath(index)).first * sound.seconds();
            monitor.suppressUntilSilence(); // offers do not matter here
        }
        monitor.stopMonitoring();
    }
    double clipSeconds = 0;
    for (int index = 0; index < 5; ++index)
        clipSeconds += readWav(clipPath(index)).seconds();
    const double xrt = cpu / audio;
    // referenceCpu sums over all rounds while clipSeconds covers the clips once, hence the factor.
    const double referenceXrt = referenceCpu / (clipSeconds * double(state.iterations()));
    state.counters["xRT"] = xrt;
    state.counters["reference_xRT"] = referenceXrt;
    state.counters["ratio"] = referenceXrt > 0 ? xrt / referenceXrt : 0;
}

} // namespace

BENCHMARK(clip16kMono)->DenseRange(0, 4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(clip48kStereo)->DenseRange(0, 4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dualUpdateAt1000Turns)->Unit(benchmark::kMicrosecond);
// The argument is the seconds of silence; one fixed iteration keeps the library from repeating so
// long a run.
BENCHMARK(detectorOnSilence)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(detectorOnSpeech)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, as they use QProcess and the event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
