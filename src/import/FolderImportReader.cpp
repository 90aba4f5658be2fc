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

void readInto(const QString &directory, qsizetype parent, QList<Entry> &entries)
{
    const QDir dir(directory);
    if (!dir.exists())
        return;
    // Without QDir::Hidden, names starting with a dot are left out.
    const QFileInfoList listing =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : listing) {
        if (entry.isDir()) {
            if (entry.isSymLink())
                continue;
            entries.append(Entry{Entry::Kind::Folder, entry.fileName(), {}, parent});
            readInto(entry.filePath(), entries.size() - 1, entries);
            continue;
        }
        // Only regular files are read: a pipe or a device named "x.md" would
        // block the import or never end.
        if (!isImportedFileType(entry) || !entry.isFile())
            continue;
        QString text;
        if (!readUtf8File(entry.filePath(), &text))
            continue;
        entries.append(Entry{Entry::Kind::Note, entry.completeBaseName(), text, parent});
    }
}

} // namespace

bool readUtf8File(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *text = std::move(decoded);
    return true;
}

QList<Entry> read(const QString &directory)
{
    QList<Entry> entries;
    readInto(directory, -1, entries);
    return entries;
}

} // namespace FolderImportReader
