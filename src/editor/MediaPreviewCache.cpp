#include "MediaPreviewCache.h"

#include "FileThumbnails.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

QString cacheKey(MediaPreviewCache::Kind kind, const QString &path)
{
    return QString::number(int(kind)) + u':' + path;
}

QImage makePicture(MediaPreviewCache::Kind kind, const QString &path)
{
    switch (kind) {
    case MediaPreviewCache::Kind::Image: return FileThumbnails::imageFileThumbnail(path);
    case MediaPreviewCache::Kind::PdfPage: return FileThumbnails::pdfPageThumbnail(path);
    case MediaPreviewCache::Kind::VideoFrame: return FileThumbnails::videoFrameThumbnail(path);
    }
    return {};
}

} // namespace

MediaPreviewCache &MediaPreviewCache::shared()
{
    static MediaPreviewCache cache;
    return cache;
}

std::optional<QImage> MediaPreviewCache::cachedPicture(Kind kind, const QString &path) const
{
    const auto found = m_pictures.constFind(cacheKey(kind, path));
    if (found == m_pictures.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QImage> MediaPreviewCache::picture(Kind kind, const QString &path)
{
    const QString key = cacheKey(kind, path);
    const auto found = m_pictures.constFind(key);
    if (found != m_pictures.constEnd())
        return *found;
    if (m_pending.contains(key))
        return std::nullopt;
    m_pending.insert(key);
    QPointer<MediaPreviewCache> self(this);
    QThreadPool::globalInstance()->start([self, kind, path, key] {
        const QImage picture = makePicture(kind, path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, picture, path] {
                if (self)
                    self->finish(key, picture, path);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

void MediaPreviewCache::finish(const QString &key, const QImage &picture, const QString &path)
{
    m_pending.remove(key);
    m_pictures.insert(key, picture);
    Q_EMIT pictureReady(path);
}
