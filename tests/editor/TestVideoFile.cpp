#include "TestVideoFile.h"

#include <QFile>
#include <QScopeGuard>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

bool writePackets(AVCodecContext *encoder, AVFormatContext *output, AVStream *stream, const AVFrame *frame)
{
    if (avcodec_send_frame(encoder, frame) < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    while (avcodec_receive_packet(encoder, packet) >= 0) {
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0) {
            av_packet_free(&packet);
            return false;
        }
    }
    av_packet_free(&packet);
    return true;
}

} // namespace

bool writeTestVideo(const QString &path, int width, int height, int rotation)
{
    const QByteArray fileName = QFile::encodeName(path);
    AVFormatContext *output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, "mp4", fileName.constData()) < 0)
        return false;
    const auto freeOutput = qScopeGuard([&] {
        if (output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
    });
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream *stream = avformat_new_stream(output, nullptr);
    AVCodecContext *encoder = avcodec_alloc_context3(codec);
    const auto freeEncoder = qScopeGuard([&] { avcodec_free_context(&encoder); });
    if (!codec || !stream || !encoder)
        return false;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, 10};
    encoder->framerate = AVRational{10, 1};
    encoder->gop_size = 5;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return false;
    stream->time_base = encoder->time_base;
    if (rotation != 0) {
        auto *matrix = reinterpret_cast<int32_t *>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix)
            return false;
        av_display_rotation_set(matrix, rotation);
    }
    if (avio_open(&output->pb, fileName.constData(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(output, nullptr) < 0)
        return false;

    AVFrame *frame = av_frame_alloc();
    const auto freeFrame = qScopeGuard([&] { av_frame_free(&frame); });
    frame->format = encoder->pix_fmt;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0)
        return false;
    for (int index = 0; index < 10; ++index) {
        if (av_frame_make_writable(frame) < 0)
            return false;
        const uint8_t luma = index < 3 ? 16 : 235;
        for (int y = 0; y < height; ++y)
            memset(frame->data[0] + y * frame->linesize[0], luma, size_t(width));
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < height / 2; ++y)
                memset(frame->data[plane] + y * frame->linesize[plane], 128, size_t(width / 2));
        }
        frame->pts = index;
        if (!writePackets(encoder, output, stream, frame))
            return false;
    }
    return writePackets(encoder, output, stream, nullptr) && av_write_trailer(output) >= 0;
}
