#pragma once

#include <QDialog>
#include <QPointer>

class ModelContext;
class Note;
class NoteLockService;
class PINField;
class QLabel;
class QPushButton;
class QStackedWidget;

// The window-modal sheet that puts a lock on a note: first the choice of
// method (a PIN, and the device owner's authentication where the desktop
// offers it), then the PIN and its confirmation. On success it saves the
// context, emits locked() and closes; errors stay inside the sheet.
class NoteLockSetupView : public QDialog
{
    Q_OBJECT

public:
    enum class Stage { Choose, Pin };

    NoteLockSetupView(Note *note, ModelContext *context, NoteLockService &lock, QWidget *parent = nullptr);

    Stage stage() const;
    void choosePin();
    void cancelPin();
    void protectWithPIN();
    void lockWithBiometrics();

    PINField *pinField() const { return m_pin; }
    PINField *confirmField() const { return m_confirm; }
    QPushButton *protectButton() const { return m_protect; }
    QPushButton *pinRow() const { return m_pinRow; }
    QPushButton *biometricRow() const { return m_biometricRow; }
    QString errorText() const;

Q_SIGNALS:
    // The note is locked and open; emitted before the sheet closes.
    void locked();

private:
    QWidget *makeHeader();
    QWidget *makeChooseStage();
    QWidget *makePinStage();
    QPushButton *methodRow(const QString &symbol, const QColor &color, const QString &title,
                           const QString &description);
    void showError(const QString &message);
    void updateProtect();
    void finishLocked();

    QPointer<Note> m_note;
    QPointer<ModelContext> m_context;
    NoteLockService &m_lock;
    QStackedWidget *m_stages;
    QPushButton *m_pinRow = nullptr;
    QPushButton *m_biometricRow = nullptr;
    PINField *m_pin = nullptr;
    PINField *m_confirm = nullptr;
    QPushButton *m_protect = nullptr;
    QLabel *m_chooseError = nullptr;
    QLabel *m_pinError = nullptr;
};
