#pragma once

#include <QString>

// The tail of a growing live transcript that the recording banner shows: the
// last characters (grapheme clusters, so an emoji is never cut), with "..."
// in front when the text is longer. Only the end of the text is examined, so
// the cost does not grow with the transcript.
namespace LiveTextExcerpt {

inline constexpr int kLength = 60;

QString of(const QString &text, int length = kLength);

} // namespace LiveTextExcerpt
