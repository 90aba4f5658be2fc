#include "LazyValueBudget.h"

#include "Record.h"

void LazyValueBudget::setBudget(qint64 bytes)
{
    m_budget = bytes;
    trim();
}

void LazyValueBudget::held(Record *record, int index, qint64 bytes)
{
    const auto it = m_where.constFind(Key(record, index));
    if (it != m_where.cend())
        drop(*it);
    m_order.push_back({record, index, bytes});
    m_where.insert(Key(record, index), std::prev(m_order.end()));
    m_held += bytes;
    trim();
}

void LazyValueBudget::used(Record *record, int index)
{
    const auto it = m_where.constFind(Key(record, index));
    if (it != m_where.cend())
        m_order.splice(m_order.end(), m_order, *it);
}

void LazyValueBudget::released(Record *record, int index)
{
    const auto it = m_where.constFind(Key(record, index));
    if (it != m_where.cend() && !m_trimming)
        drop(*it);
}

void LazyValueBudget::drop(std::list<Entry>::iterator it)
{
    m_held -= it->bytes;
    m_where.remove(Key(it->record, it->index));
    m_order.erase(it);
}

// Lets the least recently used values go until the rest fit; the most
// recently used one always stays, whatever its size, and a value with an
// unsaved change goes to the back of the line.
void LazyValueBudget::trim()
{
    if (m_order.empty())
        return;
    m_trimming = true;
    const auto newest = std::prev(m_order.end());
    qsizetype looked = 0;
    const qsizetype count = qsizetype(m_order.size());
    while (m_held > m_budget && looked++ < count) {
        const auto oldest = m_order.begin();
        if (oldest == newest)
            m_order.splice(m_order.end(), m_order, oldest);
        else if (oldest->record->releaseLazyValue(oldest->index))
            drop(oldest);
        else if (oldest->record->isFaulted(oldest->index) || oldest->record->isDeleted())
            drop(oldest);
        else
            m_order.splice(m_order.end(), m_order, oldest);
    }
    m_trimming = false;
}
