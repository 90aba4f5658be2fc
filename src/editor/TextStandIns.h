#pragma once

#include <QString>

// A note body may hold characters that QTextCursor::insertText would turn
// into paragraph breaks ("\r", U+2029 and the two frame marks). In the body
// format they are ordinary text, so the reader puts a private-use stand-in
// into the document for each, and the writer puts the character back.
namespace TextStandIns {

QString toDocument(const QString &text);
QString fromDocument(const QString &text);

} // namespace TextStandIns
