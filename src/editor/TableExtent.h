#pragma once

#include <QTextBlock>

// Where a table of the editor's text ends, so that a picture or a card put
// on one of its lines goes below the whole table instead of cutting it.
namespace TableExtent {

// The last block of the table that block is a line of: the rows of a table
// the reader drew, or lines written as a table (pipe rows, lines holding a
// tab) as the body format reads them; invalid when block is no table line.
QTextBlock lastBlock(const QTextBlock &block);

} // namespace TableExtent
