/*
 * Keeps one record's values and relationships in memory, and sends property writes through
 * didWrite, which sets the dirty bit, tells the context and emits the change signal. Lazy values,
 * to-many lists and to-one targets are fetched through the context on first use. Ownership is held
 * at both ends, in the owner's list and in the child's pointer and row id, so the list methods
 * pair each list change with joinOwner or leaveOwner. The masks have one bit per property, so an
 * index must stay below 64.
 */
#include "Record.h"

#include "ModelContext.h"

#include <QSet>

Record::Record(const EntityDescription &entity) : m_entity(&entity)
{
    applyDeclaredDefaults();
}

Record::Record(const EntityDescription &entity, LoadingTag) : m_entity(&entity)
{
    m_lazyMask = m_entity->lazyMask();
    // A copy of its own at once: every loaded record receives stored values,
    // and records are loaded on several threads at a time, which would all
    // count their shares of one list.
    const QList<QVariant> &defaults = m_entity->declaredDefaults();
    m_values = QList<QVariant>(defaults.cbegin(), defaults.cend());
}

Record::~Record() = default;

void Record::applyDeclaredDefaults()
{
    m_lazyMask = m_entity->lazyMask();
    // Shared with the description until a value is written.
    m_values = m_entity->declaredDefaults();
}

Record::Relations &Record::relations() const
{
    if (!m_relations)
        m_relations = std::make_unique<Relations>();
    return *m_relations;
}

QVariant Record::value(int index) const
{
    return valueRef(index);
}

void Record::faultIn(int index) const
{
    // Without a context there is nothing to fetch from: clearing the bit lets the value already in
    // memory stand.
    if (m_context)
        m_context->faultIn(const_cast<Record *>(this), index);
    else
        m_faultMask &= ~(quint64(1) << index);
}

void Record::touchLazy(int index) const
{
    if (m_context)
        m_context->lazyValueUsed(const_cast<Record *>(this), index);
}

bool Record::releaseLazyValue(int index)
{
    // Property 3 has bit 8. The value goes only if it can be read again: row id 0 means there is
    // no row yet, and a dirty value would lose its unsaved change.
    const quint64 bit = quint64(1) << index;
    if (!(m_entity->lazyMask() & bit) || (m_faultMask & bit) || (m_dirtyMask & bit) || !m_context || m_pk == 0
        || m_deleted)
        return false;
    m_values[index] = m_entity->property(index).declaredDefault;
    m_faultMask |= bit;
    m_context->lazyValueReleased(this, index);
    return true;
}

void Record::setValue(int index, const QVariant &value)
{
    Q_ASSERT(m_entity->property(index).kind == PropertyKind::Attribute);
    m_values[index] = value;
    // A bit left set would send the next read to faultIn although the new value is already here.
    m_faultMask &= ~(quint64(1) << index);
    didWrite(index);
}

void Record::didWrite(int index)
{
    m_dirtyMask |= quint64(1) << index;
    if (m_context && !m_deleted)
        m_context->recordDidChange(this, index);
    const QMetaMethod &notify = m_entity->notifySignal(index);
    if (notify.isValid())
        notify.invoke(this, Qt::DirectConnection);
}

void Record::ensureToManyLoaded(int index) const
{
    Relations &rel = relations();
    const quint64 bit = quint64(1) << index;
    if (rel.loadedToMany & bit)
        return;
    // Marked before the fetch, so a nested call for the same list returns at once instead of
    // loading it again. A record with row id 0 has no stored children and starts with an empty
    // list.
    rel.loadedToMany |= bit;
    if (m_context && m_pk != 0)
        rel.toMany[index] = m_context->loadOwned(const_cast<Record *>(this), index);
}

QList<Record *> Record::toMany(int index) const
{
    Q_ASSERT(m_entity->property(index).kind == PropertyKind::ToMany);
    ensureToManyLoaded(index);
    return relations().toMany.value(index);
}

