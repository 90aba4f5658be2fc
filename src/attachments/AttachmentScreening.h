#pragma once

#include "ExtractionError.h"

#include <QMimeType>
#include <QString>
#include <optional>

// Which files may become attachments. Documents, images, media and text are
// accepted, also documents kept as folders (".rtfd", ".pages"); other folders,
// executables, disk images, archives, anything else that is not a regular
// file and files of unknown kind are refused with a reason. Safe to call from
// any thread.
namespace AttachmentScreening {

// Whether a file of this type (invalid when unknown) and lower-case extension
// is accepted outright.
bool isSupportedAttachmentType(const QMimeType &type, const QString &fileExtension);

// Nothing when the file at path is accepted, else why it is refused.
std::optional<AttachmentRejectionReason> rejectionReason(const QString &path);

} // namespace AttachmentScreening
