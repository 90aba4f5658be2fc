#include "CompactText.h"

#include <algorithm>
#include <cstring>
#include <lz4hc.h>
#include <vector>

namespace {

// Below this size the rest is not worth a step of expanding.
constexpr qsizetype kCompressFrom = 256;
// Slower to make than the fast level, as fast to expand, and smaller: the
// text is compressed once and read again at every search. Higher levels
// gain little more at half the speed.
constexpr int kLevel = 4;
// The buffer of a searching thread is kept up to this size.
constexpr size_t kKeptBuffer = size_t(1) << 20;

} // namespace

CompactText CompactText::compress(QByteArrayView text)
{
    const QByteArrayView rest = text.sliced(std::min(text.size(), kPlainStart));
    if (rest.size() < kCompressFrom || text.size() > LZ4_MAX_INPUT_SIZE)
        return CompactText(text.toByteArray(), text.size());
    QByteArray bytes(kPlainStart + LZ4_compressBound(int(rest.size())), Qt::Uninitialized);
    std::memcpy(bytes.data(), text.data(), size_t(kPlainStart));
    const int packed = LZ4_compress_HC(rest.data(), bytes.data() + kPlainStart, int(rest.size()),
                                       int(bytes.size() - kPlainStart), kLevel);
    if (packed <= 0 || packed >= rest.size())
        return CompactText(text.toByteArray(), text.size());
    bytes.truncate(kPlainStart + packed);
    bytes.squeeze();
    return CompactText(std::move(bytes), text.size());
}

CompactText CompactText::fromStored(const QByteArray &bytes, qint64 size)
{
    const bool fits = size == bytes.size() || (size > bytes.size() && size > kPlainStart && bytes.size() > kPlainStart);
    if (!fits || size > LZ4_MAX_INPUT_SIZE)
        return CompactText(QByteArray(), -1);
    return CompactText(bytes, qsizetype(size));
}

QByteArrayView CompactText::View::plainStart() const
{
    return isCompressed() ? m_bytes.first(kPlainStart) : m_bytes;
}

QByteArrayView CompactText::View::expanded(qsizetype offset, qsizetype length) const
{
    offset = std::clamp<qsizetype>(offset, 0, size());
    length = std::min(length, size() - offset);
    if (!isCompressed() || offset + length <= kPlainStart)
        return m_bytes.sliced(offset, length);
    // The buffer holds the text from `from` on: the plain part asked for, then
    // the rest expanded as far as asked.
    const qsizetype from = std::min(offset, kPlainStart);
    const qsizetype plain = kPlainStart - from;
    const qsizetype restWanted = offset + length - kPlainStart;
    thread_local std::vector<char> buffer;
    const size_t needed = size_t(plain + size() - kPlainStart);
    // Grown for the longest text expanded so far; one exceptionally long
    // text does not keep a search thread's memory after it.
    if (buffer.size() < needed || buffer.size() > std::max(needed, kKeptBuffer))
        buffer = std::vector<char>(std::max(needed, std::min(kKeptBuffer, 2 * buffer.size())));
    std::memcpy(buffer.data(), m_bytes.data() + from, size_t(plain));
    const char *packed = m_bytes.data() + kPlainStart;
    const int packedSize = int(m_bytes.size() - kPlainStart);
    const int capacity = int(buffer.size() - plain);
    // Expanding all of it skips the checks for stopping early.
    const int made = restWanted == size() - kPlainStart
        ? LZ4_decompress_safe(packed, buffer.data() + plain, packedSize, capacity)
        : LZ4_decompress_safe_partial(packed, buffer.data() + plain, packedSize, int(restWanted), capacity);
    if (made < restWanted)
        return {};
    return QByteArrayView(buffer.data() + (offset - from), length);
}

QByteArray CompactText::toByteArray() const
{
    return expanded(0, size()).toByteArray();
}
