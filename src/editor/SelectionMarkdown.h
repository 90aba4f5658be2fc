#pragma once

#include <QString>

class QTextBlock;
class QTextCursor;
class QTextDocument;

// A selection as the note body writes it: the body lines it touches,
// written by the Markdown writer (a table's lines each as it is: a header's
// separator only where it was selected), and cut where the selection begins
// and ends (an edge in a table cell's padding at the nearest end of its
// text). A line cut inside is written on its own with a character of no
// style in the selection's place, and split there, so marks around the cut
// close and open again ("**mi" + "lk**" of a bold "milk" come out as
// "**mi**" and "**lk**"); a line shown as it stands gives the characters
// selected in it, so a stretch of a long line costs what the stretch costs.
// What a cut moves and what a copy offers as Markdown, so that pasting it
// back gives the body it came from.
namespace SelectionMarkdown {

// Empty without a selection.
QString of(const QTextCursor &selection);
// What a copy offers as Markdown: of(), with a fence the selection begins or ends inside taken whole where the
// selection goes past it, so that the code it holds is code wherever it is pasted. (A cut moves what it removes,
// which is of(): the fence's characters left stay in the note.)
QString ofCopy(const QTextCursor &selection);

// A selection from a task's pills (or its end) into a later task's title, its checkbox taken, takes that task: where
// the task the removal joins its rest to keeps a priority or a date of its own before the selection, the taken
// task's marker of that kind, which gives way to it there, goes with the taken title, written after it (" @p(low)").
// (A pill without a value keeps nothing: the rest's marker of its kind goes on the joined task.) Empty for any other
// selection, and for one that ends before the title (at the line's start or among its checkbox's characters): it
// takes none of the task's words, and leaves them their markers.
QString markersTakenWith(const QTextCursor &selection);

// The Markdown of the body line at a document position, up to the position
// and from it on, each as the line written with a character of no style
// there and cut at it: the two read back, joined, as the line. At the line's
// start the part before is empty, at its end the part after.
struct LineParts
{
    QString before;
    QString after;
};
// CodeSpans::KeptWhole: a place inside a code span is marked among the span's characters, which stays one span
// around it, written as the line stands (the two parts then read as no line of their own): where a line of tabs
// is written as a row, a tab inside a code span parts the cells there, and the span's backticks stay in the cells
// they stand in.
enum class CodeSpans { ClosedAtPlace, KeptWhole };
LineParts around(const QTextDocument *document, int position, CodeSpans codeSpans = CodeSpans::ClosedAtPlace);

// Whether block is a rule or a fence of a fenced code block: a line that text put on it would turn (a rule into
// text, a fence into none or into one of another language, hiding the text).
bool isRuleOrFence(const QTextBlock &block);

// The selection with an edge that stands inside a line that cannot be cut
// there moved to that line's edge: a rule, a table's separator line, and a
// code block's fence whose backticks the edge stands among, the selection
// going past it (as a copy takes the fence). A cut takes the whole of such a
// line, as its Markdown does, and removes what it takes. A drawn table row is
// cut cell by cell (its bars stay).
QTextCursor cuttable(const QTextCursor &selection);

// What a cut of the selection leaves in its place so that the fences of the code beside it stay paired: the
// closing fence of a code block it begins inside and goes past, the opening fence of one it ends inside and began
// above, each on a line of its own; empty where it takes both fences of a block or neither. Left alone, a fence
// whose pair the cut took opens code over the rest of the note, or leaves code open there. Of an opening fence whose
// line the cut begins or ends inside, the part it took, joined to the rest it leaves on that line.
QString fencesKeptByCut(const QTextCursor &selection);

} // namespace SelectionMarkdown
