#include "NoteLockService.h"

#include "model/Note.h"

NoteLockService &NoteLockService::shared()
{
    static NoteLockService instance;
    return instance;
}

NoteLockService::NoteLockService(QObject *parent) : QObject(parent) {}

bool NoteLockService::isUnlocked(const Note *note) const
{
    return !note->isLocked() || m_unlockedKeys.contains(note->id());
}

void NoteLockService::rememberKey(const QUuid &noteId, const QByteArray &key)
{
    m_unlockedKeys.insert(noteId, key);
}

void NoteLockService::forgetKey(const QUuid &noteId)
{
    m_unlockedKeys.remove(noteId);
}
