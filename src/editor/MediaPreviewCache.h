#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <optional>

// Pictures for the editor's inline images and file cards: images decoded at
// the size they are shown (425 points wide at most, at the screen's pixel
// ratio), PDF page thumbnails and video frames, made on worker threads. The
// cache is bounded in bytes; a picture pushed out is made again when next
// drawn. Originals are decoded only where they are shown whole (the image
// preview). Lives on the main thread; pictureReady() tells the editor's
// objects to lay themselves out again.
class MediaPreviewCache : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Image, PdfPage, VideoFrame };

    static constexpr qreal MaxImagePointWidth = 425;
    static constexpr qint64 DefaultBudgetBytes = 128 * 1024 * 1024;

    static MediaPreviewCache &shared();

    // The picture when it is made (a null image when it cannot be made);
    // nothing while it is being made. The first call starts making it.
    std::optional<QImage> picture(Kind kind, const QString &path);
    // The picture when it is made, without starting anything.
    std::optional<QImage> cachedPicture(Kind kind, const QString &path) const;
    // The whole image's size in points, once its picture is made.
    std::optional<QSizeF> pointSize(Kind kind, const QString &path) const;

    void setBudget(qint64 bytes) { m_pictures.setMaxCost(bytes); }
    qint64 budget() const { return m_pictures.maxCost(); }
    qint64 usedBytes() const { return m_pictures.totalCost(); }

Q_SIGNALS:
    void pictureReady(const QString &path);

private:
    struct Entry
    {
        QImage picture;
        QSizeF pointSize;
    };

    MediaPreviewCache();
    void finish(const QString &key, const Entry &entry, const QString &path);

    QCache<QString, Entry> m_pictures;
    QSet<QString> m_pending;
};
