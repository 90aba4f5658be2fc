#pragma once

#include "platform/store/Date.h"

#include <QString>

// The block of a finished transcript: a heading with the start of the
// recording, then the transcript. It goes into its note through
// NoteBodyFormat::appendTranscript, directly below the transcripts marker, so
// that the newest stands first.
namespace TranscriptBlock {

// "### ", the start as day, abbreviated month, hour and minute in the user's
// locale, "\n", then the transcript.
QString block(const Date &startedAt, const QString &transcript);

} // namespace TranscriptBlock
