#pragma once

#include "Date.h"
#include "EntityDescription.h"

#include <QHash>
#include <QObject>
#include <QUuid>
#include <QVariant>
#include <memory>
#include <optional>

class ModelContext;

// Base of every persistent model class. A record keeps its values in backing
// storage indexed by property; every write goes through setValue(), which
// marks the value for the next save, tells the context (live queries follow)
// and emits the property's own change signal, also when the value is unchanged.
// Equality is object identity: the store keeps one object per stored row.
class Record : public QObject
{
    Q_OBJECT

public:
    ~Record() override;

    const EntityDescription &entity() const { return *m_entity; }
    ModelContext *modelContext() const { return m_context; }
    bool isDeleted() const { return m_deleted; }
    // The store's identifier of the row; 0 until the record is first saved.
    qint64 persistentId() const { return m_pk; }

    // Whether a lazy value still waits in the store, unread.
    bool isFaulted(int index) const { return m_faultMask & (quint64(1) << index); }
    // Lets a lazy value go again when it holds no unsaved change: the next
    // read fetches it from the store. Returns whether it was let go.
    bool releaseLazyValue(int index);

    // Backing-storage access by property index; attributes only.
    QVariant value(int index) const;
    void setValue(int index, const QVariant &value);

    // Relationships by property index.
    QList<Record *> toMany(int index) const;
    void setToMany(int index, const QList<Record *> &records);
    void appendToMany(int index, Record *record);
    void removeFromMany(int index, Record *record);
    Record *toOne(int index) const;
    void setToOne(int index, Record *record);

    // The record whose to-many list holds this one, if any.
    Record *owner() const;

protected:
    enum LoadingTag { Loading };
    // A new record: declared defaults applied, absent optionals, in no context.
    explicit Record(const EntityDescription &entity);
    // A record about to receive a stored row's values.
    Record(const EntityDescription &entity, LoadingTag);

    // For a property whose value lives outside the store: observers are told
    // of the write, the stored column keeps its (empty) value.
    void notifyWritten(int index) { didWrite(index); }

    template<class T> T get(int index) const { return valueRef(index).template value<T>(); }
    template<class T> std::optional<T> getOptional(int index) const
    {
        const QVariant &v = valueRef(index);
        if (v.isNull())
            return std::nullopt;
        return v.template value<T>();
    }
    template<class T> void set(int index, const T &v) { setValue(index, QVariant::fromValue(v)); }
    template<class T> void setOptional(int index, const std::optional<T> &v)
    {
        setValue(index, v ? QVariant::fromValue(*v) : QVariant());
    }
    template<class T> QList<T *> toManyAs(int index) const
    {
        QList<T *> out;
        const QList<Record *> all = toMany(index);
        out.reserve(all.size());
        for (Record *r : all)
            out.append(static_cast<T *>(r));
        return out;
    }
    template<class T> void setToManyFrom(int index, const QList<T *> &records)
    {
        setToMany(index, QList<Record *>(records.cbegin(), records.cend()));
    }

private:
    friend class ModelContext;
    friend class StoreDatabase;

    struct Relations
    {
        QHash<int, QList<Record *>> toMany;
        quint64 loadedToMany = 0;
        QHash<int, Record *> toOne;
        QHash<int, qint64> unresolvedToOne;
    };

    const QVariant &valueRef(int index) const
    {
        if (m_faultMask & (quint64(1) << index))
            faultIn(index);
        else if (m_lazyMask & (quint64(1) << index))
            touchLazy(index);
        return m_values.at(index);
    }
    void faultIn(int index) const;
    // A lazy value in memory was used: it is kept the longer.
    void touchLazy(int index) const;
    void applyDeclaredDefaults();
    void didWrite(int index);
    Relations &relations() const;
    void ensureToManyLoaded(int index) const;
    void detachFromOwner();
    // Makes this record the owner of record, which leaves any other owner.
    void joinOwner(Record *record);
    // record no longer has this record as its owner.
    void leaveOwner(Record *record);

    const EntityDescription *m_entity;
    ModelContext *m_context = nullptr;
    mutable QList<QVariant> m_values;
    mutable quint64 m_faultMask = 0;
    quint64 m_lazyMask = 0;
    quint64 m_dirtyMask = 0;
    qint64 m_pk = 0;
    mutable Record *m_owner = nullptr;
    mutable qint64 m_ownerPk = 0;
    bool m_ownerDirty = false;
    bool m_deleted = false;
    mutable std::unique_ptr<Relations> m_relations;
};
