#include "FileThumbnails.h"

#include "platform/HeifImageReader.h"
#include "platform/ImageSize.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QTransform>
#include <poppler-qt6.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <mutex>

namespace FileThumbnails {

namespace {

QImage frameToImage(const AVFrame *frame)
{
    if (frame->width <= 0 || frame->height <= 0)
        return {};
    SwsContext *scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                        frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return {};
    QImage image(frame->width, frame->height, QImage::Format_RGBA8888);
    uint8_t *destination[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, destination, destinationStride);
    sws_freeContext(scaler);
    return image;
}

// Clockwise degrees, a multiple of 90, that put the frames upright.
int displayRotation(const AVStream *stream)
{
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(counterClockwise))
        return 0;
    int clockwise = int(std::lround(-counterClockwise / 90.0)) * 90;
    clockwise %= 360;
    return clockwise < 0 ? clockwise + 360 : clockwise;
}

// The libraries' own messages about broken files would only repeat what a
// missing thumbnail already says.
void silenceLibav()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

void silencePoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant()); });
}

} // namespace

QImage videoFrameThumbnail(const QString &path, double seconds)
{
    silenceLibav();
    AVFormatContext *container = nullptr;
    if (avformat_open_input(&container, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    const auto closeContainer = qScopeGuard([&] { avformat_close_input(&container); });
    if (avformat_find_stream_info(container, nullptr) < 0)
        return {};
    const AVCodec *codec = nullptr;
    const int index = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return {};
    AVStream *stream = container->streams[index];
    AVCodecContext *decoder = avcodec_alloc_context3(codec);
    const auto freeDecoder = qScopeGuard([&] { avcodec_free_context(&decoder); });
    if (!decoder || avcodec_parameters_to_context(decoder, stream->codecpar) < 0
        || avcodec_open2(decoder, codec, nullptr) < 0)
        return {};

    int64_t target = av_rescale_q(int64_t(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    if (av_seek_frame(container, index, target, AVSEEK_FLAG_BACKWARD) >= 0)
        avcodec_flush_buffers(decoder);

    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    const auto freeBuffers = qScopeGuard([&] {
        av_packet_free(&packet);
        av_frame_free(&frame);
    });
    QImage picture;
    bool reached = false;
    const auto receiveFrames = [&] {
        while (!reached && avcodec_receive_frame(decoder, frame) >= 0) {
            picture = frameToImage(frame);
            const int64_t time = frame->best_effort_timestamp;
            reached = time == AV_NOPTS_VALUE || time >= target;
            av_frame_unref(frame);
        }
    };
    while (!reached && av_read_frame(container, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            receiveFrames();
        av_packet_unref(packet);
    }
    if (!reached && avcodec_send_packet(decoder, nullptr) >= 0)
        receiveFrames();

    const int rotation = displayRotation(stream);
    if (!picture.isNull() && rotation != 0)
        picture = picture.transformed(QTransform().rotate(rotation));
    return picture;
}

QImage pdfPageThumbnail(const QString &path, int side)
{
    silencePoppler();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return {};
    const QSizeF pageSize = page->pageSizeF();
    if (pageSize.width() <= 0 || pageSize.height() <= 0)
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    constexpr qreal ratio = 2.0;
    const qreal scale = side / qMax(pageSize.width(), pageSize.height());
    const qreal dpi = 72.0 * scale * ratio;
    const QImage rendered = page->renderToImage(dpi, dpi);
    if (rendered.isNull())
        return {};
    QImage thumbnail(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.drawImage(
        QPointF((thumbnail.width() - rendered.width()) / 2.0, (thumbnail.height() - rendered.height()) / 2.0),
        rendered);
    painter.end();
    thumbnail.setDevicePixelRatio(ratio);
    return thumbnail;
}

QImage imageFileThumbnail(const QString &path)
{
    if (HeifImageReader::isHeif(path))
        return HeifImageReader::read(path, MaxDecodedPixels);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

// The original is decoded once, measured and let go; only the shown size is kept.
DisplayPicture imageFileDisplayPicture(const QString &path, int maxPixelWidth)
{
    const QImage original = imageFileThumbnail(path);
    if (original.isNull())
        return {};
    const QSizeF points = imagePointSize(original);
    if (original.width() <= maxPixelWidth)
        return {original, points};
    return {original.scaledToWidth(maxPixelWidth, Qt::SmoothTransformation), points};
}

QSize imageFileHeaderSize(const QString &path)
{
    if (HeifImageReader::isHeif(path))
        return HeifImageReader::size(path);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

QSizeF imagePointSize(const QImage &image)
{
    return ImageSize::inPoints(image);
}

QSizeF fileCardPreviewSize(const QSizeF &thumbnailSize)
{
    const qreal w = thumbnailSize.width();
    const qreal h = thumbnailSize.height();
    if (!(w > 0) || !(h > 0))
        return QSizeF(425, 293);
    const qreal scale = 425.0 / w;
    qreal width = w;
    qreal pictureHeight = h;
    if (scale < 1) {
        width = 425;
        pictureHeight = h * scale;
    }
    return QSizeF(qMax<qreal>(width, 120), qMax<qreal>(pictureHeight, 80) + 38);
}

} // namespace FileThumbnails
