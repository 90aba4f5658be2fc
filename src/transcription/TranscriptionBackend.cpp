#include "TranscriptionBackend.h"

#include "AudioRecordingPermission.h"
#include "DualAudioTranscriber.h"
#include "MicrophoneCaptureHelper.h"
#include "PocketSphinxRecognizer.h"
#include "SpeechModels.h"
#include "SystemAudioCaptureHelper.h"
#include "platform/audio/PulseCapture.h"

#include <QDir>

bool SystemTranscriptionBackend::speechRecognitionAuthorized()
{
    return SpeechModels::filesFor(QStringLiteral("en-US")).has_value()
        || QDir(SpeechModels::userModelsFolder()).exists();
}

std::optional<MicrophoneProblem> SystemTranscriptionBackend::microphoneProblem()
{
    const std::optional<PulseCapture::Failure> failure = PulseCapture::tryOpen(PulseCapture::Device::Microphone);
    if (!failure)
        return std::nullopt;
    return problemOf(*failure);
}

bool SystemTranscriptionBackend::hasSpeechModel(const QString &locale)
{
    return SpeechModels::filesFor(locale).has_value();
}

MicrophoneProblem SystemTranscriptionBackend::problemOf(const PulseCapture::Failure &failure)
{
    using Step = PulseCapture::Step;
    if (failure.accessDenied())
        return MicrophoneProblem::AccessRefused;
    switch (failure.step) {
    case Step::Connect: return MicrophoneProblem::NoSoundServer;
    case Step::FindDevice: return MicrophoneProblem::NoMicrophone;
    case Step::ReadFormat:
    case Step::CheckFormat:
    case Step::MakeStream:
    case Step::ConnectStream:
    case Step::StreamReady: return MicrophoneProblem::DoesNotOpen;
    }
    return MicrophoneProblem::DoesNotOpen;
}

std::shared_ptr<SpeechRecognizer> SystemTranscriptionBackend::recognizer(const QString &locale)
{
    return PocketSphinxRecognizer::create(locale);
}

AudioRecordingPermission &SystemTranscriptionBackend::systemAudioPermission()
{
    return AudioRecordingPermission::shared();
}

std::unique_ptr<TranscriptionCapture>
SystemTranscriptionBackend::makeCapture(TranscriptionSource source, std::shared_ptr<SpeechRecognizer> recognizer)
{
    switch (source) {
    case TranscriptionSource::Microphone: return std::make_unique<MicrophoneCaptureHelper>(std::move(recognizer));
    case TranscriptionSource::SystemAudio: return std::make_unique<SystemAudioCaptureHelper>(std::move(recognizer));
    case TranscriptionSource::Both: return std::make_unique<DualAudioTranscriber>(std::move(recognizer));
    }
    return nullptr;
}
