#pragma once

#include "Date.h"
#include "RadixSort.h"

#include <QByteArray>
#include <QCollator>
#include <QList>
#include <QString>
#include <QUuid>
#include <algorithm>
#include <compare>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

enum class SortOrder { Forward, Reverse };

namespace StoreCompare {

// Text sorts the way a user expects in lists: case-insensitive, numbers by value.
int compareText(const QString &a, const QString &b);

inline int compare(const QString &a, const QString &b)
{
    return compareText(a, b);
}
inline int compare(const QUuid &a, const QUuid &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
template<class V> int compare(const V &a, const V &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
// An absent value sorts before any present one.
template<class V> int compare(const std::optional<V> &a, const std::optional<V> &b)
{
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    return compare(*a, *b);
}

} // namespace StoreCompare

// One sort key of a fetch: a getter of the model class and a direction.
template<class T> class SortDescriptor
{
public:
    // Compares by positions in a list whose keys were read once up front.
    using KeyedCompare = std::function<int(qsizetype, qsizetype)>;

    template<class V> SortDescriptor(V (T::*getter)() const, SortOrder order = SortOrder::Forward)
        : m_compare([getter](const T *a, const T *b) { return StoreCompare::compare((a->*getter)(), (b->*getter)()); }),
          m_keyed([getter](const QList<T *> &records) -> KeyedCompare {
              auto keys = std::make_shared<std::vector<std::decay_t<V>>>();
              keys->reserve(records.size());
              for (const T *r : records)
                  keys->push_back((r->*getter)());
              return [keys](qsizetype a, qsizetype b) { return StoreCompare::compare((*keys)[a], (*keys)[b]); };
          }),
          m_sortAlone([getter, order](QList<T *> &records) {
              if constexpr (RadixSort::HasOrderedKey<std::decay_t<V>>)
                  sortByOrderedKey(records, getter, order);
              else
                  sortByComparison(records, getter, order);
          }),
          m_order(order), m_identity(QByteArray(reinterpret_cast<const char *>(&getter), sizeof getter) + char(order))
    {
    }
    SortDescriptor(std::function<int(const T *, const T *)> compare, SortOrder order = SortOrder::Forward)
        : m_compare(compare), m_keyed([compare](const QList<T *> &records) -> KeyedCompare {
              return [compare, records](qsizetype a, qsizetype b) { return compare(records.at(a), records.at(b)); };
          }),
          m_order(order)
    {
    }

    int compare(const T *a, const T *b) const
    {
        const int c = m_compare(a, b);
        return m_order == SortOrder::Forward ? c : -c;
    }

    // Sorts records (stably) by this key alone: false when the key is a
    // comparison function, which sorts through keyed() instead.
    bool sortAlone(QList<T *> &records) const
    {
        if (!m_sortAlone)
            return false;
        m_sortAlone(records);
        return true;
    }

    // The same for every descriptor of the same getter and order; empty for a
    // comparison function, whose identity cannot be told.
    const QByteArray &identity() const { return m_identity; }

    // Reads this key of every record once; the result compares positions in records.
    KeyedCompare keyed(const QList<T *> &records) const
    {
        KeyedCompare c = m_keyed(records);
        if (m_order == SortOrder::Forward)
            return c;
        return [c](qsizetype a, qsizetype b) { return -c(a, b); };
    }

private:
    // Records lie apart in memory: the next ones are asked for while one is read.
    template<class V, class Key, class Make>
    static std::vector<std::pair<Key, T *>> keysOf(const QList<T *> &records, V (T::*getter)() const, Make make)
    {
        constexpr qsizetype kReadAhead = 16;
        std::vector<std::pair<Key, T *>> keyed;
        keyed.reserve(records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (i + kReadAhead < records.size())
                __builtin_prefetch(records.at(i + kReadAhead));
            keyed.emplace_back(make((records.at(i)->*getter)()), records.at(i));
        }
        return keyed;
    }
    template<class V> static void sortByOrderedKey(QList<T *> &records, V (T::*getter)() const, SortOrder order)
    {
        // Reversed keys keep equal ones in their order, as a reversed comparison does.
        const bool reverse = order == SortOrder::Reverse;
        auto keyed = keysOf<V, std::uint64_t>(records, getter, [reverse](const V &value) {
            const std::uint64_t key = RadixSort::orderedKey(value);
            return reverse ? ~key : key;
        });
        RadixSort::sortByKey(keyed);
        for (qsizetype i = 0; i < records.size(); ++i)
            records[i] = keyed[size_t(i)].second;
    }
    // Keys beside their records, compared without a call through a function object.
    template<class V> static void sortByComparison(QList<T *> &records, V (T::*getter)() const, SortOrder order)
    {
        auto keyed = keysOf<V, std::decay_t<V>>(records, getter, [](const V &value) { return value; });
        const int sign = order == SortOrder::Forward ? 1 : -1;
        std::stable_sort(keyed.begin(), keyed.end(), [sign](const auto &a, const auto &b) {
            return sign * StoreCompare::compare(a.first, b.first) < 0;
        });
        for (qsizetype i = 0; i < records.size(); ++i)
            records[i] = keyed[size_t(i)].second;
    }

    std::function<int(const T *, const T *)> m_compare;
    std::function<KeyedCompare(const QList<T *> &)> m_keyed;
    std::function<void(QList<T *> &)> m_sortAlone;
    SortOrder m_order;
    QByteArray m_identity;
};

// Stable sort of many records: each key is read once per record instead of
// once per comparison, and the comparisons run over contiguous keys.
template<class T> void sortRecords(QList<T *> &records, const QList<SortDescriptor<T>> &sortBy)
{
    if (sortBy.isEmpty() || records.size() < 2)
        return;
    if (sortBy.size() == 1 && sortBy.constFirst().sortAlone(records))
        return;
    std::vector<typename SortDescriptor<T>::KeyedCompare> keys;
    keys.reserve(sortBy.size());
    for (const SortDescriptor<T> &s : sortBy)
        keys.push_back(s.keyed(records));
    std::vector<qsizetype> order(records.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        for (const auto &compare : keys) {
            const int c = compare(a, b);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    QList<T *> sorted;
    sorted.reserve(records.size());
    for (qsizetype i : order)
        sorted.append(records.at(i));
    records = std::move(sorted);
}

// What to fetch: a predicate (none: every record), sort keys in order of
// precedence and an optional limit.
template<class T> struct FetchDescriptor
{
    std::function<bool(const T *)> predicate;
    QList<SortDescriptor<T>> sortBy;
    int fetchLimit = -1;

    bool matches(const T *record) const { return !predicate || predicate(record); }
    bool lessThan(const T *a, const T *b) const
    {
        for (const SortDescriptor<T> &s : sortBy) {
            const int c = s.compare(a, b);
            if (c != 0)
                return c < 0;
        }
        return false;
    }
    // Names the whole order, for keeping a sorted list between fetches; empty
    // when a key cannot be named.
    QByteArray sortIdentity() const
    {
        QByteArray identity;
        for (const SortDescriptor<T> &s : sortBy) {
            if (s.identity().isEmpty())
                return {};
            identity += s.identity();
        }
        return identity;
    }
};
