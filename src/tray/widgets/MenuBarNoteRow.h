#pragma once

#include "HoverRow.h"
#include "model/Note.h"

#include <QPointer>

// A recent note in the panel: its title, how long ago it changed, and a
// waveform when it holds transcripts. A click opens it.
class MenuBarNoteRow : public HoverRow
{
    Q_OBJECT

public:
    explicit MenuBarNoteRow(Note *note, QWidget *parent = nullptr);

    Note *note() const { return m_note; }

private:
    QPointer<Note> m_note;
};
