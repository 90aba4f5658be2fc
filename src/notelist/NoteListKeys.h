#pragma once

#include <Qt>

// What a key press does to the note list while it is on screen. The list
// sees every key press of its window before the focused widget does.
enum class NoteListKeyAction {
    PassOn,         // the key goes on to the focused widget
    RequestDelete,  // ask for the selected note's deletion
    SelectNext,     // Down Arrow
    SelectPrevious, // Up Arrow
};

namespace NoteListKeys {

// Typing in a text field or the editor is never affected; a key with Shift,
// Control, Alt or Meta held passes on (the keypad flag that arrow keys carry
// does not count); Backspace and Delete ask for a deletion only when a note is
// selected; the arrow keys move the selection.
NoteListKeyAction action(int key, Qt::KeyboardModifiers modifiers, bool textHasFocus, bool hasSelectedNote);

} // namespace NoteListKeys
