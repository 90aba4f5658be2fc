#pragma once

#include "platform/store/StoreError.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class ModelContext;

// What the application does when the store refuses a save. The changes stay
// pending in the context; the first failure of a run is shown to the user
// (messageRequested) and reported as an analytics error, and a save is tried
// again on the next change (the context's autosave) and every RetryInterval
// while the failure lasts. At quit, saveBeforeQuit() tells whether anything
// would be lost, and which notes.
class SaveFailureMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr int RetryInterval = 30000; // ms

    explicit SaveFailureMonitor(ModelContext *context, QObject *parent = nullptr);

    bool isFailing() const { return m_failing; }
    void setRetryInterval(int milliseconds) { m_retryTimer.setInterval(milliseconds); }
    const StoreError &lastError() const { return m_lastError; }

    // Saves what is pending; true when nothing is left unsaved.
    bool saveBeforeQuit();
    // The titles of the notes whose changes are pending (an untitled note by
    // the untitled text), each once, in the order the changes were made.
    QStringList notesWithUnsavedChanges() const;
    // Logs what the application loses when it ends without the user while
    // saves fail.
    void reportLossAtQuit() const;

    // The text the window shows about a failed save, with its reason.
    static QString messageText(const StoreError &error);

Q_SIGNALS:
    // Once per run, at the first failure.
    void messageRequested(const QString &title, const QString &text);
    // A save succeeded after failures.
    void recovered();

private:
    void saveFailed(const StoreError &error);
    void saved();
    void retry();

    QPointer<ModelContext> m_context;
    QTimer m_retryTimer;
    StoreError m_lastError;
    bool m_failing = false;
    bool m_shown = false;
};
