#pragma once

#include "ModelContext.h"
#include "Schema.h"
#include "StoreError.h"

#include <QObject>
#include <memory>

struct ModelConfiguration
{
    QString path; // the store file; empty keeps the store in memory only
    bool allowsSave = true;
};

// Opens the store for a schema and holds its one main context.
class ModelContainer : public QObject
{
    Q_OBJECT

public:
    ~ModelContainer() override;

    // Returns null and fills error when the store cannot be opened: a file
    // that is not a store of this schema or of a newer version, and a damaged
    // one (a failed PRAGMA quick_check, or a row of the records loaded at once
    // that cannot be read). A refused file is left as it was.
    static std::unique_ptr<ModelContainer> create(const Schema &schema, const ModelConfiguration &configuration,
                                                  StoreError *error);

    const Schema &schema() const { return m_schema; }
    const ModelConfiguration &configuration() const { return m_configuration; }
    ModelContext *mainContext() const { return m_mainContext; }

private:
    ModelContainer(const Schema &schema, ModelConfiguration configuration, std::unique_ptr<StoreDatabase> database);

    const Schema &m_schema;
    ModelConfiguration m_configuration;
    std::unique_ptr<StoreDatabase> m_database;
    ModelContext *m_mainContext;
};