void Record::appendToMany(int index, Record *record)
{
    Q_ASSERT(record && m_entity->property(index).target == record->entity().name());
    ensureToManyLoaded(index);
    if (relations().toMany[index].contains(record))
        return;
    joinOwner(record);
    // Looked up again: leaving its old owner may have changed this record's lists.
    relations().toMany[index].append(record);
    didWrite(index);
}

void Record::removeFromMany(int index, Record *record)
{
    ensureToManyLoaded(index);
    if (!relations().toMany[index].removeOne(record))
        return;
    leaveOwner(record);
    didWrite(index);
}

void Record::setToMany(int index, const QList<Record *> &records)
{
    ensureToManyLoaded(index);
    const QList<Record *> before = relations().toMany.value(index);
    const QSet<Record *> after(records.cbegin(), records.cend());
    // With A, B before and B, C given, A leaves, C joins and B's ownership is untouched.
    for (Record *old : before) {
        if (!after.contains(old))
            leaveOwner(old);
    }
    const QSet<Record *> kept(before.cbegin(), before.cend());
    for (Record *r : records) {
        if (!kept.contains(r))
            joinOwner(r);
    }
    // Keep the caller's order and notify once, however many records came
    // or went: a list of thousands is one write, not thousands.
    relations().toMany[index] = records;
    didWrite(index);
}

void Record::joinOwner(Record *record)
{
    // Must come first: the old owner is found through the fields overwritten below.
    record->detachFromOwner();
    record->m_owner = this;
    // Still 0 while this record is unsaved; until then the pointer alone carries the link.
    record->m_ownerPk = m_pk;
    record->m_ownerDirty = true;
    if (m_context && !record->m_context)
        m_context->insert(record);
    else if (m_context)
        m_context->markDirty(record);
}

void Record::leaveOwner(Record *record)
{
    record->m_owner = nullptr;
    // Cleared with the pointer, or owner() would resolve the old id again.
    record->m_ownerPk = 0;
    record->m_ownerDirty = true;
    if (m_context)
        m_context->markDirty(record);
}

void Record::detachFromOwner()
{
    // Goes through the old owner's list, so that owner loads it if needed, drops this record and
    // signals its own change.
    Record *current = owner();
    if (current)
        current->removeFromMany(m_entity->ownerProperty(), this);
}

Record *Record::owner() const
{
    // A loaded row brings only its owner's id. The resolved pointer is kept, but a null answer is
    // not, so the next call asks again.
    if (!m_owner && m_ownerPk != 0 && m_context && m_entity->owner())
        m_owner = m_context->resolve(*m_entity->owner(), m_ownerPk);
    return m_owner;
}

Record *Record::toOne(int index) const
{
    Q_ASSERT(m_entity->property(index).kind == PropertyKind::ToOne);
    if (!m_relations)
        return nullptr;
    Relations &rel = relations();
    const auto unresolved = rel.unresolvedToOne.constFind(index);
    if (unresolved != rel.unresolvedToOne.cend()) {
        // Copied before the erase invalidates the iterator. The result is stored even when null,
        // so an id is looked up only once.
        const qint64 pk = *unresolved;
        rel.unresolvedToOne.erase(unresolved);
        const EntityDescription *target =
            m_context ? m_context->entityNamed(m_entity->property(index).target) : nullptr;
        Record *resolved = target ? m_context->resolve(*target, pk) : nullptr;
        rel.toOne.insert(index, resolved);
    }
    return rel.toOne.value(index);
}

void Record::setToOne(int index, Record *record)
{
    Q_ASSERT(!record || m_entity->property(index).target == record->entity().name());
    Relations &rel = relations();
    // A stored id left here would replace the new target at the next toOne().
    rel.unresolvedToOne.remove(index);
    rel.toOne.insert(index, record);
    if (record && m_context && !record->m_context)
        m_context->insert(record);
    didWrite(index);
}
