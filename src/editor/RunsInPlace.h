#pragma once

#include "NotesMarkdownReader.h"

#include <QList>

class QTextDocument;

// Runs written over a stretch of one line in place of what it holds, changing only the characters that differ (a
// shortest character diff): the characters both hold stay where they stand and take the runs' looks, so that the
// document's cursors among them (the caret, a selection's ends) keep their places, as they do when the user types
// the change. A line read again after a command (a task's markers becoming its pills) keeps its words so.
namespace RunsInPlace {

// Writes runs over [from, to), one line's characters, inside the caller's edit block. A cursor at a place where
// characters go in goes on after them, unless it keeps its position on inserts. The change in the document's length.
int write(QTextDocument *document, int from, int to, const QList<StyledRun> &runs);

} // namespace RunsInPlace
