/*
 * Keeps the records of one store in memory, follows their changes and writes these back. Reading
 * turns rows into record objects, found again through a per-class state that holds them by row id
 * and in a live list. Changes gather in m_inserted, m_dirty and m_deleted until write() puts them
 * into the database in one transaction, or rollback() drops them and reads the stored rows again.
 * A record with m_pk 0 has no row yet, and much of the code branches on that. Changes also queue
 * an autosave for the event loop, and lazy values stay unread until faultIn() fetches them or
 * takes them from a prefetch.
 */
#include "ModelContext.h"

#include "StoreDatabase.h"
#include "StoreErrorText.h"
#include "StoreLogEraser.h"
#include "StoreVacuum.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QThread>
#include <QtConcurrentRun>
#include <SQLiteCpp/Exception.h>
#include <utility>

Q_LOGGING_CATEGORY(lcStore, "quillet.store")

namespace {

// Bodies kept in memory once read: a few hundred notes' worth, not the store.
constexpr qint64 kLazyValueBudget = qint64(128) << 20;

// Size of a value as counted against the lazy value budget. A QChar takes two bytes, so a text of
// 1,000 characters counts as 2,000, while a byte array counts its own length. Other types, and
// null, count as 0.
qint64 bytesOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return qint64(value.toString().size()) * qint64(sizeof(QChar));
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    return 0;
}

} // namespace

ModelContext::ModelContext(StoreDatabase *database, bool allowsSave, QObject *parent)
    : QObject(parent), m_database(database), m_records(new QObject(this)), m_allowsSave(allowsSave),
      m_lazyValues(kLazyValueBudget)
{
    Q_ASSERT(database);
    if (allowsSave) {
        new StoreLogEraser(this, database);
        new StoreVacuum(this, database);
    }
    // A queued autosave may not get its turn once the event loop ends, so what is still pending is
    // written directly as the application quits. Without an application object there is no such
    // signal to connect to.
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            if (m_autosaveEnabled && hasChanges())
                autosave();
        });
    }
}

// Members are destroyed before ~QObject deletes the child records, so a record that calls back
// while it goes must no longer reach m_lazyValues. The flag makes those calls skip it.
ModelContext::~ModelContext()
{
    // The records, children of this context, go after its members.
    m_closing = true;
}

const EntityDescription *ModelContext::entityNamed(QByteArrayView name) const
{
    return m_database->schema().entity(name);
}

void ModelContext::setAutosaveEnabled(bool enabled)
{
    m_autosaveEnabled = enabled;
    // Changes made while autosave was off have queued nothing, so turning it on has to schedule a
    // save for them.
    if (enabled && hasChanges())
        scheduleAutosave();
}

bool ModelContext::hasChanges() const
{
    return !m_inserted.isEmpty() || !m_dirty.isEmpty() || !m_deleted.isEmpty();
}

QList<Record *> ModelContext::pendingRecords() const
{
    // A record is in one of the three at most: markDirty() adds only records that have a row, and
    // forget() takes a record out of m_dirty before it may enter m_deleted.
    QList<Record *> records = m_inserted;
    records.append(QList<Record *>(m_dirty.cbegin(), m_dirty.cend()));
    records.append(m_deleted);
    return records;
}

// The parent makes the context the owner of the record: it is deleted along with m_records.
void ModelContext::adopt(Record *record)
{
    record->m_context = this;
    record->setParent(m_records);
}

void ModelContext::insert(Record *record)
{
    Q_ASSERT(record && QThread::currentThread() == thread());
    if (record->m_context == this || record->m_deleted)
        return;
    Q_ASSERT_X(!record->m_context, "ModelContext::insert", "a record belongs to one context");
    // The context must be set before the relationships are followed below. With A linking to B and
    // B back to A, insert(A) reaches B, which finds A's context already set and stops there.
    adopt(record);
    state(record->entity()).live.append(record);
    m_sortedOrders.clear();
    m_inserted.append(record);
    Q_EMIT recordInserted(record);
    scheduleAutosave();

    // Records reachable through the new record's relationships come along.
    if (record->m_relations) {
        for (const QList<Record *> &list : std::as_const(record->m_relations->toMany)) {
            for (Record *child : list) {
                if (!child->m_context)
                    insert(child);
            }
        }
        for (Record *target : std::as_const(record->m_relations->toOne)) {
            if (target && !target->m_context)
                insert(target);
        }
    }
}

