#include "ExtractionError.h"

#include <QCoreApplication>
#include <array>

namespace {

constexpr std::array kReasons{AttachmentRejectionReason::Bundle, AttachmentRejectionReason::Executable,
                              AttachmentRejectionReason::DiskImage, AttachmentRejectionReason::Archive,
                              AttachmentRejectionReason::Unreadable};

} // namespace

QString rawValue(AttachmentRejectionReason reason)
{
    switch (reason) {
    case AttachmentRejectionReason::Bundle: return QStringLiteral("bundle");
    case AttachmentRejectionReason::Executable: return QStringLiteral("executable");
    case AttachmentRejectionReason::DiskImage: return QStringLiteral("diskImage");
    case AttachmentRejectionReason::Archive: return QStringLiteral("archive");
    case AttachmentRejectionReason::Unreadable: break;
    }
    return QStringLiteral("unreadable");
}

std::optional<AttachmentRejectionReason> attachmentRejectionReasonFromRawValue(QStringView raw)
{
    for (const AttachmentRejectionReason reason : kReasons) {
        if (raw == rawValue(reason))
            return reason;
    }
    return std::nullopt;
}

QString ExtractionError::description() const
{
    switch (kind) {
    case UnsupportedFormat: return qtTrId("attachment.error.unsupportedFormat").arg(format);
    case UnreadableFile: return qtTrId("attachment.error.unreadableFile").arg(rawValue(reason));
    case FailedToLoad: return qtTrId("attachment.error.failedToLoad");
    case FailedToExtract: break;
    case ConversionFailed: return qtTrId("attachment.error.conversionFailed");
    }
    return qtTrId("attachment.error.failedToExtract");
}
