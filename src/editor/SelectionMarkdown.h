#pragma once

#include <QString>

class QTextCursor;

// A selection as the note body writes it: the body lines it touches,
// written by the Markdown writer, and cut where the selection begins and
// ends. A line cut inside is written on its own with a character of no
// style in the selection's place, and split there, so marks around the cut
// close and open again ("**mi" + "lk**" of a bold "milk" come out as
// "**mi**" and "**lk**"); a line shown as it stands gives the characters
// selected in it, so a stretch of a long line costs what the stretch costs.
// What a cut moves and what a copy offers as Markdown, so that pasting it
// back gives the body it came from.
namespace SelectionMarkdown {

// Empty without a selection.
QString of(const QTextCursor &selection);

} // namespace SelectionMarkdown
