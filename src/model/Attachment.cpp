/*
 * Describes attached files as stored records and sorts them into kinds. The kind is kept as text:
 * the public constructor writes it with rawValue, and type() turns it back through
 * attachmentTypeFromRawValue, so the two mappings must agree. The file itself is not kept in the
 * record; localPath is stored and fileURL resolves it at each call. The constructor takes the kind
 * from its caller and does not derive it from the extension.
 */
#include "Attachment.h"

#include "platform/DocumentPath.h"
#include "platform/locale/ByteCountFormatter.h"

// Built once, on the first call, and shared by both constructors. The list follows the order of
// the Property enum, whose values the accessors pass to get and set, so a new property needs the
// same place in both.
EntityDescription &Attachment::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("Attachment", &staticMetaObject,
                                    {
                                        P::attribute("id", AttributeType::Uuid),
                                        P::attribute("fileName", AttributeType::String),
                                        P::attribute("fileExtension", AttributeType::String),
                                        P::attribute("mimeType", AttributeType::String),
                                        P::attribute("fileSize", AttributeType::Int),
                                        P::attribute("localPath", AttributeType::String),
                                        P::largeAttribute("extractedText", AttributeType::String, true),
                                        P::optionalAttribute("imageDescription", AttributeType::String),
                                        P::attribute("createdAt", AttributeType::Date),
                                        P::attribute("typeRawValue", AttributeType::String),
                                    },
                                    [] { return new Attachment(Loading); });
    return entity;
}

// Sets no property, so a record made through the factory above gets no fresh id or creation date.
Attachment::Attachment(LoadingTag tag) : Record(entityDescription(), tag) {}

std::optional<AttachmentType> attachmentTypeFromRawValue(QStringView raw)
{
    static const std::pair<const char16_t *, AttachmentType> cases[] = {
        {u"image", AttachmentType::Image}, {u"pdf", AttachmentType::Pdf},     {u"document", AttachmentType::Document},
        {u"audio", AttachmentType::Audio}, {u"video", AttachmentType::Video}, {u"other", AttachmentType::Other},
    };
    for (const auto &[text, type] : cases) {
        if (raw == QStringView(text))
            return type;
    }
    return std::nullopt;
}

// Texts must stay equal to those in attachmentTypeFromRawValue, since they are what the record
// stores; changing one makes existing records read as other.
QString rawValue(AttachmentType type)
{
    switch (type) {
    case AttachmentType::Image: return QStringLiteral("image");
    case AttachmentType::Pdf: return QStringLiteral("pdf");
    case AttachmentType::Document: return QStringLiteral("document");
    case AttachmentType::Audio: return QStringLiteral("audio");
    case AttachmentType::Video: return QStringLiteral("video");
    case AttachmentType::Other: return QStringLiteral("other");
    }
    // Reached only for a value outside the enumerators; the switch has no default, which lets a
    // compiler warn about an unhandled new kind.
    return QStringLiteral("other");
}

Attachment::Attachment(const QString &fileName, const QString &fileExtension, const QString &mimeType, qint64 fileSize,
                       const QString &localPath, AttachmentType type)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setFileName(fileName);
    setFileExtension(fileExtension);
    setMimeType(mimeType);
    setFileSize(fileSize);
    setLocalPath(localPath);
    setTypeRawValue(rawValue(type));
    setCreatedAt(Date::now());
}

// The fallback affects only the result: an unknown stored text stays unchanged in typeRawValue.
AttachmentType Attachment::type() const
{
    return attachmentTypeFromRawValue(typeRawValue()).value_or(AttachmentType::Other);
}

QUrl Attachment::fileURL() const
{
    return DocumentPath::fileUrl(localPath(), QStringLiteral("Attachments"));
}

QString Attachment::formattedFileSize() const
{
    return ByteCountFormatter::fileStyle(fileSize());
}

AttachmentType attachmentTypeFromFileExtension(const QString &fileExtension)
{
    static const std::pair<AttachmentType, QStringList> kinds[] = {
        {AttachmentType::Image, {"jpg", "jpeg", "png", "gif", "heic", "webp", "tiff", "bmp"}},
        {AttachmentType::Pdf, {"pdf"}},
        {AttachmentType::Document, {"doc", "docx", "txt", "rtf", "pages", "odt", "md"}},
        {AttachmentType::Audio, {"mp3", "wav", "m4a", "aac", "ogg", "flac"}},
        {AttachmentType::Video, {"mp4", "mov", "avi", "mkv", "webm"}},
    };
    // The lists are in lower case, so "JPG" becomes "jpg" and gives Image. The whole text must
    // match an entry: ".pdf" with its dot gives Other.
    const QString extension = fileExtension.toLower();
    for (const auto &[type, extensions] : kinds) {
        if (extensions.contains(extension))
            return type;
    }
    return AttachmentType::Other;
}
