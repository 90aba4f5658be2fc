#pragma once

#include <QString>
#include <functional>
#include <optional>

class Note;

// Removes repeated file markers from a note's text when the note is opened:
// the first marker of an attached file stays, later markers of the same
// marker text or of another attachment with the same file name and size go.
// A marker that stands alone on its line takes the line with it, together
// with the line breaks right before it (the line after it stays a line of
// its own); a marker that shares its line with
// other text is cut out alone, so that text stays. Overlapping cuts are
// merged, so each character is removed at most once.
namespace AttachmentMarkerCleanup {

// The identity of the file a marker names (its name and size), or none when
// the marker names no attachment of the note.
using KeyLookup = std::function<std::optional<QString>(const QString &marker)>;

QString removeDuplicates(const QString &text, const KeyLookup &keyFor);

// The key of the note's attachment that marker names.
std::optional<QString> attachmentKey(const Note &note, const QString &marker);

} // namespace AttachmentMarkerCleanup