void ModelContext::remove(Record *record)
{
    Q_ASSERT(record && QThread::currentThread() == thread());
    if (record->m_context != this || record->m_deleted)
        return;
    removeChildren(record);
    record->detachFromOwner();
    nullifyLinksTo({record});
    forget(record);
    if (record->m_pk == 0)
        m_inserted.removeOne(record);
    // The record leaves the live list before the signal, so a listener that fetches the class no
    // longer finds it.
    state(record->entity()).live.removeOne(record);
    Q_EMIT recordRemoved(record);
    scheduleAutosave();
}

void ModelContext::remove(const QList<Record *> &records)
{
    Q_ASSERT(QThread::currentThread() == thread());
    for (Record *record : records) {
        if (record && record->m_context == this && !record->m_deleted)
            removeChildren(record);
    }
    // A record may have gone as another's child meanwhile.
    QList<Record *> gone;
    // Guards against a record listed twice: [A, A] yields one A. If the list holds a parent and a
    // child that cascades from it, the first pass has already deleted the child, and only the
    // parent is left here.
    QSet<Record *> goneSet;
    for (Record *record : records) {
        if (record && record->m_context == this && !record->m_deleted && !goneSet.contains(record)) {
            gone.append(record);
            goneSet.insert(record);
        }
    }
    if (gone.isEmpty())
        return;

    // Each owner's list loses them in one write.
    QSet<std::pair<Record *, int>> owners;
    for (Record *record : std::as_const(gone)) {
        if (Record *owner = record->owner())
            owners.insert({owner, record->entity().ownerProperty()});
    }
    for (const auto &[owner, index] : std::as_const(owners)) {
        QList<Record *> list = owner->toMany(index);
        list.removeIf([&](Record *member) { return goneSet.contains(member); });
        owner->setToMany(index, list);
    }
    nullifyLinksTo(goneSet);

    QSet<const EntityDescription *> entities;
    for (Record *record : std::as_const(gone)) {
        forget(record);
        entities.insert(&record->entity());
    }
    // One pass with set lookups filters each list; calling removeOne() for thousands of records
    // would search the list from its start for each of them.
    const auto isGone = [&](Record *record) { return goneSet.contains(record); };
    m_inserted.removeIf(isGone);
    for (const EntityDescription *entity : std::as_const(entities))
        state(*entity).live.removeIf(isGone);
    Q_EMIT recordsRemoved(gone);
    for (Record *record : std::as_const(gone))
        Q_EMIT recordRemoved(record);
    scheduleAutosave();
}

// The delete rules of a record's lists: cascade removes the members (together: a note may hold thousands of
// tasks), any other rule lets them go.
void ModelContext::removeChildren(Record *record)
{
    const EntityDescription &entity = record->entity();
    for (int i = 0; i < entity.propertyCount(); ++i) {
        const PropertyDescription &p = entity.property(i);
        if (p.kind != PropertyKind::ToMany)
            continue;
        // A copy of the list, since removing the members also takes them out of the record's own
        // list while this one is still in use.
        const QList<Record *> children = record->toMany(i);
        if (p.deleteRule == DeleteRule::Cascade) {
            remove(children);
            continue;
        }
        for (Record *child : children) {
            child->m_owner = nullptr;
            child->m_ownerPk = 0;
            // Tells the next save to write the owner as well. Until then the stored row still
            // names the old owner, and loadOwned() uses this flag to leave the child out.
            child->m_ownerDirty = true;
            markDirty(child);
        }
    }
}

