#pragma once

#include "platform/store/Record.h"

#include <QUrl>
#include <optional>

// The kind of an attached file; stored as its raw value.
enum class AttachmentType { Image, Pdf, Document, Audio, Video, Other };
QString rawValue(AttachmentType type);
// Exact, case-sensitive match of a raw value.
std::optional<AttachmentType> attachmentTypeFromRawValue(QStringView raw);
// The kind of a file by its extension (without the dot), in any letter case;
// other for every extension not listed, the empty one included.
AttachmentType attachmentTypeFromFileExtension(const QString &fileExtension);

class Attachment : public Record
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString fileExtension READ fileExtension WRITE setFileExtension NOTIFY fileExtensionChanged)
    Q_PROPERTY(QString mimeType READ mimeType WRITE setMimeType NOTIFY mimeTypeChanged)
    Q_PROPERTY(qint64 fileSize READ fileSize WRITE setFileSize NOTIFY fileSizeChanged)
    Q_PROPERTY(QString localPath READ localPath WRITE setLocalPath NOTIFY localPathChanged)
    Q_PROPERTY(
        std::optional<QString> extractedText READ extractedText WRITE setExtractedText NOTIFY extractedTextChanged)
    Q_PROPERTY(std::optional<QString> imageDescription READ imageDescription WRITE setImageDescription NOTIFY
                   imageDescriptionChanged)
    Q_PROPERTY(Date createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
    Q_PROPERTY(QString typeRawValue READ typeRawValue WRITE setTypeRawValue NOTIFY typeRawValueChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property {
        Id,
        FileName,
        FileExtension,
        MimeType,
        FileSize,
        LocalPath,
        ExtractedText,
        ImageDescription,
        CreatedAt,
        TypeRawValue
    };

    static EntityDescription &entityDescription();

    // A new record in no context for a file copied to localPath.
    Attachment(const QString &fileName, const QString &fileExtension, const QString &mimeType, qint64 fileSize,
               const QString &localPath, AttachmentType type);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString fileName() const { return get<QString>(FileName); }
    void setFileName(const QString &value) { set(FileName, value); }
    QString fileExtension() const { return get<QString>(FileExtension); }
    void setFileExtension(const QString &value) { set(FileExtension, value); }
    QString mimeType() const { return get<QString>(MimeType); }
    void setMimeType(const QString &value) { set(MimeType, value); }
    qint64 fileSize() const { return get<qint64>(FileSize); }
    void setFileSize(qint64 value) { set(FileSize, value); }
    QString localPath() const { return get<QString>(LocalPath); }
    void setLocalPath(const QString &value) { set(LocalPath, value); }
    std::optional<QString> extractedText() const { return getOptional<QString>(ExtractedText); }
    void setExtractedText(const std::optional<QString> &value) { setOptional(ExtractedText, value); }
    std::optional<QString> imageDescription() const { return getOptional<QString>(ImageDescription); }
    void setImageDescription(const std::optional<QString> &value) { setOptional(ImageDescription, value); }
    Date createdAt() const { return get<Date>(CreatedAt); }
    void setCreatedAt(const Date &value) { set(CreatedAt, value); }
    QString typeRawValue() const { return get<QString>(TypeRawValue); }
    void setTypeRawValue(const QString &value) { set(TypeRawValue, value); }

    // The AttachmentType of typeRawValue; unknown texts read as other.
    AttachmentType type() const;
    // The copy of the file: localPath under the documents folder. Empty when
    // localPath does not stay inside "Attachments/"; such a path is never used.
    QUrl fileURL() const;
    // fileSize as the desktop shows file sizes ("1.5 MB") in the current locale.
    QString formattedFileSize() const;

Q_SIGNALS:
    void idChanged();
    void fileNameChanged();
    void fileExtensionChanged();
    void mimeTypeChanged();
    void fileSizeChanged();
    void localPathChanged();
    void extractedTextChanged();
    void imageDescriptionChanged();
    void createdAtChanged();
    void typeRawValueChanged();

private:
    explicit Attachment(LoadingTag);
};
