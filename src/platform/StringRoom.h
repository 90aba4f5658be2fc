#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

// Room for a long text, made ready off the window's thread. Memory the
// process has not used yet costs the system a page fault on each of its
// pages the first time it is written, and a body of a hundred megabytes
// spends far longer there than in being copied. A room is the memory of a
// QString reserved and written once on a worker, then handed over empty,
// so that a text of that length can be written into it on the window's
// thread at the speed of a copy. Main thread only (the worker only fills
// the room it hands back).
class StringRoom : public QObject
{
    Q_OBJECT

public:
    explicit StringRoom(QObject *parent = nullptr);

    // Makes room for at least length characters, unless room as large is
    // ready or on its way; ready() says when it is there.
    void prepare(qsizetype length);
    bool isPreparing() const { return m_preparing > 0; }
    // Whether room for length characters is ready.
    bool hasRoomFor(qsizetype length) const { return m_room.capacity() >= length; }
    // The room when it holds length characters (an empty string of that
    // capacity, owned by the caller); otherwise a null string.
    QString take(qsizetype length);

    // Memory of length characters, every page written once.
    static QString made(qsizetype length);

Q_SIGNALS:
    void ready();

private:
    QString m_room;
    qsizetype m_coming = 0; // the size of the largest room on its way
    int m_preparing = 0;
};
