#pragma once

#include <QTextBlock>

// Where a table of the editor's text ends, so that a picture or a card put
// on one of its lines goes below the whole table instead of cutting it.
namespace TableExtent {

// The last block of the table that block is a line of, the table as the
// writer will write it: rows of a table the reader drew and rows typed as a
// table's (pipe rows, lines holding a tab) alike, as the body format reads
// their written lines; invalid when block is no table line.
QTextBlock lastBlock(const QTextBlock &block);

} // namespace TableExtent
