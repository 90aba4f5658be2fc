/*
 * Answers picture requests from a memory cache and fills that cache from a pool of two worker
 * threads. thumbnail() returns a cached image or queues load(), whose result travels back through
 * a queued call to finish(), which stores it and announces the URL. Workers touch neither m_images
 * nor m_loading, so the two need no lock.
 */
#include "NoteThumbnailLoader.h"

#include "editor/FileThumbnails.h"

#include <QPointer>
#include <cmath>

namespace {

// About 300 thumbnails of 68 x 68 pixels.
constexpr int kCacheKilobytes = 6 * 1024;

} // namespace

NoteThumbnailLoader::NoteThumbnailLoader(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(2);
    m_images.setMaxCost(kCacheKilobytes);
}

NoteThumbnailLoader::~NoteThumbnailLoader()
{
    // Loads not yet begun are dropped and running ones waited for, so no worker outlives the
    // loader it reports to.
    m_pool.clear();
    m_pool.waitForDone();
}

QString NoteThumbnailLoader::keyOf(const QUrl &url, int targetSide)
{
    return QString::number(targetSide) + u' ' + url.toString();
}

bool NoteThumbnailLoader::isLoaded(const QUrl &url, int targetSide) const
{
    return m_images.contains(keyOf(url, targetSide));
}

QImage NoteThumbnailLoader::thumbnail(const QUrl &url, int targetSide)
{
    const QString key = keyOf(url, targetSide);
    if (const QImage *image = m_images.object(key))
        return *image;
    // A key already being loaded is not queued twice; a URL that is not a local file gets a null
    // image and no load.
    if (m_loading.contains(key) || !url.isLocalFile())
        return {};
    m_loading.insert(key);
    const QString path = url.toLocalFile();
    QPointer<NoteThumbnailLoader> self(this);
    m_pool.start(
        [self, key, url, path, targetSide] {
            const QImage image = load(path, targetSide);
            QMetaObject::invokeMethod(
                self.data(),
                [self, key, url, image] {
                    if (self)
                        self->finish(key, url, image);
                },
                Qt::QueuedConnection);
        },
        QThread::LowPriority);
    return {};
}

void NoteThumbnailLoader::finish(const QString &key, const QUrl &url, const QImage &image)
{
    m_loading.remove(key);
    // The cost is in kilobytes, like the cache's limit: 136 x 68 pixels at four bytes each cost
    // 36. A failed load has no bytes but still costs 1.
    const int cost = qMax(1, int(image.sizeInBytes() / 1024));
    m_images.insert(key, new QImage(image), cost);
    Q_EMIT thumbnailLoaded(url);
}

QImage NoteThumbnailLoader::load(const QString &path, int targetSide)
{
    // Decoded no smaller than the square it fills, however large the picture.
    const QImage image =
        FileThumbnails::imageFileThumbnail(path, QSize(targetSide, targetSide), Qt::KeepAspectRatioByExpanding);
    if (image.isNull())
        return {};
    return scaledToFill(image, targetSide);
}

QImage NoteThumbnailLoader::scaledToFill(const QImage &image, int targetSide)
{
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0)
        return image;
    // Small pictures are enlarged too: 20 x 40 for 68 gives max(3.4, 1.7) = 3.4, hence 68 x 136.
    const double scale = std::max(double(targetSide) / width, double(targetSide) / height);
    const QSize size(qMax(1, int(std::lround(width * scale))), qMax(1, int(std::lround(height * scale))));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void NoteThumbnailLoader::waitForDone()
{
    m_pool.waitForDone();
}
