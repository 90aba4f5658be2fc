#pragma once

#include "FetchDescriptor.h"
#include "LazyValueBudget.h"
#include "Record.h"
#include "StoreError.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

class StoreDatabase;
namespace SQLite {
class Statement;
}

// The one place records are inserted, deleted, fetched and saved. Keeps one
// object per stored row (an identity map), applies the delete rules, and
// saves all pending changes in one transaction: a failed save rolls back and
// keeps the changes pending. With autosave on (the default), pending changes
// are saved together at the end of the event-loop turn in which they were made.
class ModelContext : public QObject
{
    Q_OBJECT

public:
    explicit ModelContext(StoreDatabase *database, bool allowsSave = true, QObject *parent = nullptr);
    ~ModelContext() override;

    void insert(Record *record);
    // Deletes the record and applies the delete rules of its relationships.
    void remove(Record *record);
    // Deletes the records as remove() does each, together: each owner's list is written once, each class's
    // records are gone through once, and live queries take out their rows at once (recordsRemoved, before
    // the recordRemoved of each). For the thousands of task records a note's save may drop.
    void remove(const QList<Record *> &records);
    // Saves every pending change; returns false and fills error when the
    // database refused them, in which case nothing was written.
    bool save(StoreError *error = nullptr);
    // Saves every pending change, or none: when the database refuses them
    // they are all dropped (rollback()) instead of staying pending. Nothing
    // being left to retry, such a refusal is the caller's to tell and is not
    // signalled as saveFailed. For a change that must go in whole or not at
    // all (a restored library); save what else is pending first.
    bool saveOrRollBack(StoreError *error = nullptr);
    // Saves like save(), but a refusal is the caller's to tell and is not
    // signalled as saveFailed; the changes stay pending. For work that reports
    // its own failure and takes its own changes back (a folder import).
    bool saveOrReport(StoreError *error);
    bool hasChanges() const;
    // Drops every pending change: pending inserts leave the context, deleted
    // records come back and changed ones read their stored values again, so
    // the context shows what the store holds. Live queries follow.
    void rollback();
    // The records a save would write: inserted, changed and deleted ones.
    QList<Record *> pendingRecords() const;

    // The file behind the context; empty for a store in memory. Readers on
    // other threads open it read-only for themselves.
    QString storePath() const;

    // Lazy values (note bodies and the like) kept in memory once read take
    // at most about this many bytes; beyond it the least recently used are
    // let go and read again when next used.
    qint64 lazyValueBudget() const { return m_lazyValues.budget(); }
    void setLazyValueBudget(qint64 bytes) { m_lazyValues.setBudget(bytes); }
    qint64 lazyValueBytes() const { return m_lazyValues.heldBytes(); }
    // Starts reading a saved record's lazy value (a long note's body) on a
    // worker thread: its first use takes it from there, waiting for it if it
    // is still on its way, instead of reading it on this thread. Nothing for
    // a value in memory or a store in memory.
    void prefetchLazyValue(Record *record, int index);

    // Saves wait for an answer about the store that answer() gives (blocking
    // until it is known): autosaves are held back until answerHeldSaves(),
    // an explicit save waits. A store found damaged takes no save at all.
    void holdSavesUntil(std::function<StoreError()> answer);
    void answerHeldSaves(const StoreError &answer);
    bool isHoldingSaves() const { return bool(m_pendingAnswer); }

    bool autosaveEnabled() const { return m_autosaveEnabled; }
    void setAutosaveEnabled(bool enabled);

    // Every live record of a class: stored ones not deleted, and pending inserts.
    QList<Record *> fetchAll(const EntityDescription &entity);

    // Every live record of a class in an order named by identity, sorted by
    // sort: kept until a record of the class is inserted, deleted or written,
    // so that views in the same order share one sort.
    QList<Record *> sortedAll(const EntityDescription &entity, const QByteArray &identity,
                              const std::function<void(QList<Record *> &)> &sort);

