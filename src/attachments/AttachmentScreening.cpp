/*
 * Decides whether a path may be attached and, if not, for which reason. screen() looks at the kind
 * of entry first, then at the extension, then at the MIME type that typeOf() finds. Types are
 * compared together with their ancestors, so a list need not name every descendant. Acceptance is
 * tested before the refusal lists, which therefore only choose the reason given.
 */
#include "AttachmentScreening.h"

#include "SourceFile.h"

#include <QFile>
#include <QMimeDatabase>
#include <QStringList>

namespace {

// Lower case and without the dot, so callers must lower the extension first. A file with one of
// these is accepted whatever its content, and a folder is accepted only with one of these.
const QStringList kAcceptedExtensions{QStringLiteral("pdf"),      QStringLiteral("txt"),  QStringLiteral("md"),
                                      QStringLiteral("markdown"), QStringLiteral("rtf"),  QStringLiteral("rtfd"),
                                      QStringLiteral("doc"),      QStringLiteral("docx"), QStringLiteral("pages"),
                                      QStringLiteral("odt"),      QStringLiteral("csv"),  QStringLiteral("json"),
                                      QStringLiteral("xml")};

// Documents that are folders of files.
const QStringList kPackageDocuments{QStringLiteral("rtfd"), QStringLiteral("pages")};

// Office formats are zip or OLE containers underneath, so they are looked for
// by name before the archive test can see them.
const QStringList kSpreadsheetsAndPresentations{
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.template"),
    QStringLiteral("application/vnd.ms-excel"),
    QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
    QStringLiteral("application/vnd.apple.numbers"),
    QStringLiteral("application/x-iwork-numbers-sffnumbers"),
    QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
    QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slideshow"),
    QStringLiteral("application/vnd.ms-powerpoint"),
    QStringLiteral("application/vnd.oasis.opendocument.presentation"),
    QStringLiteral("application/vnd.apple.keynote"),
    QStringLiteral("application/x-iwork-keynote-sffkey")};

// Matching one of these does not refuse a file by itself: screen() gets this far only with files
// it has not accepted.
const QStringList kExecutables{QStringLiteral("application/x-executable"),
                               QStringLiteral("application/x-pie-executable"),
                               QStringLiteral("application/x-sharedlib"),
                               QStringLiteral("application/x-elf"),
                               QStringLiteral("application/x-ms-dos-executable"),
                               QStringLiteral("application/x-msdownload"),
                               QStringLiteral("application/vnd.microsoft.portable-executable"),
                               QStringLiteral("application/x-mach-binary"),
                               QStringLiteral("application/x-desktop"),
                               QStringLiteral("application/vnd.appimage"),
                               QStringLiteral("application/x-msi")};

const QStringList kDiskImages{
    QStringLiteral("application/x-cd-image"),        QStringLiteral("application/x-iso9660-image"),
    QStringLiteral("application/vnd.efi.iso"),       QStringLiteral("application/vnd.efi.img"),
    QStringLiteral("application/x-apple-diskimage"), QStringLiteral("application/x-raw-disk-image"),
    QStringLiteral("application/x-qemu-disk"),       QStringLiteral("application/x-vmdk-disk"),
    QStringLiteral("application/x-virtualbox-vdi")};

// Tested after the other lists, because many formats are archives underneath and should get the
// more exact reason.
const QStringList kArchives{QStringLiteral("application/zip"),
                            QStringLiteral("application/x-tar"),
                            QStringLiteral("application/gzip"),
                            QStringLiteral("application/x-bzip2"),
                            QStringLiteral("application/x-xz"),
                            QStringLiteral("application/zstd"),
                            QStringLiteral("application/x-7z-compressed"),
                            QStringLiteral("application/vnd.rar"),
                            QStringLiteral("application/x-rar"),
                            QStringLiteral("application/x-archive"),
                            QStringLiteral("application/x-cpio"),
                            QStringLiteral("application/x-lzma"),
                            QStringLiteral("application/x-compress"),
                            QStringLiteral("application/java-archive")};

// The type's own name and every type it inherits from.
QStringList lineage(const QMimeType &type)
{
    // allAncestors() leaves out the type itself, so its own name is put in front; without it an
    // exact match would be missed.
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    return names;
}

bool conformsToAny(const QMimeType &type, const QStringList &names)
{
    const QStringList own = lineage(type);
    for (const QString &name : own) {
        if (names.contains(name))
            return true;
    }
    return false;
}

// Whole families are matched by prefix and single formats by full name. Ancestors count too, so
// source code gets in through text/plain.
bool conformsToMedia(const QMimeType &type)
{
    const QStringList own = lineage(type);
    for (const QString &name : own) {
        if (name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("video/"))
            || name.startsWith(QLatin1String("audio/")) || name == QLatin1String("application/pdf")
            || name == QLatin1String("text/plain") || name == QLatin1String("text/rtf")
            || name == QLatin1String("application/rtf"))
            return true;
    }
    return false;
}

