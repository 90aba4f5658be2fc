#pragma once

#include <QByteArrayView>
#include <QVarLengthArray>
#include <array>

// A compact summary of which bytes, byte pairs and byte triples occur in a
// piece of folded text (hashed into bit sets). It answers "certainly not
// there" for most texts that do not contain a query, without reading the
// text; a "maybe" is then settled by an exact search. It never rules out a
// text that contains the query.
class SearchSignature
{
public:
    // The bits a query needs: of its single byte, of its pair, or of each of
    // its triples (queries of three bytes or more).
    struct Probe
    {
        enum class Kind { Everything, Byte, Pair, Triple };
        Kind kind = Kind::Everything;
        QVarLengthArray<quint16, 16> bits;
    };

    static Probe probeFor(QByteArrayView folded);

    // Records every byte, pair and triple of folded.
    void add(QByteArrayView folded);
    // False only when no text added here can contain the probed query.
    bool mayContain(const Probe &probe) const;

private:
    static constexpr int kPairBits = 1024;
    static constexpr int kTripleBits = 4096;

    static quint16 pairBit(uchar a, uchar b);
    static quint16 tripleBit(uchar a, uchar b, uchar c);
    template<std::size_t N> static bool test(const std::array<quint64, N> &set, quint16 bit)
    {
        return (set[bit >> 6] >> (bit & 63)) & 1;
    }
    template<std::size_t N> static void set(std::array<quint64, N> &set, quint16 bit)
    {
        set[bit >> 6] |= quint64(1) << (bit & 63);
    }

    std::array<quint64, 4> m_bytes{};
    std::array<quint64, kPairBits / 64> m_pairs{};
    std::array<quint64, kTripleBits / 64> m_triples{};
};
