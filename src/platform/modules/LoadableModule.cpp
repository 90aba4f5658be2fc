#include "LoadableModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <dlfcn.h>

LoadableModule::LoadableModule(const char *fileName, const char *entryName, int version, Category category)
    : m_fileName(fileName), m_entryName(entryName), m_version(version), m_category(category)
{
}

const void *LoadableModule::table()
{
    std::call_once(m_once, [this] { m_table = load(); });
    return m_table;
}

QString LoadableModule::directory()
{
    const QString configured = qEnvironmentVariable("QUILLET_MODULE_DIR");
    if (!configured.isEmpty())
        return configured;
    // Any function of libquillet_core.so tells where the library was mapped
    // from: the build folder, the install prefix's lib/ or a sanitizer build.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&LoadableModule::directory), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
}

const void *LoadableModule::load()
{
    const QString folder = directory();
    m_library = new QLibrary(QDir(folder).filePath(QString::fromLatin1(m_fileName)));
    m_library->setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<Entry>(m_library->resolve(m_entryName));
    if (!entry) {
        qCWarning(m_category) << "Module" << m_fileName << "could not be loaded from" << folder << ":"
                              << m_library->errorString();
        return nullptr;
    }
    const void *table = entry(m_version);
    if (!table)
        qCWarning(m_category) << "Module" << m_fileName << "in" << folder << "was built for another version";
    return table;
}
