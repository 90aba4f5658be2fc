#include "ZipArchive.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>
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

// The entry of that name as stored, byte for byte: libzip's own lookup sees a
// name that is not UTF-8 through its guess of the encoding.
std::optional<qint64> ZipArchive::indexOf(const char *name) const
{
    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *stored = zip_get_name(m_archive.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (stored && std::strcmp(stored, name) == 0)
            return qint64(i);
    }
    return std::nullopt;
}

std::optional<QByteArray> ZipArchive::inflate(const char *name, qint64 cap, bool *pastCap) const
{
    if (pastCap)
        *pastCap = false;
    const std::optional<qint64> index = indexOf(name);
    if (!index)
        return std::nullopt;
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(m_archive.get(), zip_uint64_t(*index), 0));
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
        if (bytes.size() + read > cap) {
            if (pastCap)
                *pastCap = true;
            return std::nullopt;
        }
        bytes.append(block, qsizetype(read));
    }
}

bool ZipArchive::pack(const std::vector<Member> &members, const QString &path, const std::atomic_bool *cancel,
                      QString *error)
{
    if (members.empty()) {
        *error = qtTrId("attachments.zip.empty");
        return false;
    }
    int status = 0;
    std::unique_ptr<zip, Closer> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &status));
    if (!archive) {
        *error = qtTrId("attachments.zip.create");
        return false;
    }
    for (const Member &member : members) {
        if (cancel && cancel->load()) {
            *error = qtTrId("attachments.copy.cancelled");
            return false; // discarded: nothing was written
        }
        // A length of 0 would mean "to the end": an empty file is added as no bytes.
        zip_source_t *source = member.size > 0
            ? zip_source_file(archive.get(), member.path.constData(), 0, zip_int64_t(member.size))
            : zip_source_buffer(archive.get(), nullptr, 0, 0);
        if (!source || zip_file_add(archive.get(), member.name.constData(), source, ZIP_FL_ENC_GUESS) < 0) {
            zip_source_free(source);
            *error = qtTrId("attachments.zip.add");
            return false;
        }
    }
    // Closing reads the files and writes the archive (to a temporary file, renamed when whole).
    if (zip_close(archive.get()) < 0) {
        *error = qtTrId("attachments.zip.write").arg(QString::fromUtf8(zip_strerror(archive.get())));
        return false;
    }
    archive.release();
    return true;
}
