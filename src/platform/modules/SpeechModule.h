#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// Offline speech recognition through PocketSphinx, in the module
// libquillet_speech.so. A decoder takes 16 kHz mono 16-bit sound and splits it
// into utterances; one caller at a time per decoder.
class SpeechDecoder
{
public:
    virtual ~SpeechDecoder() = default;
    // False when the decoder cannot start an utterance.
    virtual bool startUtterance() = 0;
    virtual void endUtterance() = 0;
    virtual void process(const int16_t *samples, size_t count) = 0;
    // Whether the sound processed last is speech (false in a pause).
    virtual bool inSpeech() = 0;
    // The best hypothesis of the current (or just ended) utterance, as decoded.
    virtual QString hypothesis() = 0;
};

struct SpeechModuleTable
{
    static constexpr int Version = 1;

    // A decoder on the model's files (acoustic model folder, language model,
    // dictionary); null when they cannot be loaded.
    std::unique_ptr<SpeechDecoder> (*create)(const QString &acousticModel, const QString &languageModel,
                                             const QString &dictionary);
};

// Null when the module cannot be loaded.
const SpeechModuleTable *speechModule();

// The program, beside the module, that tries a model in a process of its own
// (PocketSphinx ends its process on some damaged files): arguments as create()
// takes them; it prints "ok" when the model loads and decodes.
QString speechModelCheckProgram();
