#pragma once

#include "platform/store/StoreError.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QMessageBox;
class QWidget;
class SaveFailureMonitor;

// The window's side of failed saves: the message, shown without blocking the
// window, that the changes are kept and will be retried; and at quit, while
// changes cannot be saved, the question whether to try again or to quit and
// lose the changes of the listed notes.
class SaveFailurePrompts : public QObject
{
    Q_OBJECT

public:
    enum class QuitChoice { Retry, QuitAndLose };
    using QuitQuestion = std::function<QuitChoice(const QStringList &notes, const StoreError &error)>;

    SaveFailurePrompts(SaveFailureMonitor *monitor, QWidget *window, QObject *parent = nullptr);

    // Tests answer the question themselves; the default asks in a dialog.
    void setQuitQuestion(QuitQuestion question) { m_askAtQuit = std::move(question); }

    // Saves what is pending, asking while that fails; returns once everything
    // is saved or the user chose to lose the changes.
    void saveOrConfirmLossBeforeQuit();

    SaveFailureMonitor *monitor() const { return m_monitor; }
    // The message while it is shown.
    QMessageBox *message() const;

private:
    void showMessage(const QString &title, const QString &text);
    QuitChoice ask(const QStringList &notes, const StoreError &error);

    SaveFailureMonitor *m_monitor;
    QPointer<QWidget> m_window;
    QPointer<QMessageBox> m_message;
    QuitQuestion m_askAtQuit;
};
