#pragma once

#include <QString>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// A note body may hold characters that QTextCursor::insertText would turn
// into paragraph breaks ("\r", U+2029 and the two frame marks). In the body
// format they are ordinary text, so the reader puts a private-use stand-in
// into the document for each, marked with the StandIn character property, and
// the writer puts the character back where it finds the mark. A body's own
// private-use characters carry no mark and come back as they were.
namespace TextStandIns {

// Whether the document cannot hold c as it is.
bool needsStandIn(QChar c);
bool holdsAny(QStringView text);
// The stand-in for a character that needs one.
QChar standIn(QChar c);
// Inserts text at the cursor in format, each character that needs one as its
// marked stand-in: a lone "\r" stays a character of its line.
void insert(QTextCursor &cursor, const QString &text, const QTextCharFormat &format);
// The text with the stand-ins of marked characters turned back.
QString restored(QStringView markedText);
// Turns the stand-ins of marked characters back in place.
void restore(QChar *markedText, qsizetype length);
// The document's characters between two positions as the writer writes
// them: stand-ins given back, objects left out, no line breaks. Costs what
// the stretch costs.
QString writtenBetween(const QTextDocument *document, int from, int to);

} // namespace TextStandIns
