#pragma once

#include "FetchDescriptor.h"
#include "Record.h"

#include <QAbstractListModel>
#include <QPointer>
#include <functional>

class ModelContext;

// A fetch that stays current: rows follow inserts (saved or not), deletes and
// writes to any property of the class, re-checking the filter and the sort
// position of the changed record only.
class LiveQueryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles { RecordRole = Qt::UserRole + 1 };

    using Filter = std::function<bool(const Record *)>;
    using LessThan = std::function<bool(const Record *, const Record *)>;
    using DataFunction = std::function<QVariant(const Record *, int role)>;
    // Sorts a whole fetch at once (faster than lessThan alone for large lists).
    using Sorter = std::function<void(QList<Record *> &)>;

    // An order with a name (sortIdentity) shares the context's sorted list
    // of the class with every other query in the same order.
    LiveQueryModel(ModelContext *context, const EntityDescription &entity, Filter filter, LessThan lessThan,
                   QObject *parent = nullptr, Sorter sorter = {}, QByteArray sortIdentity = {});

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Record *recordAt(int row) const { return m_records.value(row); }
    // The record's row, -1 when it has none; as quick in any number of rows
    // while no rows above it came or went.
    int rowOf(const Record *record) const;
    // The rows gone through, one by one, since the query was made: what a
    // change costs beyond its own row (for tests of that cost).
    qsizetype rowsGoneThrough() const { return m_rowsGoneThrough; }
    const QList<Record *> &records() const { return m_records; }

    // Answers the roles other than RecordRole (display text, icons, ...).
    void setDataFunction(DataFunction function) { m_dataFunction = std::move(function); }

    // Replaces the filter or the order and refetches.
    void setFilter(Filter filter);
    void setLessThan(LessThan lessThan, Sorter sorter = {}, QByteArray sortIdentity = {});

private:
    void refetch();
    void onInserted(Record *record);
    void onRemoved(Record *record);
    void onRemovedMany(const QList<Record *> &records);
    void onChanged(Record *record);
    int insertionRow(const Record *record) const;
    // Notes the row of every record anew.
    void renumber() const;

    // Looks for records whose noted row went stale before they are all numbered anew.
    static constexpr int kStaleLooksBeforeRenumbering = 32;
    // More runs of neighbouring rows than this leave in one reset.
    static constexpr qsizetype kMostRunsRemovedApart = 16;

    QPointer<ModelContext> m_context;
    const EntityDescription &m_entity;
    Filter m_filter;
    LessThan m_lessThan;
    Sorter m_sorter;
    QByteArray m_sortIdentity;
    DataFunction m_dataFunction;
    QList<Record *> m_records;
    // Every record of the rows, with the row where it was last seen: rows
    // that came or went above it make that stale, and rowOf() then looks
    // again. So a write to a record costs the same in any number of rows.
    mutable QHash<const Record *, qsizetype> m_rows;
    mutable int m_staleLooks = 0;
    mutable qsizetype m_rowsGoneThrough = 0;
};

// Typed front of LiveQueryModel for one model class.
template<class T> class LiveQuery : public LiveQueryModel
{
public:
    LiveQuery(ModelContext *context, FetchDescriptor<T> descriptor, QObject *parent = nullptr)
        : LiveQueryModel(context, T::entityDescription(), filterOf(descriptor), lessThanOf(descriptor), parent,
                         sorterOf(descriptor), descriptor.sortIdentity())
    {
    }

    T *at(int row) const { return static_cast<T *>(recordAt(row)); }
    void setDescriptor(FetchDescriptor<T> descriptor)
    {
        setFilter(filterOf(descriptor));
        setLessThan(lessThanOf(descriptor), sorterOf(descriptor), descriptor.sortIdentity());
    }

private:
    static Filter filterOf(const FetchDescriptor<T> &d)
    {
        if (!d.predicate)
            return {};
        return [p = d.predicate](const Record *r) { return p(static_cast<const T *>(r)); };
    }
    static Sorter sorterOf(const FetchDescriptor<T> &d)
    {
        if (d.sortBy.isEmpty())
            return {};
        return [sortBy = d.sortBy](QList<Record *> &records) {
            QList<T *> typed;
            typed.reserve(records.size());
            for (Record *r : records)
                typed.append(static_cast<T *>(r));
            sortRecords(typed, sortBy);
            records = QList<Record *>(typed.cbegin(), typed.cend());
        };
    }
    static LessThan lessThanOf(const FetchDescriptor<T> &d)
    {
        if (d.sortBy.isEmpty())
            return {};
        return [d](const Record *a, const Record *b) {
            return d.lessThan(static_cast<const T *>(a), static_cast<const T *>(b));
        };
    }
};
