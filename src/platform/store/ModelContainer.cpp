#include "ModelContainer.h"

#include "StoreDatabase.h"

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
    std::unique_ptr<StoreDatabase> database = StoreDatabase::open(schema, configuration.path, &local);
    if (!database) {
        if (error)
            *error = local;
        return nullptr;
    }
    return std::unique_ptr<ModelContainer>(new ModelContainer(schema, configuration, std::move(database)));
}
