/*
 * Loads preview pictures off the calling thread and keeps them in a cache limited by bytes. A miss
 * in picture() queues a pool job and returns nothing; the job's result is posted to the
 * application object's thread, where finish() stores it and then emits pictureReady, after which a
 * repeated request finds it. The const lookups read the same cache without starting a load.
 */
#include "MediaPreviewCache.h"

#include "FileThumbnails.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <cmath>

namespace {

QString cacheKey(MediaPreviewCache::Kind kind, const QString &path)
{
    // The kind is part of the key, so one path requested as two kinds has two entries.
    return QString::number(int(kind)) + u':' + path;
}

// The widest an inline image is drawn, in pixels of the sharpest screen.
int maxImagePixelWidth()
{
    qreal ratio = 1;
    if (qGuiApp) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (const QScreen *screen : screens)
            ratio = qMax(ratio, screen->devicePixelRatio());
    }
    return int(std::ceil(MediaPreviewCache::MaxImagePointWidth * ratio));
}

} // namespace

MediaPreviewCache::MediaPreviewCache() : m_pictures(DefaultBudgetBytes) {}

MediaPreviewCache &MediaPreviewCache::shared()
{
    static MediaPreviewCache cache;
    return cache;
}

std::optional<QImage> MediaPreviewCache::cachedPicture(Kind kind, const QString &path) const
{
    if (const Entry *entry = m_pictures.object(cacheKey(kind, path)))
        return entry->picture;
    return std::nullopt;
}

std::optional<QSizeF> MediaPreviewCache::pointSize(Kind kind, const QString &path) const
{
    if (const Entry *entry = m_pictures.object(cacheKey(kind, path)))
        return entry->pointSize;
    return std::nullopt;
}

std::optional<QImage> MediaPreviewCache::picture(Kind kind, const QString &path)
{
    const QString key = cacheKey(kind, path);
    if (const Entry *entry = m_pictures.object(key))
        return entry->picture;
    // A load for this key is already under way; its pictureReady serves this caller too.
    if (m_pending.contains(key))
        return std::nullopt;
    m_pending.insert(key);
    QPointer<MediaPreviewCache> self(this);
    // Worked out before the job starts, so the worker thread doesn't touch the screens.
    const int maxWidth = maxImagePixelWidth();
    QThreadPool::globalInstance()->start([self, kind, path, key, maxWidth] {
        Entry entry;
        switch (kind) {
        case Kind::Image: {
            FileThumbnails::DisplayPicture shown = FileThumbnails::imageFileDisplayPicture(path, maxWidth);
            entry = {std::move(shown.picture), shown.pointSize};
            break;
        }
        case Kind::PdfPage: entry.picture = FileThumbnails::pdfPageThumbnail(path); break;
        case Kind::VideoFrame: entry.picture = FileThumbnails::videoFrameThumbnail(path); break;
        }
        // Pixels divided by the picture's own ratio: 400 pixels at ratio 2 give 200 points.
        if (kind != Kind::Image)
            entry.pointSize = entry.picture.deviceIndependentSize();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, entry, path] {
                if (self)
                    self->finish(key, entry, path);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

void MediaPreviewCache::finish(const QString &key, const Entry &entry, const QString &path)
{
    m_pending.remove(key);
    // A picture larger than the whole budget is still kept, alone.
    const qint64 cost = qMin<qint64>(qMax<qint64>(entry.picture.sizeInBytes(), 1), m_pictures.maxCost());
    // The cache owns the entry. A null picture is stored too, at cost 1, so repeated requests
    // don't reload it while it stays cached.
    m_pictures.insert(key, new Entry(entry), cost);
    Q_EMIT pictureReady(path);
}
