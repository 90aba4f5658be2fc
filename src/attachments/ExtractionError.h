#pragma once

#include <QString>
#include <optional>

// Why a file is refused as an attachment; the raw value is the case name.
enum class AttachmentRejectionReason { Bundle, Executable, DiskImage, Archive, Unreadable };
QString rawValue(AttachmentRejectionReason reason);
// Exact match of the five raw values.
std::optional<AttachmentRejectionReason> attachmentRejectionReasonFromRawValue(QStringView raw);

// The failure of reading a file's text or importing it as an attachment.
struct ExtractionError
{
    enum Kind { UnsupportedFormat, UnreadableFile, FailedToLoad, FailedToExtract, ConversionFailed };
    // What the reader found wrong with the file, when it could tell; the
    // description then names it in place of the kind's general words.
    enum Fault { NoFault, Damaged, NotPdf, NotWordDocument, NotPicture, PasswordProtected };

    Kind kind = FailedToExtract;
    QString format;                                                           // UnsupportedFormat: the extension
    AttachmentRejectionReason reason = AttachmentRejectionReason::Unreadable; // UnreadableFile
    Fault fault = NoFault;

    static ExtractionError unsupportedFormat(const QString &extension) { return {UnsupportedFormat, extension, {}}; }
    static ExtractionError unreadableFile(AttachmentRejectionReason why) { return {UnreadableFile, {}, why}; }
    static ExtractionError failedToLoad(Fault fault = NoFault) { return {FailedToLoad, {}, {}, fault}; }
    static ExtractionError failedToExtract(Fault fault = NoFault) { return {FailedToExtract, {}, {}, fault}; }
    static ExtractionError conversionFailed() { return {ConversionFailed, {}, {}}; }

    // The text shown to the user, in the interface's language.
    QString description() const;

    bool operator==(const ExtractionError &) const = default;
};

// A file's text, or why it could not be read.
struct ExtractionResult
{
    QString text;
    std::optional<ExtractionError> error;
    // Not read: the file, the part of it that holds the text, or the time its
    // reading takes is past a cap of the readers.
    bool overSizeCap = false;

    bool ok() const { return !error; }
    static ExtractionResult success(const QString &text) { return {text, std::nullopt}; }
    static ExtractionResult failure(const ExtractionError &error) { return {{}, error}; }
    // A file too large to read: it fails (to load, unless said otherwise), and says why.
    static ExtractionResult tooLarge(const ExtractionError &error = ExtractionError::failedToLoad())
    {
        return {{}, error, true};
    }
};
