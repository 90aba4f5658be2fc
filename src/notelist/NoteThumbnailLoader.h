#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUrl>

// The small pictures beside note previews. A picture is read and scaled on a
// worker thread, at twice the side it is shown at, so that its shorter side
// fills the square; thumbnailLoaded() reports it on the main thread. A loaded
// picture (or the failure to load one) stays for its URL while it is drawn
// again and again; nothing is cached in files.
class NoteThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    explicit NoteThumbnailLoader(QObject *parent = nullptr);
    ~NoteThumbnailLoader() override;

    // The picture for url at targetSide pixels: a null image while it is
    // loading or when it cannot be read (isLoaded() tells them apart). The
    // first request starts the load.
    QImage thumbnail(const QUrl &url, int targetSide);
    bool isLoaded(const QUrl &url, int targetSide) const;

    // Reads the image file and scales it with scaledToFill(); a null image
    // when the file cannot be read as an image. Safe on any thread.
    static QImage load(const QString &path, int targetSide);
    // The image scaled by the larger of targetSide / width and targetSide /
    // height, so that both sides are at least targetSide (400 x 100 for 68
    // gives 272 x 68); an empty image is returned as it is.
    static QImage scaledToFill(const QImage &image, int targetSide);

    // Waits for every load started so far (tests, shutdown).
    void waitForDone();

Q_SIGNALS:
    void thumbnailLoaded(const QUrl &url);

private:
    static QString keyOf(const QUrl &url, int targetSide);
    void finish(const QString &key, const QUrl &url, const QImage &image);

    QThreadPool m_pool;
    QCache<QString, QImage> m_images;
    QSet<QString> m_loading;
};
