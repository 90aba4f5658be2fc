#pragma once

#include "shell/AppState.h"

#include <QList>

class Note;
class NoteTextCache;
class Record;
class SearchNeedle;

// Which notes the note list shows and in what order. The notes come in the
// order of the store's query of all notes (newest change first).
namespace NoteListFilter {

// A folder selection holds the folder's direct members, tasks the notes with
// at least one checklist line, home and search every note.
bool isInSelection(const Note *note, const AppState::SidebarItem &selection, NoteTextCache &cache);

// How the notes handed in are ordered.
enum class InputOrder {
    Any,
    NewestFirst, // by updatedAt, latest first (the store's query of all notes)
};

// The notes of the selection, in note order. Notes handed in newest first
// only have the pinned ones moved ahead, reading nothing else of them.
QList<Note *> notesInSelection(const QList<Record *> &allNotes, const AppState::SidebarItem &selection,
                               NoteTextCache &cache, InputOrder order = InputOrder::Any);

// The notes of the selection whose title or content contains the search
// text (every one for an empty search), in note order.
QList<Note *> filteredNotes(const QList<Record *> &allNotes, const AppState::SidebarItem &selection,
                            const SearchNeedle &needle, NoteTextCache &cache);

// a before b: pinned before unpinned, then strictly later updatedAt first.
bool noteOrder(const Note *a, const Note *b);
// A stable sort by noteOrder().
void sortInNoteOrder(QList<Note *> &notes);

// The number of notes of the selection, whatever the search text.
int headerCount(const QList<Record *> &allNotes, const AppState::SidebarItem &selection, NoteTextCache &cache);

} // namespace NoteListFilter