    // Loads every record of the classes that are not held in another
    // record's list, the records an application reads as it starts. False,
    // with error naming the file, when a row could not be read.
    bool loadInitialRecords(StoreError *error, std::function<void()> whileLoading = {});

    template<class T> QList<T *> fetch(const FetchDescriptor<T> &descriptor = {})
    {
        QList<T *> result;
        for (Record *r : fetchAll(T::entityDescription())) {
            T *t = static_cast<T *>(r);
            if (descriptor.matches(t))
                result.append(t);
        }
        sortRecords(result, descriptor.sortBy);
        if (descriptor.fetchLimit >= 0 && result.size() > descriptor.fetchLimit)
            result.resize(descriptor.fetchLimit);
        return result;
    }

    template<class T> qsizetype fetchCount(const FetchDescriptor<T> &descriptor = {})
    {
        const QList<Record *> all = fetchAll(T::entityDescription());
        return std::count_if(all.cbegin(), all.cend(),
                             [&](Record *r) { return descriptor.matches(static_cast<T *>(r)); });
    }

Q_SIGNALS:
    void recordInserted(Record *record);
    void recordRemoved(Record *record);
    // The records that one remove(list) deleted, before their own recordRemoved.
    void recordsRemoved(const QList<Record *> &records);
    void recordChanged(Record *record, int propertyIndex);
    void didSave();
    // Every save the database refused, explicit or automatic; the changes
    // stay pending.
    void saveFailed(const StoreError &error);
    // Once per run of failed autosaves; the changes stay pending and the next
    // change tries again.
    void autosaveFailed(const StoreError &error);

private:
    friend class Record;

    struct EntityState
    {
        QHash<qint64, Record *> byRowId;
        QList<Record *> live;
        bool fullyLoaded = false;
    };

    const EntityDescription *entityNamed(QByteArrayView name) const;
    EntityState &state(const EntityDescription &entity) { return m_states[&entity]; }
    Record *materialize(const EntityDescription &entity, qint64 pk, SQLite::Statement &row);
    Record *resolve(const EntityDescription &entity, qint64 pk);
    bool loadAllInParts(const EntityDescription &entity, std::function<void()> &meanwhile);
    void faultIn(Record *record, int index);
    void lazyValueUsed(Record *record, int index)
    {
        if (!m_closing)
            m_lazyValues.used(record, index);
    }
    void lazyValueReleased(Record *record, int index)
    {
        if (!m_closing)
            m_lazyValues.released(record, index);
    }
    QList<Record *> loadOwned(Record *owner, int index);
    void recordDidChange(Record *record, int index);
    void markDirty(Record *record);
    void removeChildren(Record *record);
    void forget(Record *record);
    void nullifyLinksTo(const QSet<Record *> &records);
    bool write(StoreError *error, bool signalFailure);
    void scheduleAutosave();
    void autosave();
    void adopt(Record *record);
    void readFailed(const QByteArray &what, const std::exception &e);
    void reloadStored(Record *record);

    StoreDatabase *m_database;
    // The records' parent: lookups of the context's own helpers among its
    // children do not walk past every record.
    QObject *m_records;
    bool m_allowsSave;
    bool m_autosaveEnabled = true;
    bool m_autosaveScheduled = false;
    bool m_autosaveFailureReported = false;
    QString m_firstReadFailure;
    QHash<const EntityDescription *, EntityState> m_states;
    QList<Record *> m_inserted;
    QSet<Record *> m_dirty;
    QList<Record *> m_deleted;
    LazyValueBudget m_lazyValues;
    // Sorted lists by class and order, until the next change to any record
    // (a key may read a related record).
    QHash<QByteArray, QList<Record *>> m_sortedOrders;
    // Lazy values being read on worker threads, by record and property; none when the read failed.
    QHash<std::pair<const Record *, int>, QFuture<std::optional<QVariant>>> m_prefetched;
    std::function<StoreError()> m_pendingAnswer;
    StoreError m_refusal;
    bool m_closing = false;
};
