#include "TranscriptionError.h"

#include <QCoreApplication>

QString errorDescription(TranscriptionError error)
{
    switch (error) {
    case TranscriptionError::PermissionDenied: return qtTrId("transcription.error.permissionDenied");
    case TranscriptionError::RecognizerNotAvailable: return qtTrId("transcription.error.recognizerNotAvailable");
    case TranscriptionError::AudioEngineError: return qtTrId("transcription.error.audioEngine");
    case TranscriptionError::RequestCreationFailed: return qtTrId("transcription.error.requestCreationFailed");
    case TranscriptionError::SystemAudioNotSupported: return qtTrId("transcription.error.systemAudioNotSupported");
    case TranscriptionError::ScreenCapturePermissionDenied:
        return qtTrId("transcription.error.screenCapturePermissionDenied");
    }
    return {};
}

RecognitionError RecognitionError::from(TranscriptionError error)
{
    return {QStringLiteral("TranscriptionError"), int(error), errorDescription(error)};
}

RecognitionError RecognitionError::fromDualSystemCapture(const PulseCapture::Failure &failure)
{
    using Step = PulseCapture::Step;
    int code = -1;
    switch (failure.step) {
    case Step::Connect:
    case Step::FindDevice: code = -1; break;
    case Step::ReadFormat:
    case Step::CheckFormat: code = -2; break;
    case Step::MakeStream: code = -3; break;
    case Step::ConnectStream: code = -4; break;
    case Step::StreamReady: code = -5; break;
    }
    // The code is for the log; the user is told what keeps the computer's sound shut.
    const QString text = failure.step == Step::Connect ? qtTrId("transcription.error.noSoundServer")
                                                       : qtTrId("transcription.error.systemAudioRefused");
    return {QStringLiteral("Dual"), code, text};
}

RecognitionError RecognitionError::fromSystemHelperCapture(const PulseCapture::Failure &failure)
{
    using Step = PulseCapture::Step;
    const QString domain = QStringLiteral("SystemAudioCaptureHelper");
    switch (failure.step) {
    case Step::Connect:
    case Step::FindDevice: return {domain, failure.status, qtTrId("transcription.error.tap").arg(failure.status)};
    case Step::ReadFormat: return {domain, failure.status, qtTrId("transcription.error.tapFormat")};
    case Step::CheckFormat: return {domain, -1, qtTrId("transcription.error.audioFormat")};
    case Step::MakeStream: return {domain, failure.status, qtTrId("transcription.error.aggregateDevice")};
    case Step::ConnectStream: return {domain, failure.status, qtTrId("transcription.error.ioProc")};
    case Step::StreamReady: return {domain, failure.status, qtTrId("transcription.error.startIo")};
    }
    return {domain, failure.status, failure.text};
}
