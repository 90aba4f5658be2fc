/*
 * Copies a source file or folder into the "Attachments" folder below the documents folder, and
 * removes such copies again. copyIn builds the new name first and then takes one of two paths: a
 * folder goes to packIn, which lists its files and writes them as a ZIP, while a regular file is
 * streamed in blocks through WholeFile. Both paths answer with a Copy whose localPath is filled
 * even on failure, so absolutePath and error tell the outcome.
 */
#include "AttachmentStorage.h"

#include "AttachmentScreening.h"
#include "PackageFolder.h"
#include "SourceFile.h"
#include "ZipArchive.h"
#include "platform/AppPaths.h"
#include "platform/DocumentPath.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

constexpr qint64 kBlockSize = 1 << 20;

const QString kFolder = QStringLiteral("Attachments");

AttachmentStorage::Copy failed(const QString &localPath, const QString &error)
{
    return {localPath, {}, error};
}

// A folder is kept as one file, a ZIP of it, if it is not too large.
AttachmentStorage::Copy packIn(const QString &source, const QString &folder, const QString &localPath,
                               const std::atomic_bool *cancel)
{
    const PackageFolder::Contents contents =
        PackageFolder::read(source, PackageFolder::kMaxBytes, PackageFolder::kMaxEntries, cancel);
    // Tested before the other outcomes because this one alone sets pastSizeCap, by which a caller
    // can tell a folder that is too large from one that could not be read.
    if (contents.pastCaps) {
        AttachmentStorage::Copy copy = failed(localPath, qtTrId("attachments.copy.folderTooLarge"));
        copy.pastSizeCap = true;
        return copy;
    }
    if (contents.cancelled)
        return failed(localPath, qtTrId("attachments.copy.cancelled"));
    if (!contents.readable)
        return failed(localPath, qtTrId("attachments.copy.unreadableFolder"));
    if (!AppPaths::ensurePrivateFolder(folder))
        return failed(localPath, qtTrId("attachments.copy.noFolder"));
    std::vector<ZipArchive::Member> members;
    members.reserve(contents.files.size());
    for (const PackageFolder::File &file : contents.files)
        members.push_back({file.path, file.name, file.size});
    // localPath ends in the name that copyIn built, so the ZIP on disk and the returned localPath
    // agree.
    const QString target = QDir(folder).filePath(QFileInfo(localPath).fileName());
    QString error;
    if (!ZipArchive::pack(members, target, cancel, &error))
        return failed(localPath, error);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return {localPath, target, {}, QFileInfo(target).size()};
}

} // namespace

namespace AttachmentStorage {

Copy copyIn(const QString &source, const QString &documentsFolder, const std::atomic_bool *cancel)
{
    const SourceFile info(source);
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + info.suffix();
    // The suffix is lowered only for this test, as isPackageDocument expects lower case; the name
    // keeps it as info gives it.
    if (info.isDir() && !AttachmentScreening::isPackageDocument(info.suffix().toLower()))
        name += QStringLiteral(".zip");
    const QString localPath = kFolder + QLatin1Char('/') + name;
    const QString folder = QDir(documentsFolder).filePath(kFolder);
    if (info.isDir())
        return packIn(source, folder, localPath, cancel);
    // Anything but a regular file (a pipe named x.txt, a device) could block forever.
    if (!info.isFile())
        return failed(localPath, qtTrId("attachments.copy.notAFile"));
    if (!AppPaths::ensurePrivateFolder(folder))
        return failed(localPath, qtTrId("attachments.copy.noFolder"));
    QFile in;
    if (!info.open(in))
        return failed(localPath, qtTrId("attachments.copy.cannotOpen"));
    const QString target = QDir(folder).filePath(name);
    WholeFile out(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!out.open())
        return failed(localPath, out.reason());
    // The flag is looked at before each block, so at most one more block of 1 MiB is copied after
    // it is set.
    while (!in.atEnd()) {
        if (cancel && cancel->load()) {
            out.cancelWriting();
            return failed(localPath, qtTrId("attachments.copy.cancelled"));
        }
        const QByteArray block = in.read(kBlockSize);
        // An empty block with an error ends the loop; a read that fails without reaching the end
        // would otherwise repeat forever.
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(block) != block.size())
            return failed(localPath, out.reason());
    }
    // Both the break and the normal end arrive here, so a copy cut short by a read error is
    // dropped before commit can give it its final name.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return failed(localPath, qtTrId("attachments.copy.readFailed"));
    }
    if (!out.commit())
        return failed(localPath, out.reason());
    return {localPath, target, {}, QFileInfo(target).size()};
}

bool removeCopy(const QString &localPath, const QString &documentsFolder)
{
    const QString path = DocumentPath::resolve(localPath, kFolder, documentsFolder);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() follows a link and is false for a dangling one, so isSymLink keeps that from
    // counting as gone; it then fails the isFile test below and is left in place.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isFile())
        return false;
    return QFile::remove(path);
}

} // namespace AttachmentStorage
