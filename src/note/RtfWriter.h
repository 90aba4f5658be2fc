#pragma once

#include "MarkdownStyledText.h"

#include <QByteArray>

// Styled runs as an RTF document: a font table of a sans-serif and a
// monospaced font, bold (\b), italic (\i) and size (\fs, in half-points) per
// run, a paragraph per line, characters outside ASCII as \uN? (UTF-16 code
// units, signed) so every script survives.
namespace RtfWriter {

QByteArray write(const QList<MarkdownStyledText::Run> &runs);

} // namespace RtfWriter
