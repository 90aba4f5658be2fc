#pragma once

#include <QByteArray>
#include <QList>
#include <zlib.h>

// Bodies sent with "Content-Encoding: gzip", made with zlib, for tests of
// clients that take compressed answers.
namespace Gzip {

// `data` compressed whole into one gzip member.
inline QByteArray compressed(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16 /* a gzip wrapper */, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A gzip stream without end, as the parts of an endless chunked answer (HttpReply::endless repeats the last):
// the gzip header with the first block, then a block that repeats, each expanding to `blockBytes` zero bytes.
// Every block stands alone (a full flush), so the same bytes may follow themselves for ever.
inline QList<QByteArray> endlessZeros(qint64 blockBytes)
{
    const QByteArray zeros(blockBytes, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const auto deflated = [&stream, &zeros] {
        QByteArray out(qsizetype(deflateBound(&stream, uLong(zeros.size()))) + 64, Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = uInt(zeros.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, Z_FULL_FLUSH);
        out.resize(out.size() - qsizetype(stream.avail_out));
        return out;
    };
    const QByteArray first = deflated();
    const QByteArray repeated = deflated();
    deflateEnd(&stream);
    return {first, repeated};
}

} // namespace Gzip
