#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <optional>

// Decoded images, PDF page thumbnails and video frames for the editor's
// inline images and file cards, made on worker threads and kept for the life
// of the program. Lives on the main thread; pictureReady() tells the editor's
// objects to lay themselves out again.
class MediaPreviewCache : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Image, PdfPage, VideoFrame };

    static MediaPreviewCache &shared();

    // The picture when it is made (a null image when it cannot be made);
    // nothing while it is being made. The first call starts making it.
    std::optional<QImage> picture(Kind kind, const QString &path);
    // The picture when it is made, without starting anything.
    std::optional<QImage> cachedPicture(Kind kind, const QString &path) const;

Q_SIGNALS:
    void pictureReady(const QString &path);

private:
    MediaPreviewCache() = default;
    void finish(const QString &key, const QImage &picture, const QString &path);

    QHash<QString, QImage> m_pictures;
    QSet<QString> m_pending;
};
