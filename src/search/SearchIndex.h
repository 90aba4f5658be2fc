#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <memory>
#include <vector>

namespace SearchIndexDetail {

constexpr int kPairClasses = 45; // 26 letters, 10 digits, space, 8 shared
constexpr int kExactPairClasses = 37;

// Lower-case letters, digits and the space have pair classes of their own;
// every other byte shares one of the remaining classes.
constexpr int classOf(int c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    if (c == ' ')
        return 36;
    return kExactPairClasses + (c * 7) % (kPairClasses - kExactPairClasses);
}

constexpr std::array<quint8, 256> classTable()
{
    std::array<quint8, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = quint8(classOf(c));
    return table;
}

inline constexpr std::array<quint8, 256> kClassTable = classTable();

} // namespace SearchIndexDetail

// Which bytes, byte pairs and byte triples occur in the folded text of each
// note, kept as bits per numbered slot. Every byte has its own bit; a pair of
// two letters, digits or spaces has its own bit too, other pairs share bits;
// triples are hashed into 4,096 bits. A query's candidates are the slots that
// hold every bit the query needs: a slot left out certainly does not contain
// the query; a candidate may, and an exact search settles it, except where the
// bits are exact (one byte, or two letters, digits or spaces). The bits of 64
// slots lie side by side, so a query reads one word per 64 notes and
// recording a note writes within one small block.
class SearchIndex
{
public:
    // The bits a query needs.
    struct Probe
    {
        enum class Kind { Everything, Byte, Pair, Triple };
        Kind kind = Kind::Everything;
        bool exact = true; // the bits alone decide
        // Indexes into the slot's bit set. (A vector: this Qt's QVarLengthArray loses the heap buffer a move
        // assignment overwrites, and a needle is moved into place at every change of the search text.)
        std::vector<quint16> bits;
    };

    // One bit per slot.
    using SlotSet = std::vector<quint64>;

    // The bits of one slot's texts, worked out apart from any index (on any
    // thread) and recorded later in one pass.
    class Signature
    {
    public:
        Signature() = default;
        explicit Signature(std::initializer_list<QByteArrayView> texts);
        bool isEmpty() const { return !m_made; }

        // The bits as saved, and read back (empty when not of this index's size).
        QByteArray toBytes() const;
        static Signature fromBytes(QByteArrayView bytes);

    private:
        friend class SearchIndex;
        // kBitsPerSlot bits, held in place: a signature is made on a worker
        // and dropped on the main thread, once per note.
        static constexpr size_t kWords = 100;
        std::array<quint64, kWords> m_words{};
        bool m_made = false;
    };

    static Probe probeFor(QByteArrayView folded);
    // Candidates of such a query are certain matches.
    static bool isExact(const Probe &probe);

    // Records every byte, pair and triple of each text (separately: nothing
    // spans two texts) for a slot that is new or was cleared.
    void record(int slot, std::initializer_list<QByteArrayView> texts);
    // The same for texts whose signature was worked out beforehand.
    void record(int slot, const Signature &signature);
    void clear(int slot);

    // The slots that may hold the query, among slots below slotCount.
    SlotSet candidates(const Probe &probe, int slotCount) const;

    static bool contains(const SlotSet &set, int slot) { return (set[size_t(slot) >> 6] >> (slot & 63)) & 1; }

private:
    static constexpr int kByteBits = 256;
    static constexpr int kPairClasses = SearchIndexDetail::kPairClasses;
    static constexpr int kExactPairClasses = SearchIndexDetail::kExactPairClasses;
    static constexpr int kPairBits = 2048; // at least kPairClasses squared
    static constexpr int kTripleBits = 4096;
    static constexpr int kBitsPerSlot = kByteBits + kPairBits + kTripleBits;

    // Inline: these run for every byte of every note recorded.
    static int pairClass(uchar c) { return SearchIndexDetail::kClassTable[c]; }
    static quint16 pairBit(uchar a, uchar b)
    {
        static_assert(kPairClasses * kPairClasses <= kPairBits);
        return quint16(kByteBits + SearchIndexDetail::kClassTable[a] * kPairClasses
                       + SearchIndexDetail::kClassTable[b]);
    }
    static quint16 tripleBit(uchar a, uchar b, uchar c)
    {
        return quint16(kByteBits + kPairBits
                       + (((a * 0x9E3779B1u) ^ (b * 0x85EBCA77u) ^ (c * 0xC2B2AE3Du)) >> (32 - 12)));
    }
    // The block of the slot, made when missing (and null for clear()).
    quint64 *block(int slot, bool make);

    // Block k holds, for slots 64k ... 64k + 63, one word per bit. Blocks are
    // allocated one by one, so that growing never copies the index (which at
    // 100,000 notes is 80 MB) and never holds it twice.
    std::vector<std::unique_ptr<quint64[]>> m_blocks;
};
