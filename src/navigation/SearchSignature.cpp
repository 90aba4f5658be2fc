/*
 * Summarises text as bit sets and tests queries against them. add() and probeFor() hash with the
 * same functions, so whatever a text contains has its bits set; a clear bit proves absence, while
 * set bits may come from collisions.
 */
#include "SearchSignature.h"

quint16 SearchSignature::pairBit(uchar a, uchar b)
{
    // Keeps the top 10 bits of a wrapping 32-bit product, giving 0 to 1023 to match kPairBits. The
    // bytes 1 and 0 give 0x9E3779B1 >> 22, which is 632.
    return quint16(((a * 0x9E3779B1u) ^ (b * 0x85EBCA77u)) >> (32 - 10));
}

quint16 SearchSignature::tripleBit(uchar a, uchar b, uchar c)
{
    // The top 12 bits give 0 to 4095, matching kTripleBits.
    return quint16(((a * 0x9E3779B1u) ^ (b * 0x85EBCA77u) ^ (c * 0xC2B2AE3Du)) >> (32 - 12));
}

SearchSignature::Probe SearchSignature::probeFor(QByteArrayView folded)
{
    Probe probe;
    const auto *d = reinterpret_cast<const uchar *>(folded.data());
    const qsizetype n = folded.size();
    // An empty query matches no branch and keeps the kind Everything, which rules out no text.
    if (n == 1) {
        probe.kind = Probe::Kind::Byte;
        probe.bits.append(d[0]);
    } else if (n == 2) {
        probe.kind = Probe::Kind::Pair;
        probe.bits.append(pairBit(d[0], d[1]));
    } else if (n >= 3) {
        probe.kind = Probe::Kind::Triple;
        for (qsizetype i = 0; i + 2 < n; ++i) {
            const quint16 bit = tripleBit(d[i], d[i + 1], d[i + 2]);
            // Repeats add nothing to the test: "abcabc" has four triples, but the second "abc" is
            // dropped.
            if (!probe.bits.contains(bit))
                probe.bits.append(bit);
        }
    }
    return probe;
}

void SearchSignature::add(QByteArrayView folded)
{
    const auto *d = reinterpret_cast<const uchar *>(folded.data());
    const qsizetype n = folded.size();
    // Adding only sets bits, so several texts can share one signature.
    for (qsizetype i = 0; i < n; ++i) {
        set(m_bytes, d[i]);
        if (i + 1 < n)
            set(m_pairs, pairBit(d[i], d[i + 1]));
        if (i + 2 < n)
            set(m_triples, tripleBit(d[i], d[i + 1], d[i + 2]));
    }
}

bool SearchSignature::mayContain(const Probe &probe) const
{
    switch (probe.kind) {
    case Probe::Kind::Everything:
        return true;
    case Probe::Kind::Byte:
        return test(m_bytes, probe.bits.first());
    case Probe::Kind::Pair:
        return test(m_pairs, probe.bits.first());
    case Probe::Kind::Triple:
        for (quint16 bit : probe.bits) {
            // One missing triple is enough to rule the query out.
            if (!test(m_triples, bit))
                return false;
        }
        return true;
    }
    return true;
}