// Marks a record deleted: a stored one is deleted by the next save, an unsaved one is simply dropped (its caller
// takes it out of the pending inserts).
void ModelContext::forget(Record *record)
{
    // The object is not deleted, only marked: others may still point at it, and rollback() can
    // bring a stored one back.
    record->m_deleted = true;
    m_sortedOrders.clear();
    // A row that is about to be deleted needs no update first.
    m_dirty.remove(record);
    if (record->m_pk != 0)
        m_deleted.append(record);
}

// No to-one link may keep pointing at a deleted record.
void ModelContext::nullifyLinksTo(const QSet<Record *> &records)
{
    QSet<QByteArray> targets;
    for (const Record *record : records)
        targets.insert(record->entity().name());
    // Only links whose target class lost a record are looked at. Their classes are loaded in full
    // by fetchAll(), because a row not yet read could point at a deleted record too.
    for (const EntityDescription *entity : m_database->schema().entities()) {
        for (int i = 0; i < entity->propertyCount(); ++i) {
            const PropertyDescription &p = entity->property(i);
            if (p.kind != PropertyKind::ToOne || !targets.contains(p.target))
                continue;
            for (Record *candidate : fetchAll(*entity)) {
                if (records.contains(candidate->toOne(i)))
                    candidate->setToOne(i, nullptr);
            }
        }
    }
}

void ModelContext::holdSavesUntil(std::function<StoreError()> answer)
{
    m_pendingAnswer = std::move(answer);
}

void ModelContext::answerHeldSaves(const StoreError &answer)
{
    // The answer can arrive twice, from a save that waited for it and from outside; the second one
    // finds nothing pending and changes nothing.
    if (!m_pendingAnswer)
        return;
    m_pendingAnswer = nullptr;
    if (answer.isError()) {
        // Stays set from here on, so write() turns down later saves with this same error.
        m_refusal = answer;
        m_autosaveEnabled = false;
    } else if (hasChanges()) {
        scheduleAutosave();
    }
}

bool ModelContext::save(StoreError *error)
{
    return write(error, true);
}

bool ModelContext::saveOrRollBack(StoreError *error)
{
    if (write(error, false))
        return true;
    // write() leaves the changes pending when it fails, so they are dropped here. This also
    // happens when the store was refused or takes no saves, not just when the transaction failed.
    rollback();
    return false;
}

bool ModelContext::saveOrReport(StoreError *error)
{
    return write(error, false);
}

