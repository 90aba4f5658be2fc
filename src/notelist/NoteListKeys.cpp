/*
 * Maps a key press to a list action from its arguments alone and keeps no state; focus and
 * modifiers are tested before the key itself, so either one leaves the key to the focused widget
 * whatever it is.
 */
#include "NoteListKeys.h"

namespace NoteListKeys {

NoteListKeyAction action(int key, Qt::KeyboardModifiers modifiers, bool textHasFocus, bool hasSelectedNote)
{
    if (textHasFocus)
        return NoteListKeyAction::PassOn;
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (modifiers & held)
        return NoteListKeyAction::PassOn;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return hasSelectedNote ? NoteListKeyAction::RequestDelete : NoteListKeyAction::PassOn;
    case Qt::Key_Down: return NoteListKeyAction::SelectNext;
    case Qt::Key_Up: return NoteListKeyAction::SelectPrevious;
    default: break;
    }
    return NoteListKeyAction::PassOn;
}

} // namespace NoteListKeys
