// The module libquillet_video.so: the only code that calls FFmpeg.
#include "VideoModule.h"

#include <QFile>
#include <QScopeGuard>
#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <mutex>

namespace {

QImage frameToImage(const AVFrame *frame)
{
    if (frame->width <= 0 || frame->height <= 0)
        return {};
    // Source and target have the same size, so only the pixel format changes, to the byte order of
    // Format_RGBA8888.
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
    // A matrix turned by -90 gives 90; one turned by 90 gives -90, which the last line brings to
    // 270.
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

QImage frame(const QString &path, double seconds)
{
    silenceLibav();
    AVFormatContext *container = nullptr;
    if (avformat_open_input(&container, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {};
    // The guards run in reverse order on every return: packet and frame, decoder, then the
    // container, which owns the stream used until the end.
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

    // The target is in the stream's own time units: 2.5 seconds at a time base of 1/90000 is
    // 225000, and a stream that starts at 3000 makes it 228000.
    int64_t target = av_rescale_q(int64_t(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    // Seeks to a key frame at or before the target, as the frames after it need it for decoding. A
    // failed seek is no error: frames are then read from the current position.
    if (av_seek_frame(container, index, target, AVSEEK_FLAG_BACKWARD) >= 0)
        avcodec_flush_buffers(decoder);

    AVPacket *packet = av_packet_alloc();
    AVFrame *decoded = av_frame_alloc();
    const auto freeBuffers = qScopeGuard([&] {
        av_packet_free(&packet);
        av_frame_free(&decoded);
    });
    QImage picture;
    bool reached = false;
    // Each frame replaces the one before, so picture holds the last decoded one if the target is
    // never reached. With a target of 225000, frames at 219000 and 222000 are passed and one at
    // 225000 ends the search; a frame without a timestamp ends it too.
    const auto receiveFrames = [&] {
        while (!reached && avcodec_receive_frame(decoder, decoded) >= 0) {
            picture = frameToImage(decoded);
            const int64_t time = decoded->best_effort_timestamp;
            reached = time == AV_NOPTS_VALUE || time >= target;
            av_frame_unref(decoded);
        }
    };
    while (!reached && av_read_frame(container, packet) >= 0) {
        // Packets of other streams, and those the decoder refuses, are skipped.
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            receiveFrames();
        av_packet_unref(packet);
    }
    // A null packet makes the decoder hand out the frames it still holds back at the end of the
    // file.
    if (!reached && avcodec_send_packet(decoder, nullptr) >= 0)
        receiveFrames();

    const int rotation = displayRotation(stream);
    if (!picture.isNull() && rotation != 0)
        picture = picture.transformed(QTransform().rotate(rotation));
    return picture;
}

constexpr VideoModuleTable kTable{frame};

} // namespace

// C linkage keeps the name unmangled, so it can be looked up as written; another version gets null
// instead of the table.
extern "C" Q_DECL_EXPORT const void *quilletVideoModule(int version)
{
    return version == VideoModuleTable::Version ? &kTable : nullptr;
}
