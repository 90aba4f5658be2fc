// The module libquillet_speech.so: the only code that calls PocketSphinx.
#include "PocketSphinxConfig.h"
#include "SpeechModule.h"

#include <mutex>

namespace {

// The library's model readers keep state of their own between threads: two decoders made at once fail the
// checksums of the model files they read and end the process. Decoders are made and freed one at a time;
// each decodes on its own thread freely.
std::mutex &modelLoading()
{
    static std::mutex mutex;
    return mutex;
}

class PocketSphinxDecoder final : public SpeechDecoder
{
public:
    explicit PocketSphinxDecoder(ps_decoder_t *decoder) : m_decoder(decoder) {}
    ~PocketSphinxDecoder() override
    {
        const std::lock_guard lock(modelLoading());
        ps_free(m_decoder);
    }

    PocketSphinxDecoder(const PocketSphinxDecoder &) = delete;
    PocketSphinxDecoder &operator=(const PocketSphinxDecoder &) = delete;

    bool startUtterance() override { return ps_start_utt(m_decoder) >= 0; }
    void endUtterance() override { ps_end_utt(m_decoder); }

    void process(const int16_t *samples, size_t count) override
    {
        ps_process_raw(m_decoder, samples, count, FALSE, FALSE);
    }

    bool inSpeech() override { return ps_get_in_speech(m_decoder) != 0; }

    QString hypothesis() override
    {
        int32 score = 0;
        const char *text = ps_get_hyp(m_decoder, &score);
        return text ? QString::fromUtf8(text) : QString();
    }

private:
    ps_decoder_t *m_decoder;
};

std::unique_ptr<SpeechDecoder> create(const QString &acousticModel, const QString &languageModel,
                                      const QString &dictionary)
{
    const QByteArray hmm = acousticModel.toLocal8Bit();
    const QByteArray lm = languageModel.toLocal8Bit();
    const QByteArray dict = dictionary.toLocal8Bit();
    const std::lock_guard lock(modelLoading());
    cmd_ln_t *config = pocketSphinxConfig(hmm.constData(), lm.constData(), dict.constData(), "/dev/null");
    if (!config)
        return nullptr;
    ps_decoder_t *decoder = ps_init(config);
    cmd_ln_free_r(config); // the decoder keeps its own reference
    if (!decoder)
        return nullptr;
    return std::make_unique<PocketSphinxDecoder>(decoder);
}

constexpr SpeechModuleTable kTable{create};

} // namespace

extern "C" Q_DECL_EXPORT const void *quilletSpeechModule(int version)
{
    return version == SpeechModuleTable::Version ? &kTable : nullptr;
}