bool ModelContext::write(StoreError *error, bool signalFailure)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // With nothing pending the call succeeds at once, even on a store that takes no saves, and
    // without waiting for a held answer.
    if (!hasChanges())
        return true;
    // Blocks until the answer is known, which is why autosave() returns earlier while one is
    // pending. The refusal is tested after this step because the answer may set it.
    if (m_pendingAnswer)
        answerHeldSaves(m_pendingAnswer());
    if (m_refusal.isError()) {
        if (error)
            *error = m_refusal;
        return false;
    }
    if (!m_allowsSave) {
        if (error)
            *error = StoreError{StoreError::Kind::ReadOnly, m_database->path(), StoreErrorText::readOnly(), {}};
        return false;
    }

    QList<Record *> newlyStored;
    try {
        m_database->begin();
        // New records that link to each other cannot all know the other's row id when they are
        // inserted. Those whose insert was incomplete get their links in a second pass, once all
        // the new rows exist.
        QList<Record *> incompleteLinks;
        for (Record *r : std::as_const(m_inserted)) {
            const bool complete = m_database->insert(r);
            newlyStored.append(r);
            if (!complete)
                incompleteLinks.append(r);
        }
        for (Record *r : std::as_const(incompleteLinks))
            m_database->updateLinks(r);
        // Pending inserts are never in m_dirty: their whole row was written above.
        for (Record *r : std::as_const(m_dirty))
            m_database->update(r, r->m_dirtyMask, r->m_ownerDirty);
        // Deletes come last, after the updates have written the links that nullifyLinksTo()
        // cleared.
        for (Record *r : std::as_const(m_deleted))
            m_database->remove(r->entity(), r->m_pk);
        m_database->commit();
    } catch (const std::exception &e) {
        // Row ids handed out in the failed transaction no longer name a row. Setting them back to
        // 0 makes the records unsaved again, and as the pending lists are untouched, the next save
        // inserts them anew.
        m_database->rollback();
        for (Record *r : std::as_const(newlyStored))
            r->m_pk = 0;
        const QString reason = StoreErrorText::reason(e);
        const StoreError failure{StoreError::Kind::SaveFailed, m_database->path(), StoreErrorText::saveFailed(reason),
                                 reason};
        if (error)
            *error = failure;
        if (signalFailure)
            Q_EMIT saveFailed(failure);
        return false;
    }

    // The maps follow only after the commit, so an id from a failed transaction never gets into
    // byRowId.
    for (Record *r : std::as_const(newlyStored)) {
        state(r->entity()).byRowId.insert(r->m_pk, r);
        // Children appended before their owner had a row now know its id.
        if (r->m_relations) {
            for (const QList<Record *> &list : std::as_const(r->m_relations->toMany)) {
                for (Record *child : list)
                    child->m_ownerPk = r->m_pk;
            }
        }
    }
    for (Record *r : std::as_const(m_inserted)) {
        r->m_dirtyMask = 0;
        r->m_ownerDirty = false;
    }
    for (Record *r : std::as_const(m_dirty)) {
        r->m_dirtyMask = 0;
        r->m_ownerDirty = false;
    }
    // Deleted records stay in byRowId until now on purpose: resolve() finds them there and returns
    // null, instead of reading a row that is still stored and making a second object for it.
    for (Record *r : std::as_const(m_deleted))
        state(r->entity()).byRowId.remove(r->m_pk);
    m_inserted.clear();
    m_dirty.clear();
    m_deleted.clear();
    // Sent with the pending lists already empty, so a listener sees no changes left and may make
    // new ones.
    Q_EMIT didSave();
    return true;
}

void ModelContext::rollback()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // The lists are emptied first and the loops below run over what was taken out, so listeners to
    // the signals find nothing pending and cannot alter a list being walked.
    const QList<Record *> inserted = std::exchange(m_inserted, {});
    const QList<Record *> deleted = std::exchange(m_deleted, {});
    const QSet<Record *> dirty = std::exchange(m_dirty, {});
    m_sortedOrders.clear();

    for (Record *r : inserted) {
        // A dropped insert counts as deleted from now on, so insert() and markDirty() ignore it if
        // someone still holds it.
        r->m_deleted = true;
        state(r->entity()).live.removeOne(r);
    }
    for (Record *r : deleted) {
        r->m_deleted = false;
        // The record returns at the end of the live list, not at its former place; that list
        // promises no order. It never left byRowId, since only a save takes it out.
        state(r->entity()).live.append(r);
        reloadStored(r);
    }
    for (Record *r : dirty)
        reloadStored(r);
    // Lists changed in memory read their stored members again on next use.
    for (const EntityState &s : std::as_const(m_states)) {
        for (Record *r : s.live) {
            if (r->m_relations)
                r->m_relations->loadedToMany = 0;
            if (!r->entity().owner())
                continue;
            // The owner may itself be an insert dropped above, which no record should point at any
            // more.
            if (r->m_owner && r->m_owner->m_deleted)
                r->m_owner = nullptr;
        }
    }

    // Signals wait until all records are restored, so no listener reads a half restored context.
    for (Record *r : inserted)
        Q_EMIT recordRemoved(r);
    for (Record *r : deleted)
        Q_EMIT recordInserted(r);
    for (Record *r : dirty) {
        // reloadStored() has cleared the dirty mask, so which properties had changed is no longer
        // known and all of them are announced. Properties without a notify signal get
        // recordChanged alone.
        for (int i = 0; i < r->entity().propertyCount(); ++i) {
            Q_EMIT recordChanged(r, i);
            const QMetaMethod &notify = r->entity().notifySignal(i);
            if (notify.isValid())
                notify.invoke(r, Qt::DirectConnection);
        }
    }
}

