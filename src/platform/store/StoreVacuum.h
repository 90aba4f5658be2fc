#pragma once

#include <QObject>

class ModelContext;
class StoreDatabase;

// Gives the pages of deleted records back to the disk. After a save that
// leaves more than a megabyte of the store's pages free, they are handed
// back a few at a time, one short write transaction per event-loop turn, by
// the context's own connection, between its saves; the log is then copied
// into the file, which shrinks. One per context of a store that takes
// saves, made with it. Main thread only.
class StoreVacuum : public QObject
{
    Q_OBJECT

public:
    // The context's vacuum; none for a store that is open read-only.
    static StoreVacuum *of(ModelContext *context);

    StoreVacuum(ModelContext *context, StoreDatabase *database);

    bool isWorking() const { return m_working; }

Q_SIGNALS:
    // The free pages were given back (or the store refused a step: the next
    // save that leaves free pages tries again).
    void finished();

private:
    void afterSave();
    void step();

    StoreDatabase *m_database;
    bool m_working = false;
};
