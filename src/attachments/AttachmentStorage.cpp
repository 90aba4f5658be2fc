#include "AttachmentStorage.h"

#include "ZipArchive.h"
#include "platform/AppPaths.h"
#include "platform/DocumentPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

namespace {

constexpr qint64 kBlockSize = 1 << 20;

const QString kFolder = QStringLiteral("Attachments");

AttachmentStorage::Copy failed(const QString &localPath, const QString &error)
{
    return {localPath, {}, error};
}

// A document that is a folder (a package) is kept as one file, a ZIP of it.
AttachmentStorage::Copy packIn(const QString &source, const QString &folder, const QString &localPath,
                               const std::atomic_bool *cancel)
{
    if (!AppPaths::ensurePrivateFolder(folder))
        return failed(localPath, QStringLiteral("could not create the attachment folder"));
    const QString target = QDir(folder).filePath(QFileInfo(localPath).fileName());
    QString error;
    if (!ZipArchive::pack(source, target, cancel, &error))
        return failed(localPath, error);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return {localPath, target, {}};
}

} // namespace

namespace AttachmentStorage {

Copy copyIn(const QString &source, const QString &documentsFolder, const std::atomic_bool *cancel)
{
    const QFileInfo info(source);
    const QString name =
        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + info.suffix();
    const QString localPath = kFolder + QLatin1Char('/') + name;
    const QString folder = QDir(documentsFolder).filePath(kFolder);
    if (info.isDir())
        return packIn(source, folder, localPath, cancel);
    // Anything but a regular file (a pipe named x.txt, a device) could block forever.
    if (!info.isFile())
        return failed(localPath, QStringLiteral("not a regular file"));
    if (!AppPaths::ensurePrivateFolder(folder))
        return failed(localPath, QStringLiteral("could not create the attachment folder"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(localPath, in.errorString());
    const QString target = QDir(folder).filePath(name);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return failed(localPath, out.errorString());
    while (!in.atEnd()) {
        if (cancel && cancel->load()) {
            out.cancelWriting();
            out.commit();
            return failed(localPath, QStringLiteral("cancelled"));
        }
        const QByteArray block = in.read(kBlockSize);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(block) != block.size())
            break;
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        out.commit();
        return failed(localPath, in.errorString());
    }
    if (!out.commit())
        return failed(localPath, out.errorString());
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return {localPath, target, {}};
}

bool removeCopy(const QString &localPath, const QString &documentsFolder)
{
    const QString path = DocumentPath::resolve(localPath, kFolder, documentsFolder);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isFile())
        return false;
    return QFile::remove(path);
}

} // namespace AttachmentStorage
