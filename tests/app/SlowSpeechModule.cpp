// The speech module as the quit test installs it: PocketSphinx through the build's own module, with decoders that
// take at least 1.4 s for each second of sound, as on a machine whose cores are busy with other work. The sound
// goes on coming in real time, so while someone speaks the recogniser falls further behind, and once the sound
// ends it still has seconds of it to go through. A machine slower still adds nothing to that: only the time the
// decoding itself did not take is waited out.
#include "SpeechModule.h"

#include <QLibrary>
#include <chrono>
#include <thread>

namespace {

constexpr double TimeForEachSecondOfSound = 1.4;
constexpr double SampleRate = 16000;

const SpeechModuleTable *buildsModule()
{
    static const SpeechModuleTable *const table = [] {
        QLibrary library(QStringLiteral(QUILLET_SPEECH_MODULE));
        library.setLoadHints(QLibrary::PreventUnloadHint);
        using Entry = const void *(*)(int);
        const auto entry = reinterpret_cast<Entry>(library.resolve("quilletSpeechModule"));
        return entry ? static_cast<const SpeechModuleTable *>(entry(SpeechModuleTable::Version)) : nullptr;
    }();
    return table;
}

class SlowDecoder final : public SpeechDecoder
{
public:
    explicit SlowDecoder(std::unique_ptr<SpeechDecoder> decoder) : m_decoder(std::move(decoder)) {}

    bool startUtterance() override { return m_decoder->startUtterance(); }
    void endUtterance() override { m_decoder->endUtterance(); }
    void process(const int16_t *samples, size_t count) override
    {
        const auto done = std::chrono::steady_clock::now()
            + std::chrono::duration<double>(double(count) / SampleRate * TimeForEachSecondOfSound);
        m_decoder->process(samples, count);
        std::this_thread::sleep_until(done);
    }
    bool inSpeech() override { return m_decoder->inSpeech(); }
    QString hypothesis() override { return m_decoder->hypothesis(); }

private:
    std::unique_ptr<SpeechDecoder> m_decoder;
};

std::unique_ptr<SpeechDecoder> create(const QString &acousticModel, const QString &languageModel,
                                      const QString &dictionary)
{
    const SpeechModuleTable *module = buildsModule();
    std::unique_ptr<SpeechDecoder> decoder =
        module ? module->create(acousticModel, languageModel, dictionary) : nullptr;
    return decoder ? std::make_unique<SlowDecoder>(std::move(decoder)) : nullptr;
}

constexpr SpeechModuleTable kTable{create};

} // namespace

extern "C" Q_DECL_EXPORT const void *quilletSpeechModule(int version)
{
    return version == SpeechModuleTable::Version ? &kTable : nullptr;
}
