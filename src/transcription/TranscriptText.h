#pragma once

#include <QString>
#include <QStringList>

struct AudioChunk;

// The small pieces of text, language and level arithmetic the recording
// engine and its captures share.
namespace TranscriptText {

// "auto" (exactly) becomes the first recording language (TranscriptionLanguages)
// of the first preferred language that has one, else "en-US"; anything else
// comes back unchanged.
QString resolveLanguage(const QString &value, const QStringList &preferredLanguages);
// The new text trimmed; the existing text alone when that is empty, the new
// text alone when the existing one is empty, else both with one space.
QString appendText(const QString &existing, const QString &addition);
// A recogniser's texts one after the other: the first trimmed of spaces and
// tabs, one space, the second; either alone when the other is empty.
QString joined(const QString &first, const QString &second);
// Spaces and tabs (only) trimmed at both ends.
QString trimSpacesAndTabs(const QString &text);
// Length and tail in user-perceived characters.
qsizetype characterCount(const QString &text);
QString suffixCharacters(const QString &text, qsizetype n);
// The text after the first `frozen` characters, trimmed of spaces and tabs;
// empty when nothing follows.
QString pendingText(const QString &text, qsizetype frozen);

// The number of non-empty pieces of text split at spaces and line breaks.
int wordCount(const QString &text);
// Words as the meeting detector counts them: maximal runs of non-whitespace.
int wordRunCount(const QString &text);

// Root mean square of the first channel; 0 without frames.
float rmsLevel(const AudioChunk &chunk);
// Mean absolute value of the first channel; 0 without frames.
float meanAbsolute(const AudioChunk &chunk);

} // namespace TranscriptText
