#pragma once

#include "SpeechModels.h"
#include "SpeechRecognizer.h"

// The shipped recogniser: PocketSphinx, offline, through the speech module
// (mapped when the first decoder is loaded). Each session decodes on a
// thread of its own; decoders are loaded once per locale and handed from one
// session to the next. Partial results come about five times a second of
// sound and carry the session's whole text: the words of the utterances
// already ended (at each pause) and the hypothesis of the current one.
class PocketSphinxRecognizer : public SpeechRecognizer
{
public:
    explicit PocketSphinxRecognizer(const QString &locale);

    // A recogniser when the locale has a model whose files hold what their
    // headers declare; none otherwise (the model is tried when the first
    // session loads it, see SpeechModelCheck).
    static std::shared_ptr<SpeechRecognizer> create(const QString &locale);

    QString locale() const override { return m_locale; }
    // A model is there, its files hold what their headers declare, and no trial of it found that it does not load.
    bool isAvailable() const override;
    std::unique_ptr<SpeechRecognitionTask> startTask(SpeechRecognitionTask::Callbacks callbacks) override;
    // The system's packaged model, or a model already tried.
    bool isPrepared() const override;
    bool prepare() override;

    // Loads the decoder of the locale now, so the first session starts at once.
    void preload();

private:
    QString m_locale;
    std::optional<SpeechModels::Files> m_files;
};
