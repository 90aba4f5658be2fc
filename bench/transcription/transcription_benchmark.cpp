// Real-time factor (processor seconds per second of sound, like pocketsphinx's "CPU xRT") and word error rate of our recogniser on the five
// LibriVox clips, fed in 10 ms blocks as fast as it takes them, model loading excluded; the same clips as a
// 48 kHz stereo copy (sox); pocketsphinx_continuous -infile on the same files and model for reference (its
// "TOTAL ... xRT" lines, summed); and one dual-mode live update at 1,000 turns.
#include "WordErrorRate.h"
#include "transcription/LiveTranscript.h"
#include "transcription/PocketSphinxRecognizer.h"
#include "transcription/SpeechModels.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <ctime>
#include <mutex>

namespace {

const QString kClips = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");
const char *const kNames[] = {"0870", "0880", "0890", "0920", "0930"};

QString clipPath(int index)
{
    return kClips + QStringLiteral("sense_and_sensibility_01_austen_64kb-%1.wav").arg(QLatin1String(kNames[index]));
}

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
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;
    double seconds() const { return rate > 0 ? double(samples.size()) / channels / rate : 0; }
};

Sound readWav(const QString &path)
{
    Sound sound;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sound;
    const QByteArray bytes = file.readAll();
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "fmt ") {
            sound.channels = qFromLittleEndian<quint16>(bytes.constData() + at + 10);
            sound.rate = int(qFromLittleEndian<quint32>(bytes.constData() + at + 12));
        } else if (id == "data") {
            const qsizetype count = qMin<qsizetype>(size, bytes.size() - at - 8) / 2;
            sound.samples.resize(size_t(count));
            for (qsizetype i = 0; i < count; ++i)
                sound.samples[size_t(i)] = qFromLittleEndian<qint16>(bytes.constData() + at + 8 + 2 * i) / 32768.0f;
            break;
        }
        at += 8 + size + (size & 1);
    }
    return sound;
}

// One session over the whole sound; the final text.
QString recognise(SpeechRecognizer &recognizer, const Sound &sound)
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QString text;
    SpeechRecognitionTask::Callbacks callbacks;
    callbacks.result = [&](const QString &words, bool isFinal) {
        std::lock_guard lock(mutex);
        text = words;
        finished = finished || isFinal;
        if (isFinal)
            done.notify_one();
    };
    callbacks.error = [&](const RecognitionError &) {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_one();
    };
    std::unique_ptr<SpeechRecognitionTask> task = recognizer.startTask(callbacks);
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
    done.wait(lock, [&] { return finished; });
    return text;
}

std::shared_ptr<PocketSphinxRecognizer> sharedRecognizer()
{
    static std::shared_ptr<PocketSphinxRecognizer> recognizer = [] {
        auto r = std::make_shared<PocketSphinxRecognizer>(QStringLiteral("en-US"));
        r->preload();
        return r;
    }();
    return recognizer;
}

QString stereoCopy(int index)
{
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
    process.waitForFinished(120000);
    const QString log = QString::fromUtf8(process.readAllStandardError());
    double xrt = 0;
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
        const std::clock_t start = std::clock();
        text = recognise(*recognizer, sound);
        seconds += double(std::clock() - start) / CLOCKS_PER_SEC;
    }
    const double xrt = seconds / double(state.iterations()) / sound.seconds();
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
    for (int turn = 0; turn < 1000; ++turn) {
        const bool micSide = turn % 2 == 0;
        (micSide ? mic : sys) += QStringLiteral(" words spoken in turn %1").arg(turn);
        transcript.setMicrophoneText(mic);
        transcript.setSystemAudioText(sys);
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

} // namespace

BENCHMARK(clip16kMono)->DenseRange(0, 4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(clip48kStereo)->DenseRange(0, 4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(dualUpdateAt1000Turns)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
