#pragma once

#include <QHash>
#include <QtGlobal>
#include <list>

class Record;

// The lazy values in memory (note bodies and the like), least recently used
// first, with the bytes they take. When they take more than the budget, the
// least recently used are let go (Record::releaseLazyValue) and read again
// from the store when next used; one with an unsaved change is kept until it
// is saved. A caller holding a copy keeps its copy: values are shared, so
// letting one go frees it only when no one holds it any more.
class LazyValueBudget
{
public:
    explicit LazyValueBudget(qint64 bytes) : m_budget(bytes) {}

    qint64 budget() const { return m_budget; }
    void setBudget(qint64 bytes);
    qint64 heldBytes() const { return m_held; }

    // The value was read or written: it is the most recently used, of that size.
    void held(Record *record, int index, qint64 bytes);
    // The value was used again.
    void used(Record *record, int index);
    // The value was let go elsewhere.
    void released(Record *record, int index);

private:
    struct Entry
    {
        Record *record = nullptr;
        int index = 0;
        qint64 bytes = 0;
    };
    using Key = QPair<const Record *, int>;

    void trim();
    void drop(std::list<Entry>::iterator it);

    qint64 m_budget;
    qint64 m_held = 0;
    bool m_trimming = false;
    std::list<Entry> m_order; // least recently used first
    QHash<Key, std::list<Entry>::iterator> m_where;
};
