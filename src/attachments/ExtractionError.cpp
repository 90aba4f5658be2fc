/*
 * Turns the error types into text: a rejection reason into a fixed raw string and back, an
 * ExtractionError into translated words. The way back compares the input with rawValue of each
 * listed reason, so the spellings stand in one place.
 */
#include "ExtractionError.h"

#include <QCoreApplication>
#include <array>

namespace {

// A reason added to the enum has to be listed here too, or its raw value is not recognised on the
// way back.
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
    // Leaves the switch so that the last return also serves a value outside the enum.
    case AttachmentRejectionReason::Unreadable: break;
    }
    return QStringLiteral("unreadable");
}

std::optional<AttachmentRejectionReason> attachmentRejectionReasonFromRawValue(QStringView raw)
{
    // The comparison is case-sensitive: "diskImage" matches on the third pass, "DiskImage" matches
    // nothing.
    for (const AttachmentRejectionReason reason : kReasons) {
        if (raw == rawValue(reason))
            return reason;
    }
    return std::nullopt;
}

namespace {

QString faultText(ExtractionError::Fault fault)
{
    switch (fault) {
    case ExtractionError::Damaged: return qtTrId("attachment.error.damaged");
    case ExtractionError::NotPdf: return qtTrId("attachment.error.notPdf");
    case ExtractionError::NotWordDocument: return qtTrId("attachment.error.notWordDocument");
    case ExtractionError::NotPicture: return qtTrId("attachment.error.notPicture");
    case ExtractionError::PasswordProtected: return qtTrId("attachment.error.passwordProtected");
    case ExtractionError::NoFault: break;
    }
    return {};
}

} // namespace

QString ExtractionError::description() const
{
    // A known fault wins over the kind: FailedToExtract with Damaged gives the text for damaged
    // files.
    if (fault != NoFault)
        return faultText(fault);
    switch (kind) {
    case UnsupportedFormat: return qtTrId("attachment.error.unsupportedFormat").arg(format);
    // The raw reason, such as "archive", goes untranslated into the translated sentence.
    case UnreadableFile: return qtTrId("attachment.error.unreadableFile").arg(rawValue(reason));
    case FailedToLoad: return qtTrId("attachment.error.failedToLoad");
    case FailedToExtract: break;
    case ConversionFailed: return qtTrId("attachment.error.conversionFailed");
    }
    return qtTrId("attachment.error.failedToExtract");
}
