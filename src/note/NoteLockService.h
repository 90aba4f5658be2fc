#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUuid>

class Note;

// The lock of single notes. For now it only answers whether a note's content
// can be shown: locking, unlocking and the PIN are not there yet. The content
// keys of notes unlocked during this run are held in memory only.
class NoteLockService : public QObject
{
    Q_OBJECT

public:
    static NoteLockService &shared();

    explicit NoteLockService(QObject *parent = nullptr);

    // True when the note is not locked, or was unlocked earlier in this run.
    bool isUnlocked(const Note *note) const;

    // Keeps a note's content key after it was unlocked; forgetKey() drops it.
    void rememberKey(const QUuid &noteId, const QByteArray &key);
    void forgetKey(const QUuid &noteId);

private:
    QHash<QUuid, QByteArray> m_unlockedKeys;
};