// The type read from the file's content and name, else from its extension
// alone; invalid when neither knows it.
QMimeType typeOf(const SourceFile &file)
{
    const QMimeDatabase db;
    QMimeType type;
    QFile content;
    // When the content cannot be opened the type stays invalid, and the extension is tried next.
    if (file.open(content))
        type = db.mimeTypeForFileNameAndData(file.fileName(), &content);
    // The default type, application/octet-stream, only says that nothing was recognised, so the
    // extension gets its chance then as well.
    if (!type.isValid() || type.isDefault())
        type = db.mimeTypeForFile(file.fileName(), QMimeDatabase::MatchExtension);
    // Turns the default type into an invalid one, so callers need a single test for an unknown
    // file.
    return type.isDefault() ? QMimeType() : type;
}

} // namespace

namespace AttachmentScreening {

// Expects the extension in lower case. A listed extension is enough even with an invalid type;
// otherwise the type must be a spreadsheet, a presentation or one of the media.
bool isSupportedAttachmentType(const QMimeType &type, const QString &fileExtension)
{
    if (kAcceptedExtensions.contains(fileExtension))
        return true;
    if (!type.isValid())
        return false;
    return conformsToAny(type, kSpreadsheetsAndPresentations) || conformsToMedia(type);
}

// Compares exactly, so "RTFD" is not found unless the caller has lowered it.
bool isPackageDocument(const QString &extension)
{
    return kPackageDocuments.contains(extension);
}

// An empty result means that the file is accepted. The order of the tests matters: each one relies
// on those before it having let the path through.
std::optional<Refusal> screen(const QString &path)
{
    const SourceFile info(path);
    const QString extension = info.suffix().toLower();
    // Pipes, sockets and devices would block or never end when copied.
    if (!info.isFile() && !info.isDir())
        return Refusal{AttachmentRejectionReason::Unreadable};
    // Folders are judged by name alone: "report.pages" passes, "Holiday" is refused as a bundle.
    // No MIME type is looked up for them.
    if (info.isDir()) {
        // Only a folder named like a document is taken (as one file); whether it is too large is for its copy to find.
        if (!kAcceptedExtensions.contains(extension))
            return Refusal{AttachmentRejectionReason::Bundle};
        return std::nullopt;
    }
    const QMimeType type = typeOf(info);
    // Comes before the executable test, so a text file that may also be run is accepted as text.
    if (isSupportedAttachmentType(type, extension))
        return std::nullopt;
    // An unknown type is settled here, so such a file is called unreadable even if it is marked as
    // executable.
    if (!type.isValid())
        return Refusal{AttachmentRejectionReason::Unreadable};
    // Either sign is enough: what the file system entry says, or a type from the list or descended
    // from it.
    if (info.isExecutable() || conformsToAny(type, kExecutables))
        return Refusal{AttachmentRejectionReason::Executable};
    if (conformsToAny(type, kDiskImages))
        return Refusal{AttachmentRejectionReason::DiskImage};
    if (conformsToAny(type, kArchives))
        return Refusal{AttachmentRejectionReason::Archive};
    // What is left has a known type that is on none of the lists, a font for instance.
    return Refusal{AttachmentRejectionReason::Unreadable};
}

// Runs the full screening and passes on the reason only; the rest of the Refusal is dropped.
std::optional<AttachmentRejectionReason> rejectionReason(const QString &path)
{
    const std::optional<Refusal> refusal = screen(path);
    return refusal ? std::optional(refusal->reason) : std::nullopt;
}

} // namespace AttachmentScreening
