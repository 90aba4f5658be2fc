#include "ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <zip.h>

namespace {

struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

} // namespace

void ZipArchive::Closer::operator()(zip *archive) const
{
    zip_discard(archive);
}

std::optional<ZipArchive> ZipArchive::open(const QString &path)
{
    int status = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &status);
    if (!archive)
        return std::nullopt;
    return ZipArchive(archive);
}

std::optional<QByteArray> ZipArchive::inflate(const char *name, qint64 cap) const
{
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen(m_archive.get(), name, 0));
    if (!entry)
        return std::nullopt;
    QByteArray bytes;
    char block[64 * 1024];
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), block, sizeof block);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            return bytes;
        if (bytes.size() + read > cap)
            return std::nullopt;
        bytes.append(block, qsizetype(read));
    }
}

bool ZipArchive::pack(const QString &folder, const QString &path, const std::atomic_bool *cancel, QString *error)
{
    int status = 0;
    std::unique_ptr<zip, Closer> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &status));
    if (!archive) {
        *error = QStringLiteral("could not create the archive");
        return false;
    }
    if (cancel && cancel->load()) {
        *error = QStringLiteral("cancelled");
        return false;
    }
    const QDir root(folder);
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (cancel && cancel->load()) {
            *error = QStringLiteral("cancelled");
            return false; // discarded: nothing was written
        }
        zip_source_t *source = zip_source_file(archive.get(), QFile::encodeName(file).constData(), 0, 0);
        if (!source
            || zip_file_add(archive.get(), root.relativeFilePath(file).toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                < 0) {
            zip_source_free(source);
            *error = QStringLiteral("could not add a file of the folder");
            return false;
        }
    }
    // Closing writes the archive (to a temporary file, renamed when whole).
    if (zip_close(archive.get()) < 0) {
        *error = QString::fromUtf8(zip_strerror(archive.get()));
        return false;
    }
    archive.release();
    // An archive without entries is not written at all.
    if (!QFile::exists(path)) {
        *error = QStringLiteral("the folder holds no files");
        return false;
    }
    return true;
}