// Reads the stored row of record again, dropping its unsaved values.
void ModelContext::reloadStored(Record *record)
{
    if (record->m_relations) {
        record->m_relations->toOne.clear();
        record->m_relations->unresolvedToOne.clear();
    }
    // Defaults go in before the row is read: if the row is missing or cannot be read, the record
    // shows these and not its unsaved values.
    record->applyDeclaredDefaults();
    try {
        m_database->loadOne(record->entity(), record->m_pk,
                            [&](qint64, SQLite::Statement &row) { m_database->readRow(record, row); });
    } catch (const std::exception &e) {
        readFailed(record->entity().name(), e);
    }
    // Marks the lazy values as unread, so their next use takes them from the store.
    record->m_faultMask = record->entity().lazyMask();
    record->m_dirtyMask = 0;
    record->m_owner = nullptr;
    record->m_ownerDirty = false;
}

QString ModelContext::storePath() const
{
    return m_database ? m_database->path() : QString();
}

QList<Record *> ModelContext::fetchAll(const EntityDescription &entity)
{
    EntityState &s = state(entity);
    if (!s.fullyLoaded) {
        // Set before reading, so a failed read is not repeated at the next fetch; readFailed()
        // keeps the reason.
        s.fullyLoaded = true;
        try {
            m_database->loadAll(entity, [&](qint64 pk, SQLite::Statement &row) {
                // A row already in memory keeps its object and unsaved values. One deleted but not
                // yet saved is still known here, so it does not come back into the list.
                if (!s.byRowId.contains(pk))
                    materialize(entity, pk, row);
            });
        } catch (const std::exception &e) {
            readFailed(entity.name(), e);
        }
    }
    return s.live;
}

QList<Record *> ModelContext::sortedAll(const EntityDescription &entity, const QByteArray &identity,
                                        const std::function<void(QList<Record *> &)> &sort)
{
    // Must come before the lookup: a first load adds records, and materialize() then clears the
    // cached orders.
    QList<Record *> sorted = fetchAll(entity);
    // The zero byte keeps class and order apart, so "ab" with "c" and "a" with "bc" make different
    // keys. The sort function is not part of the key, so callers need a different identity for a
    // different order.
    const QByteArray key = entity.name() + '\0' + identity;
    auto known = m_sortedOrders.constFind(key);
    if (known != m_sortedOrders.cend())
        return *known;
    sort(sorted);
    m_sortedOrders.insert(key, sorted);
    return sorted;
}

bool ModelContext::loadInitialRecords(StoreError *error, std::function<void()> whileLoading)
{
    for (const EntityDescription *entity : m_database->schema().entities()) {
        if (!entity->owner() && !loadAllInParts(*entity, whileLoading))
            fetchAll(*entity);
    }
    // Nothing was read in parts: the work runs now.
    if (whileLoading)
        std::exchange(whileLoading, {})();
    // A failed read does not stop the loop above; the first failure that readFailed() kept decides
    // the result.
    if (m_firstReadFailure.isEmpty())
        return true;
    if (error)
        *error = StoreError{StoreError::Kind::Corrupt,
                            m_database->path(),
                            StoreErrorText::damaged(m_database->path(), m_firstReadFailure),
                            {}};
    return false;
}

