#pragma once

#include "ModelContext.h"
#include "Schema.h"
#include "StoreError.h"
#include "StoreRebuild.h"

#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <memory>

struct ModelConfiguration
{
    QString path; // the store file; empty keeps the store in memory only
    bool allowsSave = true;
    // The check of the whole file runs on a worker while the application
    // starts, instead of before create() returns: saves wait for its answer
    // (autosaves are held back, an explicit save waits), and a failed check
    // refuses the store by refused(), with nothing written to it.
    bool checksInBackground = false;
    // Work of the calling thread's own that needs no store, run once while
    // the records are read: beside the load's workers when there are any,
    // after the records are read otherwise.
    std::function<void()> whileLoading = {};
    // Runs the store's one-time rebuild (StoreRebuild) when it will take
    // noticeable time, so that the application can say so meanwhile: it calls
    // rebuild once, on any one thread, and returns once that has returned.
    // Called before the records are read. Without it, and for a rebuild that
    // is soon done, the rebuild runs on the calling thread.
    std::function<void(const std::function<void()> &rebuild)> whileRebuilding = {};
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
    // that cannot be read). A refused file is left as it was. With
    // checksInBackground the check may answer later, through refused().
    static std::unique_ptr<ModelContainer> create(const Schema &schema, const ModelConfiguration &configuration,
                                                  StoreError *error);

    const Schema &schema() const { return m_schema; }
    const ModelConfiguration &configuration() const { return m_configuration; }
    ModelContext *mainContext() const { return m_mainContext; }
    // Whether the check of the file has yet to answer.
    bool isCheckPending() const { return m_check.isRunning(); }
    // The store's one-time rebuild, left for a later start because a disk
    // lacked the room for it; the store is as it was.
    std::optional<StoreRebuild> putOffRebuild() const { return m_putOffRebuild; }

Q_SIGNALS:
    // The check running in the background found the store damaged: nothing
    // was or will be written to it, and it is to be closed.
    void refused(const StoreError &error);

private:
    ModelContainer(const Schema &schema, ModelConfiguration configuration, std::unique_ptr<StoreDatabase> database);
    void answerInBackground(const QFuture<StoreError> &check);
    void checkAnswered(const StoreError &answer);
    static std::optional<StoreRebuild> rebuildOlderStore(StoreDatabase &database,
                                                         const ModelConfiguration &configuration);

    const Schema &m_schema;
    ModelConfiguration m_configuration;
    std::unique_ptr<StoreDatabase> m_database;
    ModelContext *m_mainContext;
    QFutureWatcher<StoreError> m_check;
    std::optional<StoreRebuild> m_putOffRebuild;
};
