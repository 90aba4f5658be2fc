#pragma once

#include "ExtractionError.h"

#include <QMimeType>
#include <QString>
#include <optional>

// Which files may become attachments. Documents, images, media and text are
// accepted, also folders named like a document (".rtfd" and ".pages"
// documents kept as folders, or a folder "x.md"); other folders, executables,
// disk images, archives, anything that is neither a regular file nor a folder
// and files of unknown kind are refused with a reason. A folder is judged by
// its name alone, never walked, so screening stays quick on the main thread:
// one that holds more than PackageFolder takes is refused by its copy
// (AttachmentStorage::copyIn, pastSizeCap) on the importer's worker. Paths are
// taken as LocalFileName carries them. Safe to call from any thread.
namespace AttachmentScreening {

// Why a file is refused: the reason, and whether it is a folder refused only
// because it holds too much (its reason is then bundle; only the copy finds that).
struct Refusal
{
    AttachmentRejectionReason reason = AttachmentRejectionReason::Unreadable;
    bool pastSizeCap = false;

    bool operator==(const Refusal &) const = default;
};

// Whether a file of this type (invalid when unknown) and lower-case extension
// is accepted outright.
bool isSupportedAttachmentType(const QMimeType &type, const QString &fileExtension);

// Whether a folder with this lower-case extension is a document kept as a
// folder (".rtfd", ".pages"), which the readers take as it is copied.
bool isPackageDocument(const QString &extension);

// Nothing when the file at path is accepted, else why it is refused.
std::optional<Refusal> screen(const QString &path);
std::optional<AttachmentRejectionReason> rejectionReason(const QString &path);

} // namespace AttachmentScreening
