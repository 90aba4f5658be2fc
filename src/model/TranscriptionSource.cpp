/*
 * Maps each audio source to its stored text and back; the two functions must use the same
 * spellings, or a stored source could not be read again.
 */
#include "TranscriptionSource.h"

QString rawValue(TranscriptionSource source)
{
    switch (source) {
    case TranscriptionSource::Microphone: return QStringLiteral("microphone");
    case TranscriptionSource::SystemAudio: return QStringLiteral("systemAudio");
    case TranscriptionSource::Both: return QStringLiteral("both");
    }
    // Reached only for a value outside the three enumerators.
    return QStringLiteral("microphone");
}

std::optional<TranscriptionSource> transcriptionSourceFromRawValue(QStringView raw)
{
    if (raw == u"microphone")
        return TranscriptionSource::Microphone;
    if (raw == u"systemAudio")
        return TranscriptionSource::SystemAudio;
    if (raw == u"both")
        return TranscriptionSource::Both;
    return std::nullopt;
}
