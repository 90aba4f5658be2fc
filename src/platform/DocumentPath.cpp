#include "DocumentPath.h"

#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace DocumentPath {

namespace {

// Relative, below folder, naming something in it, and free of "..".
bool isWellFormed(const QString &localPath, const QString &folder)
{
    if (localPath.isEmpty() || QDir::isAbsolutePath(localPath) || localPath.contains(QChar(0)))
        return false;
    const QStringList parts = localPath.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.first() != folder)
        return false;
    return !parts.contains(QStringLiteral("..")) && parts.last() != u".";
}

bool isInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + u'/');
}

// Where path really leads once every link on the way is followed, as far as
// the parts exist; a link whose target is missing leads nowhere (empty).
QString realLocation(const QString &path)
{
    QString existing = path;
    QString rest;
    while (!QFileInfo::exists(existing)) {
        if (QFileInfo(existing).isSymLink())
            return {};
        const int slash = int(existing.lastIndexOf(u'/'));
        if (slash < 0)
            return {};
        rest.prepend(existing.mid(slash));
        existing.truncate(qMax(slash, 1));
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

} // namespace

QString resolve(const QString &localPath, const QString &folder)
{
    return resolve(localPath, folder, AppPaths::documentsFolder());
}

QString resolve(const QString &localPath, const QString &folder, const QString &documentsFolder)
{
    if (!isWellFormed(localPath, folder))
        return {};
    const QString root = QDir::cleanPath(documentsFolder + u'/' + folder);
    const QString path = QDir::cleanPath(documentsFolder + u'/' + localPath);
    if (!isInside(path, root))
        return {};
    const QString realRoot = realLocation(root);
    const QString real = realLocation(path);
    return (!realRoot.isEmpty() && isInside(real, realRoot)) ? path : QString();
}

QString lexicalPath(const QString &localPath, const QString &folder, const QString &documentsFolder)
{
    if (!isWellFormed(localPath, folder))
        return {};
    const QString path = QDir::cleanPath(documentsFolder + u'/' + localPath);
    return isInside(path, QDir::cleanPath(documentsFolder + u'/' + folder)) ? path : QString();
}

QUrl fileUrl(const QString &localPath, const QString &folder)
{
    const QString path = resolve(localPath, folder);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

} // namespace DocumentPath
