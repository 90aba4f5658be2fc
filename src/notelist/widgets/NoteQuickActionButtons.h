#pragma once

#include <QWidget>

class QToolButton;

// The two round buttons beside a note list or a note: a red dot that creates
// a note and starts recording into it, and a blue plus that creates a note.
class NoteQuickActionButtons : public QWidget
{
    Q_OBJECT

public:
    explicit NoteQuickActionButtons(QWidget *parent = nullptr);

    QToolButton *recordButton() const { return m_record; }
    QToolButton *newNoteButton() const { return m_newNote; }

Q_SIGNALS:
    void transcribeRequested();
    void newNoteRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    QToolButton *m_record;
    QToolButton *m_newNote;
};
