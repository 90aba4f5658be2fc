#pragma once

#include "platform/store/StoreError.h"
#include "shell/widgets/NoticeStrip.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QMessageBox;
class QWidget;
class SaveFailureMonitor;
class SaveFailureNotice;

// The window's side of failed saves: the notice in the main window that the
// changes are kept and will be retried, which neither blocks the window nor
// takes a key from the user; and at quit, while changes cannot be saved, the
// question whether to try again or to quit and lose the changes of the listed
// notes.
class SaveFailurePrompts : public QObject
{
    Q_OBJECT

public:
    enum class QuitChoice { Retry, QuitAndLose };
    using QuitQuestion = std::function<QuitChoice(const QStringList &notes, const StoreError &error)>;

    // Puts the notice in the window (the main view's place for notices),
    // which owns it from then on.
    using NoticePlace = NoticeStrip::Place;

    SaveFailurePrompts(SaveFailureMonitor *monitor, QWidget *window, NoticePlace placeNotice,
                       QObject *parent = nullptr);

    // Tests answer the question themselves; the default asks in a dialog.
    void setQuitQuestion(QuitQuestion question) { m_askAtQuit = std::move(question); }

    // Saves what is pending, asking while that fails; returns once everything
    // is saved or the user chose to lose the changes.
    void saveOrConfirmLossBeforeQuit();
    // The application ends without the user (the session ends, a signal):
    // from now on a quit saves once more and asks nothing, and a question
    // already shown is closed.
    void stopAsking();

    SaveFailureMonitor *monitor() const { return m_monitor; }
    // The notice while it is shown.
    SaveFailureNotice *message() const;

private:
    void showMessage(const QString &title, const QString &text);
    QuitChoice ask(const QStringList &notes, const StoreError &error);

    SaveFailureMonitor *m_monitor;
    QPointer<QWidget> m_window;
    NoticePlace m_placeNotice;
    QPointer<SaveFailureNotice> m_message;
    QuitQuestion m_askAtQuit;
    QPointer<QMessageBox> m_question;
    bool m_askingStopped = false;
};
