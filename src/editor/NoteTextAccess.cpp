/*
 * Chooses the way to a note's text by its lock: an unlocked note is read and written directly, a
 * locked one through the functions handed in.
 */
#include "NoteTextAccess.h"

#include "model/Note.h"

NoteTextAccess::NoteTextAccess(ReadLocked readLocked, WriteLocked writeLocked)
    : m_readLocked(std::move(readLocked)), m_writeLocked(std::move(writeLocked))
{
}

std::optional<QString> NoteTextAccess::read(Note &note) const
{
    if (!note.isLocked())
        return note.content();
    // One function without the other counts as none, so no locked text is read that could not go
    // back.
    return m_readLocked && m_writeLocked ? m_readLocked(note) : std::nullopt;
}

bool NoteTextAccess::write(Note &note, const QString &text) const
{
    if (!note.isLocked()) {
        note.setContent(text);
        return true;
    }
    return m_readLocked && m_writeLocked && m_writeLocked(note, text);
}

bool NoteTextAccess::rewrite(Note &note, const Change &change) const
{
    const std::optional<QString> text = read(note);
    return text && write(note, change(*text));
}
