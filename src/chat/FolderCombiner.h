#pragma once

#include <QString>

class ChatWorkspace;
class Note;

// Making one note out of a folder's notes, without asking the AI: the
// request is recognised by keywords (Spanish or English, never inside another
// word) and
// the note holds the bodies of the folder's notes, newest first.
namespace FolderCombiner {

bool isCombineAllRequest(const QString &text);

struct Result
{
    Note *note = nullptr; // none when the folder had no note with a body
    int combinedCount = 0;
};

// Creates, saves and selects the combined note of the panel's folder.
Result combine(ChatWorkspace &workspace);
// The assistant's answer for a result.
QString answer(const Result &result);

} // namespace FolderCombiner
