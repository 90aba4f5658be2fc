#include "ExtractionError.h"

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
    case UnsupportedFormat: return QStringLiteral("Formato no soportado: ") + format;
    case UnreadableFile: return QStringLiteral("El archivo no se puede leer (") + rawValue(reason) + QLatin1Char(')');
    case FailedToLoad: return QStringLiteral("No se pudo cargar el archivo");
    case FailedToExtract: break;
    case ConversionFailed: return QStringLiteral("Error en la conversión del archivo");
    }
    return QStringLiteral("No se pudo extraer el texto");
}
