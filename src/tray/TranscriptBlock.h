#pragma once

#include "platform/store/Date.h"

#include <QString>

// How a finished transcript goes into its note: a heading with the start of
// the recording, then the transcript, placed directly below the transcripts
// marker so that the newest stands first.
namespace TranscriptBlock {

inline const QString kMarker = QStringLiteral("<!-- TRANSCRIPTIONS -->");

// "### ", the start as day, abbreviated month, hour and minute in the user's
// locale, "\n", then the transcript.
QString block(const Date &startedAt, const QString &transcript);

// The content with the block inserted after the first marker, or the marker
// and the block appended when the content has none.
QString insertInto(const QString &content, const QString &block);

} // namespace TranscriptBlock
