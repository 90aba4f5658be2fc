/*
 * Records which snapshot each row comes from while a model changes over. Removed runs are given in
 * the last snapshot's rows and must be applied from the last to the first; inserted runs are given
 * in the next one's rows and go first to last.
 */
#include "PendingTaskRows.h"

void PendingTaskRows::start(std::shared_ptr<const TaskSnapshot> last, qsizetype count)
{
    m_last = std::move(last);
    m_rows.resize(size_t(count));
    for (size_t row = 0; row < m_rows.size(); ++row)
        m_rows[row] = Row{false, qsizetype(row)};
}

void PendingTaskRows::remove(const TaskSnapshotDiff::Run &run)
{
    // Both ends of a run count: {2, 4} removes three rows.
    m_rows.erase(m_rows.begin() + run.first, m_rows.begin() + run.second + 1);
}

void PendingTaskRows::insertNext(const TaskSnapshotDiff::Run &run)
{
    std::vector<Row> rows;
    rows.reserve(size_t(run.second - run.first + 1));
    for (qsizetype index = run.first; index <= run.second; ++index)
        rows.push_back(Row{true, index});
    m_rows.insert(m_rows.begin() + run.first, rows.begin(), rows.end());
}

void PendingTaskRows::finish()
{
    m_rows.clear();
    m_last.reset();
}

const TaskSnapshot &PendingTaskRows::at(qsizetype row, const TaskSnapshot &next, qsizetype *index) const
{
    const Row &pending = m_rows.at(size_t(row));
    *index = pending.index;
    return pending.next ? next : *m_last;
}
