#pragma once

#include <QString>
#include <QUuid>
#include <optional>

// What a note row shows of a note's body: a plain-text preview and the
// attachment whose picture stands beside it, both from the text before the
// transcripts marker.
namespace NotePreview {

inline constexpr int kMaxCharacters = 100;

// The content before the transcripts marker (NoteBodyFormat::transcriptsMarkerAt); all of it without one.
QStringView body(const QString &content);

// The body without video, image and attachment markers, without any "#" or
// "*", with "- [ ]" shown as "☐" and "- [x]" as "☑", trimmed, and cut to its
// first 100 user-perceived characters (no ellipsis). Line breaks inside stay.
QString text(const QString &content);

// The attachment named by an attachment marker on the body's first
// non-blank line, when the marker's id reads as a UUID.
std::optional<QUuid> thumbnailAttachmentId(const QString &content);

// "2/5": done and all checklist lines; none without checklist lines.
std::optional<QString> taskSummary(int completed, int total);

} // namespace NotePreview
