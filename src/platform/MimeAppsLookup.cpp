#include "MimeAppsLookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

namespace {

// The application ids of the three groups of one list file for one type.
struct Associations
{
    QStringList defaults;
    QStringList added;
    QStringList removed;
};

// The lines of a file that are no comment, trimmed.
QStringList keyFileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines.append(line);
    }
    return lines;
}

Associations readList(const QString &path, const QString &mimeType)
{
    Associations found;
    QStringList *group = nullptr;
    for (const QString &line : keyFileLines(path)) {
        if (line.startsWith(u'[')) {
            group = line == u"[Default Applications]" ? &found.defaults
                : line == u"[Added Associations]"     ? &found.added
                : line == u"[Removed Associations]"   ? &found.removed
                                                      : nullptr;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!group || equals < 0 || QStringView(line).left(equals).trimmed() != mimeType)
            continue;
        for (const QString &id : line.mid(equals + 1).split(u';', Qt::SkipEmptyParts)) {
            if (!id.trimmed().isEmpty())
                group->append(id.trimmed());
        }
    }
    return found;
}

// The keys of the [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QString &path)
{
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QString &line : keyFileLines(path)) {
        if (line.startsWith(u'[')) {
            inEntry = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inEntry && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

bool isUsable(const QHash<QString, QString> &entry)
{
    if (entry.value(QStringLiteral("Type"), QStringLiteral("Application")) != u"Application"
        || entry.value(QStringLiteral("Hidden")) == u"true")
        return false;
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    if (tryExec.isEmpty())
        return true;
    return QDir::isAbsolutePath(tryExec) ? QFileInfo(tryExec).isExecutable()
                                         : !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// The file of a desktop file id under one "applications" folder: "a-b-c.desktop" is "a-b-c.desktop",
// "a/b-c.desktop" or "a/b/c.desktop" (a dash of the id stands for a folder).
QString entryFile(const QString &folder, const QString &id)
{
    const QString direct = folder + u'/' + id;
    if (QFileInfo(direct).isFile())
        return direct;
    for (qsizetype dash = id.indexOf(u'-'); dash > 0; dash = id.indexOf(u'-', dash + 1)) {
        const QString subfolder = folder + u'/' + id.left(dash);
        if (QFileInfo(subfolder).isDir()) {
            const QString found = entryFile(subfolder, id.mid(dash + 1));
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

// Installed: the first data folder that has the id decides.
bool isInstalled(const QString &id, const QStringList &dataFolders)
{
    for (const QString &data : dataFolders) {
        const QString file = entryFile(data + QStringLiteral("/applications"), id);
        if (!file.isEmpty())
            return isUsable(desktopEntry(file));
    }
    return false;
}

QStringList listFiles(const MimeAppsLookup::Folders &folders)
{
    QStringList files;
    const auto addFolder = [&](const QString &folder) {
        for (const QString &desktop : folders.desktops)
            files.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    };
    for (const QString &config : folders.config)
        addFolder(config);
    for (const QString &data : folders.data) {
        addFolder(data + QStringLiteral("/applications"));
        files.append(data + QStringLiteral("/applications/defaults.list"));
    }
    return files;
}

// The first installed entry whose MimeType names the type, by id, each id's first file only.
QString declaredHandler(const QString &mimeType, const QStringList &dataFolders, const QSet<QString> &removed)
{
    QSet<QString> seen;
    for (const QString &data : dataFolders) {
        const QDir applications(data + QStringLiteral("/applications"));
        QStringList files;
        QDirIterator it(applications.path(), {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        for (const QString &file : std::as_const(files)) {
            const QString id = applications.relativeFilePath(file).replace(u'/', u'-');
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const QHash<QString, QString> entry = desktopEntry(file);
            if (!removed.contains(id) && isUsable(entry)
                && entry.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts).contains(mimeType))
                return id;
        }
    }
    return {};
}

} // namespace

MimeAppsLookup::Folders MimeAppsLookup::Folders::fromEnvironment()
{
    Folders folders;
    folders.config = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders.data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    folders.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(u':', Qt::SkipEmptyParts);
    return folders;
}

QString MimeAppsLookup::handlerFor(const QString &mimeType, const Folders &folders)
{
    QList<Associations> lists;
    for (const QString &file : listFiles(folders))
        lists.append(readList(file, mimeType));
    for (const Associations &list : std::as_const(lists)) {
        for (const QString &id : list.defaults) {
            if (isInstalled(id, folders.data))
                return id;
        }
    }
    QSet<QString> removed;
    for (const Associations &list : std::as_const(lists)) {
        for (const QString &id : list.added) {
            if (!removed.contains(id) && isInstalled(id, folders.data))
                return id;
        }
        for (const QString &id : list.removed)
            removed.insert(id);
    }
    return declaredHandler(mimeType, folders.data, removed);
}