// A large class is read in parts at once; false when it is read as one.
bool ModelContext::loadAllInParts(const EntityDescription &entity, std::function<void()> &meanwhile)
{
    EntityState &s = state(entity);
    if (s.fullyLoaded)
        return true;
    try {
        // Known rows keep their records: a record read again for one of them is dropped.
        const bool anyKnown = !s.byRowId.isEmpty();
        // Sets only the context. The parent comes through the range's holder in take, with one
        // call for a whole range instead of one for each record.
        auto prepare = [this](Record *record) { record->m_context = this; };
        auto take = [this, &s, anyKnown](StoreDatabase::LoadedRange &range) {
            // The range's holder joins the context's records, and with it every record of the range.
            range.holder->setParent(m_records);
            // Makes room ahead, so the hash is not rebuilt repeatedly while a range goes in. With
            // 200 known rows and a span of 5,000, space for 5,200 is reserved.
            if (s.byRowId.capacity() < range.rowIdSpan) {
                s.byRowId.reserve(s.byRowId.size() + range.rowIdSpan);
                s.live.reserve(s.live.size() + range.rowIdSpan);
            }
            for (qsizetype i = 0; i < range.records.size(); ++i) {
                Record *record = range.records.at(i);
                const qint64 rowId = range.rowIds.at(i);
                if (anyKnown && s.byRowId.contains(rowId)) {
                    delete record;
                    continue;
                }
                s.byRowId.insert(rowId, record);
                s.live.append(record);
            }
        };
        // On false the class is still not marked as loaded, so the caller's fetchAll() reads it.
        if (!m_database->loadAllInParts(entity, prepare, take, meanwhile))
            return false;
        s.fullyLoaded = true;
        m_sortedOrders.clear();
    } catch (const std::exception &e) {
        // As in fetchAll(), a failed read counts as done. Returning true below keeps the caller
        // from reading the class a second time.
        s.fullyLoaded = true;
        m_sortedOrders.clear();
        readFailed(entity.name(), e);
    }
    return true;
}

void ModelContext::readFailed(const QByteArray &what, const std::exception &e)
{
    qCWarning(lcStore).noquote() << "💾 [Store] Reading" << what << "failed:" << e.what();
    // Only the first failure is kept for the error message; later ones appear in the log alone.
    if (m_firstReadFailure.isEmpty())
        m_firstReadFailure = StoreErrorText::readFailed(QString::fromUtf8(what), StoreErrorText::reason(e));
}

Record *ModelContext::materialize(const EntityDescription &entity, qint64 pk, SQLite::Statement &row)
{
    Record *record = entity.makeForLoading();
    record->m_pk = pk;
    m_database->readRow(record, row);
    // The masks are set after the row has been read, so a new object starts with nothing to save
    // and its lazy values unread.
    record->m_faultMask = entity.lazyMask();
    record->m_dirtyMask = 0;
    adopt(record);
    EntityState &s = state(entity);
    s.byRowId.insert(pk, record);
    s.live.append(record);
    m_sortedOrders.clear();
    return record;
}

Record *ModelContext::resolve(const EntityDescription &entity, qint64 pk)
{
    EntityState &s = state(entity);
    if (Record *known = s.byRowId.value(pk))
        return known->m_deleted ? nullptr : known;
    // With the whole class loaded, an unknown id has no record to find, and the database need not
    // be asked.
    if (s.fullyLoaded)
        return nullptr;
    Record *found = nullptr;
    try {
        m_database->loadOne(entity, pk,
                            [&](qint64 id, SQLite::Statement &row) { found = materialize(entity, id, row); });
    } catch (const std::exception &e) {
        readFailed(entity.name() + ' ' + QByteArray::number(pk), e);
    }
    return found;
}

void ModelContext::prefetchLazyValue(Record *record, int index)
{
    const QString path = storePath();
    // The last test keeps a second request from starting another read of a value already on its
    // way.
    if (!record || !record->isFaulted(index) || record->m_pk == 0 || path.isEmpty()
        || m_prefetched.contains({record, index}))
        return;
    const EntityDescription *entity = &record->entity();
    const qint64 pk = record->m_pk;
    // The worker gets the path, the entity and the row id, not the record or m_database, which
    // stay with this thread. The entity description must outlive the read.
    m_prefetched.insert({record, index}, QtConcurrent::run([path, entity, pk, index]() -> std::optional<QVariant> {
                            try {
                                return StoreDatabase::readLazyValue(path, *entity, pk, index);
                            } catch (const std::exception &) {
                                return std::nullopt; // read on this thread instead, where a failure is reported
                            }
                        }));
}

