#pragma once

#include <QString>
#include <optional>

// Where a recording's audio comes from; stored as its raw value.
enum class TranscriptionSource { Microphone, SystemAudio, Both };

QString rawValue(TranscriptionSource source);
// Exact, case-sensitive match of "microphone", "systemAudio" or "both".
std::optional<TranscriptionSource> transcriptionSourceFromRawValue(QStringView raw);
