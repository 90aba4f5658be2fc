#pragma once

#include "Date.h"

#include <QCollator>
#include <QList>
#include <QString>
#include <QUuid>
#include <compare>
#include <functional>
#include <optional>

enum class SortOrder { Forward, Reverse };

namespace StoreCompare {

// Text sorts the way a user expects in lists: case-insensitive, numbers by value.
int compareText(const QString &a, const QString &b);

inline int compare(const QString &a, const QString &b) { return compareText(a, b); }
inline int compare(const QUuid &a, const QUuid &b) { return a < b ? -1 : (b < a ? 1 : 0); }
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
    template<class V>
    SortDescriptor(V (T::*getter)() const, SortOrder order = SortOrder::Forward)
        : m_compare([getter](const T *a, const T *b) { return StoreCompare::compare((a->*getter)(), (b->*getter)()); })
        , m_order(order)
    {
    }
    SortDescriptor(std::function<int(const T *, const T *)> compare, SortOrder order = SortOrder::Forward)
        : m_compare(std::move(compare)), m_order(order)
    {
    }

    int compare(const T *a, const T *b) const
    {
        const int c = m_compare(a, b);
        return m_order == SortOrder::Forward ? c : -c;
    }

private:
    std::function<int(const T *, const T *)> m_compare;
    SortOrder m_order;
};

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
};
