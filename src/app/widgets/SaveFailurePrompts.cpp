/*
 * Shows failed saves in two ways: as one notice at a time while the application runs, and as a
 * modal question at quit. The monitor's signals drive the notice, one creating it and the other
 * dismissing it. The quit loop alternates between saving and asking until a save succeeds, the
 * loss is accepted, or stopAsking() has ruled out further questions.
 */
#include "SaveFailurePrompts.h"

#include "SaveFailureNotice.h"
#include "app/SaveFailureMonitor.h"

#include <QMessageBox>
#include <QPushButton>

SaveFailurePrompts::SaveFailurePrompts(SaveFailureMonitor *monitor, QWidget *window, NoticePlace placeNotice,
                                       QObject *parent)
    : QObject(parent), m_monitor(monitor), m_window(window), m_placeNotice(std::move(placeNotice)),
      m_askAtQuit([this](const QStringList &notes, const StoreError &error) { return ask(notes, error); })
{
    connect(monitor, &SaveFailureMonitor::messageRequested, this, &SaveFailurePrompts::showMessage);
    connect(monitor, &SaveFailureMonitor::recovered, this, [this] {
        if (m_message)
            m_message->dismiss();
    });
}

// The failure comes while the user may be typing: the notice sits in the
// window and takes no key.
void SaveFailurePrompts::showMessage(const QString &title, const QString &text)
{
    // While a notice is up, a further request is dropped and the first text stays.
    if (m_message || !m_window || !m_placeNotice)
        return;
    m_message = new SaveFailureNotice(title, text);
    m_placeNotice(m_message);
}

void SaveFailurePrompts::saveOrConfirmLossBeforeQuit()
{
    while (!m_monitor->saveBeforeQuit()) {
        // Tested only after a failed save, so an unattended quit still gets its attempt. A dialog
        // closed by stopAsking() counts as Retry, which leads to one last save before the loss is
        // reported.
        if (m_askingStopped) {
            m_monitor->reportLossAtQuit();
            return;
        }
        if (m_askAtQuit(m_monitor->notesWithUnsavedChanges(), m_monitor->lastError()) == QuitChoice::QuitAndLose)
            return;
    }
}

void SaveFailurePrompts::stopAsking()
{
    m_askingStopped = true;
    if (m_question)
        m_question->reject();
}

SaveFailurePrompts::QuitChoice SaveFailurePrompts::ask(const QStringList &notes, const StoreError &error)
{
    QStringList lines;
    for (const QString &title : notes)
        lines.append(QStringLiteral("• ") + title);
    if (lines.isEmpty())
        lines.append(qtTrId("store.quitUnsaved.otherChanges"));
    // Both values go in through one arg() call, so a "%2" inside a note title is not taken for a
    // placeholder.
    QMessageBox box(QMessageBox::Warning, qtTrId("store.quitUnsaved.title"),
                    qtTrId("store.quitUnsaved.message").arg(lines.join(u'\n'), error.description()),
                    QMessageBox::NoButton, m_window);
    box.setObjectName(QStringLiteral("quitWithUnsavedChanges"));
    box.setTextFormat(Qt::PlainText); // note titles as written
    QPushButton *retry = box.addButton(qtTrId("store.quitUnsaved.retry"), QMessageBox::AcceptRole);
    QPushButton *quit = box.addButton(qtTrId("store.quitUnsaved.quit"), QMessageBox::DestructiveRole);
    box.setDefaultButton(retry);
    box.setEscapeButton(retry);
    // The box lives on the stack; the guarded pointer clears itself when it is destroyed.
    m_question = &box;
    box.exec();
    return box.clickedButton() == quit ? QuitChoice::QuitAndLose : QuitChoice::Retry;
}

SaveFailureNotice *SaveFailurePrompts::message() const
{
    return m_message;
}
