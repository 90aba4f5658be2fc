/*
 * Narrows a search to the slots whose texts can contain the query. Recording sets a slot's bits
 * for the bytes, pairs and triples of its texts, either directly or through a Signature made
 * beforehand; probeFor() derives a query's bits with the same functions, and candidates() ANDs the
 * matching words. Recording and probing must keep agreeing on the bit numbers, or matching notes
 * would be left out.
 */
#include "SearchIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

// An empty query keeps the kind Everything and needs no bits. Repeated bits are added once: "aaaa"
// needs just one pair bit and one triple bit.
SearchIndex::Probe SearchIndex::probeFor(QByteArrayView folded)
{
    Probe probe;
    const auto *d = reinterpret_cast<const uchar *>(folded.data());
    const qsizetype n = folded.size();
    const auto add = [&probe](quint16 bit) {
        if (std::find(probe.bits.begin(), probe.bits.end(), bit) == probe.bits.end())
            probe.bits.push_back(bit);
    };
    if (n == 1) {
        probe.kind = Probe::Kind::Byte;
        add(d[0]);
    } else if (n == 2) {
        probe.kind = Probe::Kind::Pair;
        // Classes below 37 belong to a single byte each, so "ab" has bit 256 + 0 × 45 + 1 = 257 to
        // itself, while a pair with a comma may share its bit.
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

// Slot 130 lies in block 2 as bit 2 of each word. New blocks start zeroed, and growing the vector
// moves only the pointers, not the blocks.
quint64 *SearchIndex::block(int slot, bool make)
{
    const size_t k = size_t(slot) / 64;
    if (k >= m_blocks.size()) {
        if (!make)
            return nullptr;
        m_blocks.resize(k + 1);
    }
    if (!m_blocks[k] && make)
        m_blocks[k] = std::make_unique<quint64[]>(size_t(kBitsPerSlot));
    return m_blocks[k].get();
}

void SearchIndex::clear(int slot)
{
    quint64 *words = block(slot, false);
    if (!words)
        return;
    const quint64 keep = ~(quint64(1) << (slot & 63));
    for (int bit = 0; bit < kBitsPerSlot; ++bit)
        words[bit] &= keep;
}

// Bits are only ever added, so recording over a slot that was not cleared keeps the old text's
// bits and leaves it a candidate for words it no longer has.
void SearchIndex::record(int slot, std::initializer_list<QByteArrayView> texts)
{
    quint64 *words = block(slot, true);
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

SearchIndex::Signature::Signature(std::initializer_list<QByteArrayView> texts) : m_made(true)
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

QByteArray SearchIndex::Signature::toBytes() const
{
    if (!m_made)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(m_words.data()), qsizetype(m_words.size() * sizeof(quint64)));
}

SearchIndex::Signature SearchIndex::Signature::fromBytes(QByteArrayView bytes)
{
    Signature signature;
    // Bytes of any other length than 6400 / 8 = 800 give a signature that reports itself empty.
    if (bytes.size() != kBitsPerSlot / 8)
        return signature;
    std::memcpy(signature.m_words.data(), bytes.data(), size_t(bytes.size()));
    signature.m_made = true;
    return signature;
}

void SearchIndex::record(int slot, const Signature &signature)
{
    static_assert(Signature::kWords * 64 == kBitsPerSlot);
    quint64 *words = block(slot, true);
    const quint64 mark = quint64(1) << (slot & 63);
    for (size_t w = 0; w < signature.m_words.size(); ++w) {
        // Visits only the set bits, lowest first; bits & (bits - 1) drops the one just handled.
        // Bit 1 of word 4 is bit 4 × 64 + 1 = 257.
        for (quint64 bits = signature.m_words[w]; bits != 0; bits &= bits - 1)
            words[w * 64 + size_t(std::countr_zero(bits))] |= mark;
    }
}

SearchIndex::SlotSet SearchIndex::candidates(const Probe &probe, int slotCount) const
{
    // Rounded up to whole blocks: 100 slots give 2 words, and bits for slots 100 to 127 may be set
    // too, so the caller must stop at slotCount.
    const size_t blocks = (size_t(std::max(slotCount, 0)) + 63) / 64;
    SlotSet set(blocks, 0);
    for (size_t k = 0; k < blocks; ++k) {
        if (probe.kind == Probe::Kind::Everything) {
            set[k] = ~quint64(0);
            continue;
        }
        // Nothing was ever recorded in this block, so its slots stay out.
        if (k >= m_blocks.size() || !m_blocks[k])
            continue;
        const quint64 *words = m_blocks[k].get();
        quint64 word = ~quint64(0);
        for (quint16 bit : probe.bits)
            word &= words[bit];
        set[k] = word;
    }
    return set;
}
