#pragma once

#include "HoverRow.h"
#include "model/Note.h"

#include <QPointer>
#include <QTimer>

class QLabel;

// A recent note in the panel: its title, how long ago it changed, and a
// waveform when it holds transcripts. A click opens it. The time is written
// again whenever the row comes on screen (the panel opens) and, while it is
// on screen, each time its text would change.
class MenuBarNoteRow : public HoverRow
{
    Q_OBJECT

public:
    explicit MenuBarNoteRow(Note *note, QWidget *parent = nullptr);

    Note *note() const { return m_note; }
    QLabel *dateLabel() const { return m_date; }
    // The date is waiting to be written again when its "… ago" changes.
    bool isClockRunning() const { return m_clock.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshDate();

    QPointer<Note> m_note;
    QLabel *m_date;
    QTimer m_clock;
};
