#pragma once

#include <QPointer>
#include <QWidget>

class NoteLockService;
class Note;
class PINField;
class QLabel;
class QPushButton;

// What the note screen shows in place of a locked note's body while the note
// is closed: a PIN entry for a PIN lock, one unlock button that asks for the
// device owner for any other lock. Emits unlocked() once the note is open.
class NoteLockedView : public QWidget
{
    Q_OBJECT

public:
    NoteLockedView(Note *note, NoteLockService &lock, QWidget *parent = nullptr);

    void unlockWithPIN();
    void unlockWithBiometrics();

    PINField *pinField() const { return m_pin; }
    QPushButton *unlockButton() const { return m_unlock; }
    QLabel *errorLabel() const { return m_error; }
    bool isAuthenticating() const { return m_isAuthenticating; }

Q_SIGNALS:
    void unlocked();

private:
    bool usesPIN() const;
    void showError(const QString &message);
    void updateButton();

    QPointer<Note> m_note;
    NoteLockService &m_lock;
    PINField *m_pin = nullptr;
    QPushButton *m_unlock;
    QLabel *m_error;
    bool m_isAuthenticating = false;
};
