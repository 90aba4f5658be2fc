/*
 * Turns image bytes into a file under the documents folder and a record that points to it. store()
 * checks the bytes, prepares the folder, writes the file and returns a plain value; describing()
 * turns that value into a NoteImage; save() runs one after the other. The record keeps a path
 * relative to the documents folder, which fileURL() resolves through DocumentPath. A failure gives
 * an empty result and, if the caller passed an error pointer, the reason.
 */
#include "NoteImage.h"

#include "platform/AppPaths.h"
#include "platform/DocumentPath.h"
#include "platform/ImageSize.h"
#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>

EntityDescription &NoteImage::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("NoteImage", &staticMetaObject,
                                    {
                                        P::attribute("id", AttributeType::Uuid),
                                        P::attribute("fileName", AttributeType::String),
                                        P::attribute("localPath", AttributeType::String),
                                        P::attribute("width", AttributeType::Int),
                                        P::attribute("height", AttributeType::Int),
                                        P::attribute("fileSize", AttributeType::Int),
                                        P::attribute("createdAt", AttributeType::Date),
                                    },
                                    [] { return new NoteImage(Loading); });
    return entity;
}

NoteImage::NoteImage(LoadingTag tag) : Record(entityDescription(), tag) {}

NoteImage::NoteImage(const QString &fileName, const QString &localPath, qint64 width, qint64 height, qint64 fileSize)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setFileName(fileName);
    setLocalPath(localPath);
    setWidth(width);
    setHeight(height);
    setFileSize(fileSize);
    setCreatedAt(Date::now());
}

QString description(NoteImageError error)
{
    // There is no default case, so a compiler that checks enum switches can point out a new
    // enumerator without a text. The return at the end serves values outside the enum.
    switch (error) {
    case NoteImageError::InvalidImageData: return qtTrId("noteImage.error.invalidImageData");
    case NoteImageError::UnsupportedFormat: return qtTrId("noteImage.error.unsupportedFormat");
    case NoteImageError::SaveFailed: return qtTrId("noteImage.error.saveFailed");
    }
    return {};
}

QString NoteImageSaveError::description() const
{
    // The leading :: is needed: inside the struct, the member description() hides the free
    // function of the same name.
    return imageError ? ::description(*imageError) : fileErrorText;
}

namespace {

// Names the folder on disk, begins each localPath that store() makes, and is the folder fileURL()
// passes on. Saved records carry this prefix, so after a rename they would no longer match.
const QString kFolder = QStringLiteral("NoteImages");

// The lower-cased extension of the name when it is an image extension, else "png".
QString storedExtension(const QString &fileName)
{
    static const QStringList imageExtensions = {"jpg", "jpeg", "png", "gif", "heic", "webp", "tiff", "bmp"};
    // suffix() is what follows the last dot: "Photo.JPG" gives "jpg". A bare "jpg" has no dot, so
    // its suffix is empty and the result is "png".
    const QString extension = QFileInfo(fileName).suffix().toLower();
    return imageExtensions.contains(extension) ? extension : QStringLiteral("png");
}

void report(NoteImageSaveError *error, NoteImageSaveError value)
{
    // Callers may pass null. Nothing is reported on success, so the return value, not the error,
    // tells whether a call worked.
    if (error)
        *error = std::move(value);
}

// Writes the bytes whole or not at all (a failed write leaves nothing
// behind). The file is readable by the user only.
bool writeFile(const QString &path, const QByteArray &data, QString *errorText)
{
    return WholeFile::save(path, data, errorText, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QUrl NoteImage::fileURL() const
{
    return DocumentPath::fileUrl(localPath(), kFolder);
}

std::unique_ptr<NoteImage> NoteImage::save(const QByteArray &imageData, const QString &fileExtension,
                                           NoteImageSaveError *error)
{
    const std::optional<NoteImageFile> file = store(imageData, fileExtension, error);
    return file ? describing(*file) : nullptr;
}

std::optional<NoteImageFile> NoteImage::store(const QByteArray &imageData, const QString &fileExtension,
                                              NoteImageSaveError *error)
{
    const std::optional<QSizeF> size = ImageSize::inPoints(imageData);
    if (!size) {
        report(error, {NoteImageError::InvalidImageData, {}});
        return std::nullopt;
    }
    const QString folder = AppPaths::documentsFolder() + u'/' + kFolder;
    if (!AppPaths::ensurePrivateFolder(folder)) {
        // Read errno at once: building the message below may make calls that overwrite it.
        const int code = errno;
        report(error, {std::nullopt, QStringLiteral("%1: %2").arg(folder, qt_error_string(code))});
        return std::nullopt;
    }
    const QUuid id = QUuid::createUuid();
    // The user's name contributes just its extension, so two pictures both called "Pasted
    // Image.png" get separate files.
    const QString storedName = id.toString(QUuid::WithoutBraces).toUpper() + u'.' + storedExtension(fileExtension);
    QString errorText;
    if (!writeFile(folder + u'/' + storedName, imageData, &errorText)) {
        report(error, {std::nullopt, errorText});
        return std::nullopt;
    }
    return NoteImageFile{id, fileExtension, kFolder + u'/' + storedName, *size, qint64(imageData.size())};
}

std::unique_ptr<NoteImage> NoteImage::describing(const NoteImageFile &file)
{
    // The casts drop fractions: a width of 120.5 points is stored as 120.
    auto image = std::make_unique<NoteImage>(file.fileName, file.localPath, qint64(file.size.width()),
                                             qint64(file.size.height()), file.byteCount);
    // Replaces the id the constructor has just made, so that the record and its file share one
    // UUID.
    image->setId(file.id);
    return image;
}
