#pragma once

#include <QPointer>
#include <QToolButton>
#include <functional>

class ModelContext;
class NoteLockController;
class QMessageBox;

// The lock control of the note header. A note that is not locked offers the
// lock setup sheet; an open locked note offers the lock options (relock now,
// remove the protection, cancel); a closed locked note shows the lock mark
// and does nothing.
class NoteLockControl : public QToolButton
{
    Q_OBJECT

public:
    explicit NoteLockControl(QWidget *parent = nullptr);

    // None hides the control.
    void setController(NoteLockController *controller, ModelContext *context);
    // Runs before the note's lock changes, so the editor's last edits are written back.
    std::function<void()> beforeChange;

    // The options dialog while it is shown.
    QMessageBox *optionsDialog() const;

private:
    void refresh();
    void activate();
    void showSetup();
    void showOptions();

    QPointer<NoteLockController> m_controller;
    QPointer<ModelContext> m_context;
    QPointer<QMessageBox> m_options;
};
