#pragma once

// Large blocks of memory (a long note's text, the editor's tables of its
// lines) each get a mapping of their own from the C library, whatever was
// allocated and freed before: such a block then grows by moving its
// mapping, never by being copied into new memory, which the system maps a
// page at a time (a copy of tens of megabytes would hold the window for a
// good part of a second). Called once, first thing in main().
namespace LargeBlocks {

void mapApart();

} // namespace LargeBlocks
