#pragma once

#include "model/TranscriptionSegment.h"

#include <QList>
#include <QString>

// The Markdown of a finished recording: one block per run of segments of
// the same speaker, each opened by its icon ("🎤" for `youLabel`, "🔊"
// otherwise) and the speaker in bold; a segment without a speaker after one
// with a speaker opens a block "Desconocido". Segments in order of start time
// (equal times keep their order); the result trimmed of spaces and tabs.
namespace TranscriptMarkdown {

QString build(const QList<TranscriptionSegment> &segments, const QString &youLabel);

} // namespace TranscriptMarkdown
