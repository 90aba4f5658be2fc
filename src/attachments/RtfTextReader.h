#pragma once

#include "ExtractionError.h"

#include <QByteArray>
#include <QString>

// The text of an RTF document: paragraphs, line breaks and tabs kept, every
// destination that is not body text (fonts, colours, styles, pictures, "\*"
// groups) dropped. Bytes written as \'hh are read in the document's code
// page (\ansicpg, Windows-1252 without one), \uN as Unicode (half of a
// surrogate pair left alone becomes U+FFFD). One pass with
// an explicit stack: deep nesting cannot exhaust the call stack.
namespace RtfTextReader {

ExtractionResult parse(const QByteArray &rtf);

constexpr qint64 kMaxRtfBytes = 100LL * 1024 * 1024;

// The text of an RTF file, or of an RTF document with pictures (".rtfd"):
// its "TXT.rtf", read from the document folder or from the ZIP that an
// attachment copy of such a folder is. RTF past maxBytes (on disk or
// inflated) is not read, and the result says it is past the cap.
ExtractionResult read(const QString &path, qint64 maxBytes = kMaxRtfBytes);

} // namespace RtfTextReader
