#pragma once

// What one tool call of the assistant came to. A tool pass is introduced as
// done only when one of its calls changed something.
enum class ToolOutcome {
    Nothing,    // no result line: an unknown tool or a missing argument
    Changed,    // notes, tasks, folders, the selection or the mail application changed as asked
    Refused,    // nothing changed: not found, locked, not understood or could not be opened
    Read,       // only read: listings, a note's text, calendar events
    ReadLocked, // read an open locked note's text: for the model only, never kept in a conversation
};
