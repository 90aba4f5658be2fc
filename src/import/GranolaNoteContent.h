#pragma once

#include "GranolaRecords.h"
#include "platform/store/Date.h"

#include <QList>
#include <QString>

// The body of a note imported from Granola: the summary above the transcripts
// marker and the transcript, under a heading with its date, below it.
namespace GranolaNoteContent {

// One line per segment: "**You:** " for the microphone, "**Speaker:** " for
// the speaker, the bare text otherwise.
QString transcriptText(const QList<GranolaSegment> &segments);
// The summary alone when there is no transcript.
QString noteContent(const QString &summary, const QString &transcript, const Date &date);

} // namespace GranolaNoteContent
