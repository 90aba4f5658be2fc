#pragma once

#include <QObject>

class ModelContext;
class StoreDatabase;

// Erases the older versions of records from a store's files on request:
// once the context's next save has written, the write-ahead log is copied
// into the file and emptied (the file's freed space always holds zeros), so
// that a text just replaced, such as a locked note's former body, is in no
// file any more. When a reader keeps the log from emptying, each later save
// tries again. One per context of a store that takes saves, made with it.
// Main thread only.
class StoreLogEraser : public QObject
{
    Q_OBJECT

public:
    // The context's eraser; none for a store that is open read-only.
    static StoreLogEraser *of(ModelContext *context);

    StoreLogEraser(ModelContext *context, StoreDatabase *database);

    void eraseOlderVersions() { m_pending = true; }
    // Asked for and not yet done.
    bool isPending() const { return m_pending; }

private:
    void afterSave();

    StoreDatabase *m_database;
    bool m_pending = false;
};
