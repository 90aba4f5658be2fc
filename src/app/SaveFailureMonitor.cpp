/*
 * Tracks whether saving works, as told by the context's saveFailed and didSave signals. The first
 * failure sets m_failing and starts the timer; a retry only calls save(), whose outcome comes back
 * through the same signals. A success, or nothing left to save, stops the timer and emits
 * recovered(). The quit methods ask the context directly and do not depend on that state.
 */
#include "SaveFailureMonitor.h"

#include "model/Note.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSaveFailure, "quillet.savefailure")

SaveFailureMonitor::SaveFailureMonitor(ModelContext *context, QObject *parent) : QObject(parent), m_context(context)
{
    m_retryTimer.setInterval(RetryInterval);
    connect(&m_retryTimer, &QTimer::timeout, this, &SaveFailureMonitor::retry);
    connect(context, &ModelContext::saveFailed, this, &SaveFailureMonitor::saveFailed);
    connect(context, &ModelContext::didSave, this, &SaveFailureMonitor::saved);
}

QString SaveFailureMonitor::messageText(const StoreError &error)
{
    return qtTrId("store.saveFailed.message").arg(error.description());
}

void SaveFailureMonitor::saveFailed(const StoreError &error)
{
    // Kept for later failures too, so that the quit report gives the latest reason.
    m_lastError = error;
    if (!m_failing) {
        m_failing = true;
        m_retryTimer.start();
        qCWarning(lcSaveFailure).noquote()
            << "💾 [Store] Saving failed, retrying every" << RetryInterval / 1000 << "s:" << error.description();
    }
    // saved() does not reset m_shown, so a second spell of failures is logged and retried but
    // neither shown nor tracked again.
    if (m_shown)
        return;
    m_shown = true;
    AnalyticsService::shared().trackError(QStringLiteral("store_save"), error.description(),
                                          QStringLiteral("ModelContext.save"));
    Q_EMIT messageRequested(qtTrId("store.saveFailed.title"), messageText(error));
}

void SaveFailureMonitor::saved()
{
    // Ordinary saves arrive here as well; only one that ends a failure counts as a recovery.
    if (!m_failing)
        return;
    m_failing = false;
    m_retryTimer.stop();
    qCInfo(lcSaveFailure) << "💾 [Store] Saving works again";
    Q_EMIT recovered();
}

void SaveFailureMonitor::retry()
{
    // Without pending changes there is nothing to retry, so the failure state is ended here
    // instead of waiting for a save.
    if (!m_context || !m_context->hasChanges()) {
        saved();
        return;
    }
    m_context->save();
}

bool SaveFailureMonitor::saveBeforeQuit()
{
    // save() runs only when a context exists and has changes; its result is then the answer.
    return !m_context || !m_context->hasChanges() || m_context->save();
}

void SaveFailureMonitor::reportLossAtQuit() const
{
    qCWarning(lcSaveFailure).noquote() << "💾 [Store] Quitting without the user: the changes of"
                                       << notesWithUnsavedChanges().join(QStringLiteral(", "))
                                       << "could not be saved:" << m_lastError.description();
}

QStringList SaveFailureMonitor::notesWithUnsavedChanges() const
{
    QStringList titles;
    if (!m_context)
        return titles;
    QList<const Note *> seen;
    for (const Record *record : m_context->pendingRecords()) {
        // A change to a note's task, image or other list entry is a change to the note.
        while (record && &record->entity() != &Note::entityDescription())
            record = record->owner();
        // The walk ends at a Note or at null, which makes the cast valid. Null means that the
        // record belongs to no note.
        const auto *note = static_cast<const Note *>(record);
        // Compares the notes themselves, not their titles: two notes of the same title are both
        // listed.
        if (!note || seen.contains(note))
            continue;
        seen.append(note);
        titles.append(note->title().trimmed().isEmpty() ? qtTrId("store.quitUnsaved.untitled") : note->title());
    }
    return titles;
}
