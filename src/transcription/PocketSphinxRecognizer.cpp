#include "PocketSphinxRecognizer.h"

#include "SpeechModelCheck.h"
#include "SpeechResampler.h"
#include "platform/modules/SpeechModule.h"

#include <QCoreApplication>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Idle decoders by locale; a session takes one and gives it back at its end.
// It lives as long as the process, so a session ending during exit still has
// it to give its decoder back to.
class DecoderPool
{
public:
    static DecoderPool &shared()
    {
        static DecoderPool *pool = new DecoderPool;
        return *pool;
    }

    // Null when the model cannot be loaded, or the speech module is missing,
    // or when cancelled() turned true while the model was being tried.
    std::unique_ptr<SpeechDecoder> take(const QString &locale, const SpeechModels::Files &files,
                                        const std::function<bool()> &cancelled = {})
    {
        {
            std::lock_guard lock(m_mutex);
            std::vector<std::unique_ptr<SpeechDecoder>> &idle = m_idle[locale];
            if (!idle.empty()) {
                std::unique_ptr<SpeechDecoder> decoder = std::move(idle.back());
                idle.pop_back();
                return decoder;
            }
        }
        return load(files, cancelled);
    }

    void giveBack(const QString &locale, std::unique_ptr<SpeechDecoder> decoder)
    {
        std::lock_guard lock(m_mutex);
        m_idle[locale].push_back(std::move(decoder));
    }

private:
    // The first load maps the speech module, on the thread of the session
    // that needs it. A model is tried in a process of its own first: a
    // damaged one would end this process.
    static std::unique_ptr<SpeechDecoder> load(const SpeechModels::Files &files, const std::function<bool()> &cancelled)
    {
        const std::optional<SpeechModelCheck::Verdict> verdict = SpeechModelCheck::shared().check(files, cancelled);
        if (!verdict || !verdict->loads)
            return nullptr;
        const SpeechModuleTable *module = speechModule();
        if (!module)
            return nullptr;
        return module->create(files.acousticModel, files.languageModel, files.dictionary);
    }

    std::mutex m_mutex;
    std::map<QString, std::vector<std::unique_ptr<SpeechDecoder>>> m_idle;
};

class SphinxTask : public SpeechRecognitionTask
{
public:
    SphinxTask(QString locale, SpeechModels::Files files, Callbacks callbacks)
        : m_locale(std::move(locale)), m_files(std::move(files)), m_callbacks(std::move(callbacks))
    {
        m_thread = std::thread([this] { run(); });
    }

    ~SphinxTask() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
            m_silent = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void append(const SharedAudioChunk &chunk) override
    {
        if (!chunk)
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_ended || m_cancelled)
                return;
            m_queue.push_back(chunk);
        }
        m_wake.notify_one();
    }

    void endAudio() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_wake.notify_one();
    }

    void cancel() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_cancelled = true;
        }
        m_wake.notify_one();
    }

