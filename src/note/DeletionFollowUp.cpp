/*
 * Holds work back until the context reports a save. whenStored() runs the work at once or queues
 * it with its records, and afterSave() empties the queue, running or dropping each piece. The
 * object is a child of the context, which is how of() finds it again and what ends its life.
 */
#include "DeletionFollowUp.h"

#include "platform/store/ModelContext.h"
#include "platform/store/Record.h"

#include <algorithm>

DeletionFollowUp &DeletionFollowUp::of(ModelContext *context)
{
    if (auto *existing = context->findChild<DeletionFollowUp *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new DeletionFollowUp(context);
}

DeletionFollowUp::DeletionFollowUp(ModelContext *context) : QObject(context), m_context(context)
{
    connect(context, &ModelContext::didSave, this, &DeletionFollowUp::afterSave);
}

void DeletionFollowUp::whenStored(const QList<Record *> &records, std::function<void()> work)
{
    // An empty list passes this test and waits for nothing, so its work runs at once.
    if (!std::all_of(records.cbegin(), records.cend(), [](const Record *record) { return record->isDeleted(); }))
        return;
    const QList<Record *> pending = m_context->pendingRecords();
    const bool waits =
        std::any_of(records.cbegin(), records.cend(), [&pending](Record *record) { return pending.contains(record); });
    if (!waits) {
        work();
        return;
    }
    Waiting waiting{{}, std::move(work)};
    for (Record *record : records)
        waiting.records.append(record);
    m_waiting.append(std::move(waiting));
}

// Every pending change is in the store now. Work whose records a rollback
// brought back meanwhile is dropped: their files belong to them again.
void DeletionFollowUp::afterSave()
{
    // Taking the queue out first lets work call whenStored() again without changing the list being
    // walked.
    const QList<Waiting> due = std::exchange(m_waiting, {});
    for (const Waiting &waiting : due) {
        // One restored or destroyed record is enough to drop the work.
        const bool stillDeleted =
            std::all_of(waiting.records.cbegin(), waiting.records.cend(),
                        [](const QPointer<Record> &record) { return record && record->isDeleted(); });
        if (stillDeleted)
            waiting.work();
    }
}
