#pragma once

#include "GranolaRecords.h"
#include "platform/store/Date.h"

#include <QList>
#include <QString>

// The body of a note imported from Granola: the summary above the transcripts
// marker and the transcript, under a heading with its date, below it.
namespace GranolaNoteContent {

// One line per segment: "**You:** " for the microphone, "**Speaker:** " for
// the speaker, the bare text otherwise; headings that would open a transcript
// card are made plain text.
QString transcriptText(const QList<GranolaSegment> &segments);
// The summary alone when there is no transcript. A transcripts marker in the
// imported texts is neutralised, and a code fence the summary leaves open is
// closed before the marker.
QString noteContent(const QString &importedSummary, const QString &transcript, const Date &date);

// The text with every literal transcripts marker made plain text.
QString neutralised(const QString &text);

} // namespace GranolaNoteContent