private:
    static constexpr int PartialSamples = SpeechResampler::TargetRate / 5;

    void run()
    {
        m_decoder = DecoderPool::shared().take(m_locale, m_files, [this] { return isCancelled(); });
        if (!m_decoder || !m_decoder->startUtterance()) {
            if (m_decoder)
                DecoderPool::shared().giveBack(m_locale, std::move(m_decoder));
            if (isCancelled())
                reportError({QStringLiteral("PocketSphinx"), RecognitionError::Cancelled,
                             QStringLiteral("Recognition cancelled")});
            else
                reportError(
                    {QStringLiteral("PocketSphinx"), 1, errorDescription(TranscriptionError::RecognizerNotAvailable)});
            return;
        }
        for (;;) {
            SharedAudioChunk chunk;
            bool ended = false;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_cancelled || m_ended || !m_queue.empty(); });
                if (m_cancelled)
                    break;
                if (!m_queue.empty()) {
                    chunk = m_queue.front();
                    m_queue.pop_front();
                } else {
                    ended = true;
                }
            }
            if (chunk) {
                if (std::optional<AudioChunk> converted = m_resampler.convert(*chunk))
                    decode(*converted);
                continue;
            }
            if (ended) {
                finish();
                return;
            }
        }
        m_decoder->endUtterance();
        DecoderPool::shared().giveBack(m_locale, std::move(m_decoder));
        reportError(
            {QStringLiteral("PocketSphinx"), RecognitionError::Cancelled, QStringLiteral("Recognition cancelled")});
    }

    bool isCancelled()
    {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }

    void decode(const AudioChunk &chunk)
    {
        if (chunk.samples.empty())
            return;
        m_pcm.resize(chunk.samples.size());
        for (size_t i = 0; i < chunk.samples.size(); ++i)
            m_pcm[i] = int16_t(std::clamp(chunk.samples[i], -1.0f, 1.0f) * 32767.0f);
        m_decoder->process(m_pcm.data(), m_pcm.size());
        const bool inSpeech = m_decoder->inSpeech();
        m_heardSpeech = m_heardSpeech || inSpeech;
        if (m_wasInSpeech && !inSpeech)
            endUtterance(true);
        m_wasInSpeech = inSpeech;
        m_sinceReport += long(chunk.samples.size());
        if (m_sinceReport >= PartialSamples) {
            m_sinceReport = 0;
            reportPartial();
        }
    }

    // Ends the current utterance, keeps its words and starts the next.
    void endUtterance(bool startNext)
    {
        m_decoder->endUtterance();
        const QString words = m_decoder->hypothesis().trimmed();
        if (!words.isEmpty())
            m_committed = m_committed.isEmpty() ? words : m_committed + QLatin1Char(' ') + words;
        if (startNext)
            m_decoder->startUtterance();
    }

    QString wholeText() const
    {
        const QString current = m_decoder->hypothesis().trimmed();
        if (current.isEmpty())
            return m_committed;
        return m_committed.isEmpty() ? current : m_committed + QLatin1Char(' ') + current;
    }

    void reportPartial()
    {
        const QString text = wholeText();
        if (text.isEmpty() || text == m_lastReported)
            return;
        m_lastReported = text;
        report(text, false);
    }

    void finish()
    {
        const AudioChunk tail = m_resampler.flush();
        if (!tail.samples.empty())
            decode(tail);
        endUtterance(false);
        DecoderPool::shared().giveBack(m_locale, std::move(m_decoder));
        if (!m_committed.isEmpty()) {
            report(m_committed, true);
        } else if (m_heardSpeech) {
            reportError(
                {QStringLiteral("PocketSphinx"), RecognitionError::NoMatch, QStringLiteral("No speech recognised")});
        } else {
            reportError(
                {QStringLiteral("PocketSphinx"), RecognitionError::NothingHeard, QStringLiteral("No speech detected")});
        }
    }

    void report(const QString &text, bool isFinal)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_silent)
                return;
        }
        if (m_callbacks.result)
            m_callbacks.result(text, isFinal);
    }

    void reportError(const RecognitionError &error)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_silent)
                return;
        }
        if (m_callbacks.error)
            m_callbacks.error(error);
    }

    const QString m_locale;
    const SpeechModels::Files m_files;
    const Callbacks m_callbacks;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<SharedAudioChunk> m_queue;
    bool m_ended = false;
    bool m_cancelled = false;
    bool m_silent = false;
    std::unique_ptr<SpeechDecoder> m_decoder;
    SpeechResampler m_resampler;
    std::vector<int16_t> m_pcm;
    QString m_committed;
    QString m_lastReported;
    long m_sinceReport = 0;
    bool m_heardSpeech = false;
    bool m_wasInSpeech = false;
    std::thread m_thread;
};

} // namespace

// Its files are looked at here, once as they are: a model whose files do not
// hold what their headers declare is never started on.
bool PocketSphinxRecognizer::isAvailable() const
{
    return m_files && !SpeechModelCheck::shared().problemInFiles(*m_files)
        && !SpeechModelCheck::shared().knownProblem(*m_files);
}

PocketSphinxRecognizer::PocketSphinxRecognizer(const QString &locale)
    : m_locale(locale), m_files(SpeechModels::filesFor(locale))
{
}

std::shared_ptr<SpeechRecognizer> PocketSphinxRecognizer::create(const QString &locale)
{
    auto recognizer = std::make_shared<PocketSphinxRecognizer>(locale);
    if (!recognizer->isAvailable())
        return nullptr;
    return recognizer;
}

std::unique_ptr<SpeechRecognitionTask> PocketSphinxRecognizer::startTask(SpeechRecognitionTask::Callbacks callbacks)
{
    if (!m_files)
        return nullptr;
    return std::make_unique<SphinxTask>(m_locale, *m_files, std::move(callbacks));
}

void PocketSphinxRecognizer::preload()
{
    prepare();
}

bool PocketSphinxRecognizer::isPrepared() const
{
    return !m_files || m_files->packaged || SpeechModelCheck::shared().isKnown(*m_files);
}

bool PocketSphinxRecognizer::prepare()
{
    if (!m_files)
        return false;
    DecoderPool &pool = DecoderPool::shared();
    // A quit does not wait for the trial: the application's end waits for the workers.
    std::unique_ptr<SpeechDecoder> decoder =
        pool.take(m_locale, *m_files, [] { return QCoreApplication::closingDown(); });
    if (!decoder)
        return false;
    pool.giveBack(m_locale, std::move(decoder));
    return true;
}
