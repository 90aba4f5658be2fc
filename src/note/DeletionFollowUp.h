#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class ModelContext;
class Record;

// What a deletion leaves to do outside the store (the files of deleted
// attachments, their rows in the attachment index) waits until the store
// holds the deletion. A deletion the store refuses stays pending and is
// retried, so its work waits for the next save that goes through; a record
// that a rollback brings back drops the work meant for it, and a run that
// ends before any such save leaves the files to the records the store still
// holds. One per context (of()); main thread only.
class DeletionFollowUp : public QObject
{
    Q_OBJECT

public:
    // The context's instance, made on first use.
    static DeletionFollowUp &of(ModelContext *context);

    // Runs work once the store no longer holds records, which the context
    // has removed: at once when none of them waits for a save (never saved,
    // or their deletion saved already), else right after the next save.
    // Nothing runs for a record the context still holds.
    void whenStored(const QList<Record *> &records, std::function<void()> work);
    // How many pieces of work wait for a save.
    qsizetype waitingCount() const { return m_waiting.size(); }

private:
    explicit DeletionFollowUp(ModelContext *context);
    void afterSave();

    struct Waiting
    {
        QList<QPointer<Record>> records;
        std::function<void()> work;
    };
    ModelContext *m_context;
    QList<Waiting> m_waiting;
};
