#include "FolderImportReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace FolderImportReader {

namespace {

bool isImportedFileType(const QFileInfo &entry)
{
    const QString extension = entry.suffix().toLower();
    return extension == u"md" || extension == u"txt";
}

void readInto(const QString &directory, qsizetype parent, Result &result)
{
    const QDir dir(directory);
    if (!dir.exists())
        return;
    // Without QDir::Hidden, names starting with a dot are left out.
    const QFileInfoList listing =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : listing) {
        if (entry.isDir() && !entry.isSymLink()) {
            result.entries.append(Entry{Entry::Kind::Folder, entry.fileName(), {}, parent});
            readInto(entry.filePath(), result.entries.size() - 1, result);
            continue;
        }
        // A link to a folder may lead anywhere, like a link to a file: skipped and counted.
        if (entry.isDir()) {
            ++result.skippedFiles;
            continue;
        }
        if (!isImportedFileType(entry))
            continue;
        // Only regular files are read: a pipe or a device named "x.md" would
        // block the import or never end, and a link may lead anywhere.
        QString text;
        if (entry.isSymLink() || !entry.isFile() || !readUtf8File(entry.filePath(), &text)) {
            ++result.skippedFiles;
            continue;
        }
        result.entries.append(Entry{Entry::Kind::Note, entry.completeBaseName(), text, parent});
    }
}

} // namespace

bool readUtf8File(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    // One byte more than allowed tells a file that grew since it was listed.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFileSize)
        return false;
    // Stateless: a sequence cut off by the end of the file is an error too,
    // not bytes kept back for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *text = std::move(decoded);
    return true;
}

Result read(const QString &directory)
{
    Result result;
    readInto(directory, -1, result);
    return result;
}

} // namespace FolderImportReader
