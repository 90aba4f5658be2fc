#pragma once

#include "platform/store/Record.h"

#include <QSizeF>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>

// The image layer's own errors, each with its description in the interface's language.
enum class NoteImageError { InvalidImageData, UnsupportedFormat, SaveFailed };
QString description(NoteImageError error);

// Why NoteImage::save failed: one of the image layer's own errors, or a file
// error (the folder or the file could not be made) with the system's own text.
struct NoteImageSaveError
{
    std::optional<NoteImageError> imageError; // absent for a file error
    QString fileErrorText;

    bool isFileError() const { return !imageError; }
    QString description() const;
};

// An image file written under NoteImages by NoteImage::store, not yet
// described by a record. A plain value: any thread may make one.
struct NoteImageFile
{
    QUuid id;
    QString fileName;
    QString localPath;
    QSizeF size; // in points
    qint64 byteCount = 0;
};

class NoteImage : public Record
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString localPath READ localPath WRITE setLocalPath NOTIFY localPathChanged)
    Q_PROPERTY(qint64 width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(qint64 height READ height WRITE setHeight NOTIFY heightChanged)
    Q_PROPERTY(qint64 fileSize READ fileSize WRITE setFileSize NOTIFY fileSizeChanged)
    Q_PROPERTY(Date createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property { Id, FileName, LocalPath, Width, Height, FileSize, CreatedAt };

    static EntityDescription &entityDescription();

    // A new record in no context describing an image file under NoteImages.
    NoteImage(const QString &fileName, const QString &localPath, qint64 width, qint64 height, qint64 fileSize);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString fileName() const { return get<QString>(FileName); }
    void setFileName(const QString &value) { set(FileName, value); }
    QString localPath() const { return get<QString>(LocalPath); }
    void setLocalPath(const QString &value) { set(LocalPath, value); }
    qint64 width() const { return get<qint64>(Width); }
    void setWidth(qint64 value) { set(Width, value); }
    qint64 height() const { return get<qint64>(Height); }
    void setHeight(qint64 value) { set(Height, value); }
    qint64 fileSize() const { return get<qint64>(FileSize); }
    void setFileSize(qint64 value) { set(FileSize, value); }
    Date createdAt() const { return get<Date>(CreatedAt); }
    void setCreatedAt(const Date &value) { set(CreatedAt, value); }

    // The image file: localPath under the documents folder. Empty when
    // localPath does not stay inside "NoteImages/"; such a path is never used.
    QUrl fileURL() const;

    // Writes imageData unchanged as a new file "NoteImages/<UUID>.<extension>"
    // and returns a record describing it, in no context and owned by the
    // caller; its id is that UUID. fileExtension carries a file name as the
    // user knows it ("Pasted Image.png"), which becomes the record's fileName;
    // its extension, lower-cased, names the file when it is an image
    // extension, else "png". Data that is not a readable image fails with
    // InvalidImageData and touches nothing on disk.
    static std::unique_ptr<NoteImage> save(const QByteArray &imageData, const QString &fileExtension,
                                           NoteImageSaveError *error = nullptr);
    // save() in two steps: the file alone, on any thread (slow for a big
    // picture), then the record that describes it, on the thread that
    // will own it.
    static std::optional<NoteImageFile> store(const QByteArray &imageData, const QString &fileExtension,
                                              NoteImageSaveError *error = nullptr);
    static std::unique_ptr<NoteImage> describing(const NoteImageFile &file);

Q_SIGNALS:
    void idChanged();
    void fileNameChanged();
    void localPathChanged();
    void widthChanged();
    void heightChanged();
    void fileSizeChanged();
    void createdAtChanged();

private:
    explicit NoteImage(LoadingTag);
};
