#include "StoreVacuum.h"

#include "ModelContext.h"
#include "StoreDatabase.h"

#include <QLoggingCategory>
#include <QTimer>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

// A megabyte of 4 kB pages per turn: a few milliseconds of the window's thread.
constexpr int kPagesPerTurn = 256;

} // namespace

StoreVacuum *StoreVacuum::of(ModelContext *context)
{
    return context ? context->findChild<StoreVacuum *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

StoreVacuum::StoreVacuum(ModelContext *context, StoreDatabase *database) : QObject(context), m_database(database)
{
    connect(context, &ModelContext::didSave, this, &StoreVacuum::afterSave);
}

void StoreVacuum::afterSave()
{
    if (m_working)
        return;
    try {
        if (!m_database->givesBackFreePages() || m_database->freeBytes() <= StoreDatabase::kFreeBytesKept)
            return;
    } catch (const std::exception &e) {
        qCWarning(lcStore).noquote() << "💾 [Store] The store's free space could not be read:" << e.what();
        return;
    }
    m_working = true;
    QTimer::singleShot(0, this, &StoreVacuum::step);
}

// The steps run on the connection that saves, in turns of their own: a save
// never meets one under way (both are on this thread, each a whole
// transaction), so none is refused or waits for the write lock, and each
// step is short enough for the window not to notice. A worker's connection
// would have to take the write lock the window's saves take without waiting,
// and would make them fail.
void StoreVacuum::step()
{
    bool more = false;
    try {
        more = m_database->giveBackFreePages(kPagesPerTurn);
    } catch (const std::exception &e) {
        // The pages stay free inside the file until a later save tries again.
        qCWarning(lcStore).noquote() << "💾 [Store] Giving back the store's free space failed:" << e.what();
    }
    if (more) {
        QTimer::singleShot(0, this, &StoreVacuum::step);
        return;
    }
    m_database->checkpointWithoutWaiting();
    m_working = false;
    Q_EMIT finished();
}