void ModelContext::faultIn(Record *record, int index)
{
    // Each property has one bit, so the index must be below 64; index 3 clears the bit worth 8. It
    // is cleared before reading, so a failed read is not tried again at the next use.
    record->m_faultMask &= ~(quint64(1) << index);
    if (record->m_pk == 0)
        return;
    // Taking the entry uses the prefetch up. Without one the future is invalid; with one, result()
    // waits for the worker. An empty result falls through to the read on this thread.
    if (const QFuture<std::optional<QVariant>> prefetched = m_prefetched.take({record, index}); prefetched.isValid()) {
        if (std::optional<QVariant> value = prefetched.result()) {
            record->m_values[index] = std::move(*value);
            if (!m_closing)
                m_lazyValues.held(record, index, bytesOf(record->m_values[index]));
            return;
        }
    }
    try {
        record->m_values[index] = m_database->loadLazyValue(record->entity(), record->m_pk, index);
        if (!m_closing)
            m_lazyValues.held(record, index, bytesOf(record->m_values[index]));
    } catch (const std::exception &e) {
        readFailed(record->entity().name() + '.' + record->entity().property(index).name, e);
    }
}

QList<Record *> ModelContext::loadOwned(Record *owner, int index)
{
    const EntityDescription *target = entityNamed(owner->entity().property(index).target);
    QList<Record *> children;
    if (!target)
        return children;
    try {
        // Going through resolve() gives the object already in memory for a known row, and null for
        // a member that is deleted but not yet saved.
        for (qint64 pk : m_database->ownedRowIds(*target, owner->m_pk)) {
            Record *child = resolve(*target, pk);
            // A child moved elsewhere in memory but not yet saved is no longer ours.
            if (child && (!child->m_ownerDirty || child->m_owner == owner))
                children.append(child);
        }
    } catch (const std::exception &e) {
        readFailed(target->name(), e);
    }
    return children;
}

void ModelContext::markDirty(Record *record)
{
    if (record->m_context != this || record->m_deleted)
        return;
    // A record without a row is already in m_inserted and will be written whole, so it needs no
    // entry here, though an autosave is still scheduled.
    if (record->m_pk != 0)
        m_dirty.insert(record);
    scheduleAutosave();
}

void ModelContext::recordDidChange(Record *record, int index)
{
    m_sortedOrders.clear();
    // A value written before its first use needs no read.
    if (!m_prefetched.isEmpty())
        m_prefetched.remove({record, index});
    if (record->m_lazyMask & (quint64(1) << index))
        if (!m_closing)
            m_lazyValues.held(record, index, bytesOf(record->m_values[index]));
    markDirty(record);
    Q_EMIT recordChanged(record, index);
}

void ModelContext::scheduleAutosave()
{
    // A hundred changes in one turn queue a single autosave: the first sets the flag and the
    // others return here.
    if (!m_autosaveEnabled || m_autosaveScheduled)
        return;
    m_autosaveScheduled = true;
    QMetaObject::invokeMethod(this, &ModelContext::autosave, Qt::QueuedConnection);
}

void ModelContext::autosave()
{
    // Cleared before saving, so changes made by listeners during the save can schedule the next
    // one.
    m_autosaveScheduled = false;
    // Held back until the store is known sound; the answer saves them.
    if (!m_autosaveEnabled || !hasChanges() || m_pendingAnswer)
        return;
    StoreError error;
    if (save(&error)) {
        m_autosaveFailureReported = false;
        return;
    }
    // Only the first failure in a row is reported here, and a successful autosave arms it again.
    if (!m_autosaveFailureReported) {
        m_autosaveFailureReported = true;
        qCWarning(lcStore).noquote() << "💾 [Store] Autosave failed:" << error.description();
        Q_EMIT autosaveFailed(error);
    }
}
