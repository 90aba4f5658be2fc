#include "ContentDecoder.h"

#include <algorithm>
#include <zlib.h>

namespace {

// zlib's window bits for each encoding: gzip's wrapper, or deflate's (RFC 9110: a zlib stream).
constexpr int kGzipWindow = 15 + 16;
constexpr int kZlibWindow = 15;

} // namespace

struct ContentDecoder::Stream
{
    z_stream z{};
};

QByteArray ContentDecoder::offered()
{
    return QByteArrayLiteral("gzip, deflate");
}

ContentDecoder::ContentDecoder(const QByteArray &contentEncoding)
{
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        return;
    const bool gzip = encoding == "gzip" || encoding == "x-gzip";
    if (!gzip && encoding != "deflate") {
        m_known = false;
        return;
    }
    m_stream = std::make_unique<Stream>();
    if (inflateInit2(&m_stream->z, gzip ? kGzipWindow : kZlibWindow) != Z_OK) {
        m_stream.reset();
        m_known = false;
    }
}

bool ContentDecoder::isWhole() const
{
    return m_known && !m_failed && (!m_stream || !m_fed || m_ended);
}

ContentDecoder::~ContentDecoder()
{
    if (m_stream)
        inflateEnd(&m_stream->z);
}

bool ContentDecoder::expand(const QByteArray &encoded, qint64 most, QByteArray &out)
{
    if (!m_known || m_failed)
        return false;
    if (!m_stream) {
        out += encoded.left(most);
        return true;
    }
    m_fed = m_fed || !encoded.isEmpty();
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(encoded.constData()));
    z.avail_in = uInt(encoded.size());
    const qsizetype start = out.size();
    // Grown as the output comes, never ahead of it: a few bytes may stand for many megabytes.
    constexpr qint64 kStep = 64 * 1024;
    while (z.avail_in > 0 && out.size() - start < most) {
        const qint64 room = std::min(kStep, most - (out.size() - start));
        const qsizetype at = out.size();
        out.resize(at + room);
        z.next_out = reinterpret_cast<Bytef *>(out.data() + at);
        z.avail_out = uInt(room);
        const int result = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - qsizetype(z.avail_out));
        // At the end of one gzip member, another may follow.
        const bool next = result == Z_STREAM_END && inflateReset(&z) == Z_OK;
        if (result != Z_OK && !next) {
            m_failed = true;
            return false;
        }
        m_ended = next;
    }
    return true;
}
