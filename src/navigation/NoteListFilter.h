#pragma once

#include "app/AppState.h"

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

// The notes of the selection whose title or content contains the search
// text (every one for an empty search), in note order.
QList<Note *> filteredNotes(const QList<Record *> &allNotes, const AppState::SidebarItem &selection,
                            const SearchNeedle &needle, NoteTextCache &cache);

// Of listed notes, those that also contain needle; the order stays. Gives the
// same list as filteredNotes() for a needle that narrows the search that
// listed them, when no note changed in between.
QList<Note *> narrowed(const QList<Note *> &listed, const SearchNeedle &needle, NoteTextCache &cache);

// a before b: pinned before unpinned, then strictly later updatedAt first.
bool noteOrder(const Note *a, const Note *b);
// A stable sort by noteOrder().
void sortInNoteOrder(QList<Note *> &notes);

// The number of notes of the selection, whatever the search text.
int headerCount(const QList<Record *> &allNotes, const AppState::SidebarItem &selection, NoteTextCache &cache);

} // namespace NoteListFilter
