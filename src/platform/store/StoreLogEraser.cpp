/*
 * After each save, a requested erasure empties the write-ahead log; the request is dropped only
 * when truncateLog() returns true, so a failed attempt is repeated after the next save.
 */
#include "StoreLogEraser.h"

#include "ModelContext.h"
#include "StoreDatabase.h"

StoreLogEraser *StoreLogEraser::of(ModelContext *context)
{
    return context ? context->findChild<StoreLogEraser *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

StoreLogEraser::StoreLogEraser(ModelContext *context, StoreDatabase *database) : QObject(context), m_database(database)
{
    connect(context, &ModelContext::didSave, this, &StoreLogEraser::afterSave);
}

void StoreLogEraser::afterSave()
{
    if (m_pending)
        m_pending = !m_database->truncateLog();
}
