#include "TranscriptionError.h"

QString errorDescription(TranscriptionError error)
{
    switch (error) {
    case TranscriptionError::PermissionDenied: return QStringLiteral("Permisos de audio denegados");
    case TranscriptionError::RecognizerNotAvailable: return QStringLiteral("Reconocedor de voz no disponible");
    case TranscriptionError::AudioEngineError: return QStringLiteral("Error al inicializar el motor de audio");
    case TranscriptionError::RequestCreationFailed:
        return QStringLiteral("Error al crear la solicitud de reconocimiento");
    case TranscriptionError::SystemAudioNotSupported:
        return QStringLiteral("Captura de audio del sistema no soportada");
    case TranscriptionError::ScreenCapturePermissionDenied:
        return QStringLiteral("Permiso de grabación de pantalla denegado");
    }
    return {};
}

RecognitionError RecognitionError::from(TranscriptionError error)
{
    return {QStringLiteral("TranscriptionError"), int(error), errorDescription(error)};
}
