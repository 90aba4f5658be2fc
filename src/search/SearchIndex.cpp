#include "SearchIndex.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Lower-case letters, digits and the space have classes of their own; every
// other byte shares one of the remaining classes.
constexpr int classOf(int c, int exactClasses, int classes)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    if (c == ' ')
        return 36;
    return exactClasses + (c * 7) % (classes - exactClasses);
}

template<int ExactClasses, int Classes> constexpr std::array<quint8, 256> classTable()
{
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = quint8(classOf(c, ExactClasses, Classes));
    return table;
}

} // namespace

int SearchIndex::pairClass(uchar c)
{
    static constexpr std::array<quint8, 256> table = classTable<kExactPairClasses, kPairClasses>();
    return table[c];
}

quint16 SearchIndex::pairBit(uchar a, uchar b)
{
    static_assert(kPairClasses * kPairClasses <= kPairBits);
    return quint16(kByteBits + pairClass(a) * kPairClasses + pairClass(b));
}

quint16 SearchIndex::tripleBit(uchar a, uchar b, uchar c)
{
    return quint16(kByteBits + kPairBits + (((a * 0x9E3779B1u) ^ (b * 0x85EBCA77u) ^ (c * 0xC2B2AE3Du)) >> (32 - 12)));
}

SearchIndex::Probe SearchIndex::probeFor(QByteArrayView folded)
{
    Probe probe;
    const auto *d = reinterpret_cast<const uchar *>(folded.data());
    const qsizetype n = folded.size();
    const auto add = [&probe](quint16 bit) {
        if (!probe.bits.contains(bit))
            probe.bits.append(bit);
    };
    if (n == 1) {
        probe.kind = Probe::Kind::Byte;
        add(d[0]);
    } else if (n == 2) {
        probe.kind = Probe::Kind::Pair;
        probe.exact = pairClass(d[0]) < kExactPairClasses && pairClass(d[1]) < kExactPairClasses;
        add(pairBit(d[0], d[1]));
    } else if (n >= 3) {
        probe.kind = Probe::Kind::Triple;
        probe.exact = false;
        for (qsizetype i = 0; i + 1 < n; ++i) {
            add(pairBit(d[i], d[i + 1]));
            if (i + 2 < n)
                add(tripleBit(d[i], d[i + 1], d[i + 2]));
        }
    }
    return probe;
}

bool SearchIndex::isExact(const Probe &probe)
{
    return probe.exact;
}

void SearchIndex::ensureSlot(int slot)
{
    const size_t needed = (size_t(slot) / 64 + 1) * kBitsPerSlot;
    if (m_words.size() < needed)
        m_words.resize(needed, 0);
}

quint64 *SearchIndex::block(int slot)
{
    return m_words.data() + (size_t(slot) / 64) * kBitsPerSlot;
}

void SearchIndex::clear(int slot)
{
    if (size_t(slot) / 64 * kBitsPerSlot >= m_words.size())
        return;
    quint64 *words = block(slot);
    const quint64 keep = ~(quint64(1) << (slot & 63));
    for (int bit = 0; bit < kBitsPerSlot; ++bit)
        words[bit] &= keep;
}

void SearchIndex::record(int slot, std::initializer_list<QByteArrayView> texts)
{
    ensureSlot(slot);
    quint64 *words = block(slot);
    const quint64 mark = quint64(1) << (slot & 63);
    for (QByteArrayView text : texts) {
        const auto *d = reinterpret_cast<const uchar *>(text.data());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            words[d[i]] |= mark;
            if (i + 1 < n)
                words[pairBit(d[i], d[i + 1])] |= mark;
            if (i + 2 < n)
                words[tripleBit(d[i], d[i + 1], d[i + 2])] |= mark;
        }
    }
}

SearchIndex::Signature::Signature(std::initializer_list<QByteArrayView> texts) : m_words(size_t(kBitsPerSlot) / 64, 0)
{
    const auto set = [this](quint16 bit) { m_words[bit >> 6] |= quint64(1) << (bit & 63); };
    for (QByteArrayView text : texts) {
        const auto *d = reinterpret_cast<const uchar *>(text.data());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            set(d[i]);
            if (i + 1 < n)
                set(pairBit(d[i], d[i + 1]));
            if (i + 2 < n)
                set(tripleBit(d[i], d[i + 1], d[i + 2]));
        }
    }
}

void SearchIndex::record(int slot, const Signature &signature)
{
    ensureSlot(slot);
    quint64 *words = block(slot);
    const quint64 mark = quint64(1) << (slot & 63);
    for (size_t w = 0; w < signature.m_words.size(); ++w) {
        for (quint64 bits = signature.m_words[w]; bits != 0; bits &= bits - 1)
            words[w * 64 + size_t(std::countr_zero(bits))] |= mark;
    }
}

SearchIndex::SlotSet SearchIndex::candidates(const Probe &probe, int slotCount) const
{
    const size_t blocks = (size_t(std::max(slotCount, 0)) + 63) / 64;
    SlotSet set(blocks, 0);
    const size_t stored = m_words.size() / kBitsPerSlot;
    for (size_t k = 0; k < blocks; ++k) {
        if (probe.kind == Probe::Kind::Everything) {
            set[k] = ~quint64(0);
            continue;
        }
        if (k >= stored)
            continue;
        const quint64 *words = m_words.data() + k * kBitsPerSlot;
        quint64 word = ~quint64(0);
        for (quint16 bit : probe.bits)
            word &= words[bit];
        set[k] = word;
    }
    return set;
}
