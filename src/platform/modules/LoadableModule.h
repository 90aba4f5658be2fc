#pragma once

#include <QLoggingCategory>
#include <QString>
#include <mutex>

class QLibrary;

// A plug-in of our own that wraps one heavy outside library (video, PDF, text
// recognition, HEIF), so that the library is mapped when a feature first needs
// it instead of at every launch. The module sits beside libquillet_core.so (or
// in $QUILLET_MODULE_DIR), is loaded once, thread-safely, on first use and stays
// loaded. Its one extern "C" entry takes the interface version the caller was
// built with and answers its table of functions, or null for another version.
class LoadableModule
{
public:
    using Category = const QLoggingCategory &(*)();
    using Entry = const void *(*)(int version);

    // fileName: "libquillet_pdf.so"; entryName: the module's extern "C" entry;
    // category: where a failure to load is logged.
    LoadableModule(const char *fileName, const char *entryName, int version, Category category);

    LoadableModule(const LoadableModule &) = delete;
    LoadableModule &operator=(const LoadableModule &) = delete;

    // The entry's table, or null when the module cannot be loaded (logged once).
    const void *table();

    // Where modules are looked for: $QUILLET_MODULE_DIR when set, else the
    // folder that holds libquillet_core.so.
    static QString directory();

private:
    const void *load();

    const char *m_fileName;
    const char *m_entryName;
    int m_version;
    Category m_category;
    std::once_flag m_once;
    const void *m_table = nullptr;
    QLibrary *m_library = nullptr; // never deleted: what the module made stays in use until exit
};
