#include "ZipArchive.h"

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
