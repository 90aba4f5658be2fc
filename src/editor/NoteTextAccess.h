#pragma once

#include <QString>
#include <functional>
#include <optional>

class Note;

// A note's text as work away from its editor reads and changes it: a finished
// recording's transcript, a video's transcript that comes after its editor
// closed. A note that is not locked is its content. A locked note's text is
// sealed, and only the note lock reaches it: the lock hands in the two
// functions that read and write it (the draft of an open note, sealed at
// once). A locked note they cannot reach, and any locked note when none were
// handed in, has no text here and takes none, so that nothing is ever written
// into a locked note's plain content. Main thread only.
class NoteTextAccess
{
public:
    using ReadLocked = std::function<std::optional<QString>(Note &note)>;
    using WriteLocked = std::function<bool(Note &note, const QString &text)>;
    using Change = std::function<QString(const QString &text)>;

    NoteTextAccess() = default;
    NoteTextAccess(ReadLocked readLocked, WriteLocked writeLocked);

    // The text; none for a locked note that cannot be read.
    std::optional<QString> read(Note &note) const;
    // Replaces the text; false, changing nothing, where read() gives none.
    bool write(Note &note, const QString &text) const;
    // Replaces the text with change(text); false, changing nothing, where read() gives none.
    bool rewrite(Note &note, const Change &change) const;

private:
    ReadLocked m_readLocked;
    WriteLocked m_writeLocked;
};
