#pragma once

#include "TaskSnapshot.h"
#include "TaskSnapshotDiff.h"

#include <memory>
#include <vector>

// The rows a task list model shows while it moves from one snapshot to the
// next: runs of rows of the last snapshot are removed, then runs of rows of
// the next inserted, and between the steps every row still answers from
// the snapshot it came from. A row is an index into its snapshot's entries
// or groups, as the model lists them.
class PendingTaskRows
{
public:
    // Starts from the last snapshot's rows [0, count).
    void start(std::shared_ptr<const TaskSnapshot> last, qsizetype count);
    void remove(const TaskSnapshotDiff::Run &run);
    // Inserts the next snapshot's rows of a run at the run's place.
    void insertNext(const TaskSnapshotDiff::Run &run);
    // Every row now stands where the next snapshot lists it.
    void finish();

    bool isActive() const { return bool(m_last); }
    qsizetype size() const { return qsizetype(m_rows.size()); }
    // The snapshot a row comes from, given the next, and its index there.
    const TaskSnapshot &at(qsizetype row, const TaskSnapshot &next, qsizetype *index) const;

private:
    struct Row
    {
        bool next = false;
        qsizetype index = 0;
    };

    std::shared_ptr<const TaskSnapshot> m_last;
    std::vector<Row> m_rows;
};
