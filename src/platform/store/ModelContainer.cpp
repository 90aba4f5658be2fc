#include "ModelContainer.h"

#include "StoreDatabase.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QtConcurrent>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

ModelContainer::ModelContainer(const Schema &schema, ModelConfiguration configuration,
                               std::unique_ptr<StoreDatabase> database)
    : m_schema(schema), m_configuration(std::move(configuration)), m_database(std::move(database)),
      m_mainContext(new ModelContext(m_database.get(), m_configuration.allowsSave, this))
{
}

ModelContainer::~ModelContainer()
{
    // Records go before the database they read from.
    delete m_mainContext;
}

std::unique_ptr<ModelContainer> ModelContainer::create(const Schema &schema, const ModelConfiguration &configuration,
                                                       StoreError *error)
{
    StoreError local;
    const bool existed = !configuration.path.isEmpty() && QFileInfo(configuration.path).size() > 0;
    std::unique_ptr<StoreDatabase> database = StoreDatabase::open(schema, configuration.path, &local);
    if (!database) {
        if (error)
            *error = local;
        return nullptr;
    }
    // Before any other connection of ours reads it; never in a store open for reading only.
    std::optional<StoreRebuild> putOffRebuild;
    if (existed && configuration.allowsSave)
        putOffRebuild = rebuildOlderStore(*database, configuration);
    // The quick check reads the whole file, about as long as loading the
    // records takes: it runs beside the load, on its own connection, or,
    // checked in the background, after it, leaving the load every core.
    const bool checkFirst = existed && !configuration.checksInBackground;
    QFuture<StoreError> check;
    if (checkFirst)
        check = QtConcurrent::run(&StoreDatabase::quickCheck, configuration.path);
    StoreDatabase *opened = database.get();
    std::unique_ptr<ModelContainer> container(new ModelContainer(schema, configuration, std::move(database)));
    container->m_putOffRebuild = putOffRebuild;
    const bool loaded = container->m_mainContext->loadInitialRecords(&local, configuration.whileLoading);
    if (loaded && existed && !checkFirst) {
        container->answerInBackground(QtConcurrent::run(&StoreDatabase::quickCheck, configuration.path));
        return container;
    }
    const StoreError checked = checkFirst ? check.result() : StoreError{};
    if (loaded && !checked.isError())
        return container;
    // A damaged store is refused before anything reads on or writes to it.
    opened->abandon();
    if (error)
        *error = checked.isError() ? checked : local;
    return nullptr;
}

// A store made before it gave back the pages of deleted records is rebuilt
// once; a rebuild that will take a while runs where the application says so.
std::optional<StoreRebuild> ModelContainer::rebuildOlderStore(StoreDatabase &database,
                                                              const ModelConfiguration &configuration)
{
    const StoreRebuild plan = database.planRebuild();
    switch (plan.verdict()) {
    case StoreRebuild::Verdict::NotNeeded: return std::nullopt;
    case StoreRebuild::Verdict::ShortOfRoom:
        qCInfo(lcStore).noquote() << QStringLiteral("💾 [Store] The store's one-time rebuild is put off: it needs "
                                                    "%1 bytes free in %2, which has %3")
                                         .arg(plan.roomNeeded())
                                         .arg(plan.folderShortOfRoom())
                                         .arg(plan.roomAvailable());
        return plan;
    case StoreRebuild::Verdict::Due: break;
    }
    qCInfo(lcStore).noquote() << QStringLiteral("💾 [Store] Rebuilding the store once (%1 bytes in use, %2 free)")
                                     .arg(plan.usedBytes())
                                     .arg(plan.freeBytes());
    const auto rebuild = [&database] { database.rebuild(); };
    if (plan.isNoticeable() && configuration.whileRebuilding)
        configuration.whileRebuilding(rebuild);
    else
        rebuild();
    return std::nullopt;
}

void ModelContainer::answerInBackground(const QFuture<StoreError> &check)
{
    // A save asked for before the answer came waits for it.
    m_mainContext->holdSavesUntil([this, check] {
        const StoreError answer = check.result();
        if (answer.isError())
            m_database->abandon();
        return answer;
    });
    connect(&m_check, &QFutureWatcher<StoreError>::finished, this, [this] { checkAnswered(m_check.result()); });
    m_check.setFuture(check);
}

void ModelContainer::checkAnswered(const StoreError &answer)
{
    m_mainContext->answerHeldSaves(answer);
    if (!answer.isError())
        return;
    // Closing the refused store then leaves it as it was.
    m_database->abandon();
    Q_EMIT refused(answer);
}
