#pragma once

#include "model/QuilletSchema.h"
#include "platform/store/ModelContainer.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A store file in a fresh temporary data root, opened with the application's
// schema. reopen() closes the container and opens the same file again.
class TestStore
{
public:
    TestStore()
    {
        qputenv("QUILLET_HOME", m_dir.path().toUtf8());
        open();
    }

    QString path() const { return m_dir.filePath(QStringLiteral("Quillet.store")); }
    QString root() const { return m_dir.path(); }
    ModelContainer *container() const { return m_container.get(); }
    ModelContext *context() const { return m_container->mainContext(); }

    void close() { m_container.reset(); }
    bool open()
    {
        m_container = ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{path()}, &m_error);
        if (m_container)
            m_container->mainContext()->setAutosaveEnabled(false);
        return bool(m_container);
    }
    bool reopen()
    {
        close();
        return open();
    }
    const StoreError &error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
    StoreError m_error;
};
