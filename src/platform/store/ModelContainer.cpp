#include "ModelContainer.h"

#include "StoreDatabase.h"

#include <QFileInfo>
#include <future>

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
    // The quick check reads the whole file, about as long as loading the
    // records takes: it runs beside the load, on its own connection.
    std::future<StoreError> check;
    if (existed)
        check = std::async(std::launch::async, &StoreDatabase::quickCheck, configuration.path);
    StoreDatabase *opened = database.get();
    std::unique_ptr<ModelContainer> container(new ModelContainer(schema, configuration, std::move(database)));
    const bool loaded = container->m_mainContext->loadInitialRecords(&local);
    const StoreError checked = check.valid() ? check.get() : StoreError{};
    if (loaded && !checked.isError())
        return container;
    // A damaged store is refused before anything reads on or writes to it.
    opened->abandon();
    if (error)
        *error = checked.isError() ? checked : local;
    return nullptr;
}
