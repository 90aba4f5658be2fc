#include "LanguageModelFile.h"

#include <QtEndian>

namespace {

const QByteArray kTrieHeader = QByteArrayLiteral("Trie Language Model");
const QByteArray kDmpHeader = QByteArrayLiteral("Darpa Trigram LM"); // stored with its NUL, its length before it
// The library's longest n-grams, and the most words and n-grams of one order its tables can index.
constexpr qint64 kHighestOrder = 5;
constexpr qint64 kMostEntries = qint64(1) << 25;
// The trie's quantised weights: tables of 2^16 floats, a probability table and a back-off table for each
// middle order and a probability table for the highest, after an unused int32.
constexpr qint64 kQuantTable = (qint64(1) << 16) * 4;
// A word: probability and back-off (floats) and the index of its first n-gram (uint32).
constexpr qint64 kTrieWordBytes = 12;
// Bits the trie gives a middle order's weights and the highest order's.
constexpr qint64 kMiddleWeightBits = 32;
constexpr qint64 kLongestWeightBits = 16;
// DMP entries: a word (mapping id, probability, back-off, first bigram), a bigram (word, probability index,
// back-off index, first trigram, 16 bits each), a trigram (word and probability index, 16 bits each).
constexpr qint64 kDmpWordBytes = 16;
constexpr qint64 kDmpBigramBytes = 8;
constexpr qint64 kDmpTrigramBytes = 4;
// The library reads the DMP header's strings into a buffer of this size.
constexpr qint64 kDmpLongestString = 1024;

qint64 requiredBits(qint64 largest)
{
    qint64 bits = 0;
    for (; largest > 0; largest >>= 1)
        ++bits;
    return bits;
}

// A table of bit-packed entries, one more at its end, and a word of slack the library reads past it.
qint64 packedTable(qint64 entries, qint64 words, qint64 otherBits)
{
    return ((1 + entries) * (requiredBits(words) + otherBits) + 7) / 8 + 8;
}

} // namespace

ModelFileRead<LanguageModelFile> LanguageModelFile::read(const QString &path)
{
    ModelFileBytes file(path);
    if (!file.isOpen())
        return file.fault(ModelFileFault::Kind::Unreadable);
    const QByteArray start = file.bytesAt(0, kTrieHeader.size());
    if (start == kTrieHeader)
        return readTrie(file);
    // A file that ends inside either header is a binary model cut short.
    if (!start.isEmpty() && start.size() == file.size() && kTrieHeader.startsWith(start))
        return file.fault(ModelFileFault::Kind::EndsEarly);
    const QByteArray dmpHeader = kDmpHeader + '\0';
    const std::optional<quint32> dmpLength = file.uint32At(0);
    if (dmpLength == quint32(dmpHeader.size()) || dmpLength == qbswap(quint32(dmpHeader.size()))) {
        file.setSwapped(dmpLength != quint32(dmpHeader.size()));
        const QByteArray header = file.bytesAt(4, dmpHeader.size());
        if (header == dmpHeader)
            return readDmp(file);
        if (4 + header.size() == file.size() && dmpHeader.startsWith(header))
            return file.fault(ModelFileFault::Kind::EndsEarly);
    }
    return LanguageModelFile{};
}

// The header, the order (one byte) and a count per order; the quantised
// weights; a word per unigram and one more; the packed tables of the middle
// orders and of the highest; the word strings' length and the strings.
ModelFileRead<LanguageModelFile> LanguageModelFile::readTrie(ModelFileBytes &file)
{
    using Kind = ModelFileFault::Kind;
    const QByteArray order = file.bytesAt(kTrieHeader.size(), 1);
    if (order.isEmpty())
        return file.fault(Kind::EndsEarly);
    LanguageModelFile model;
    model.form = Form::Trie;
    const qint64 orders = quint8(order.at(0));
    qint64 position = kTrieHeader.size() + 1;
    for (qint64 i = 0; i < orders && i < kHighestOrder; ++i, position += 4) {
        const std::optional<quint32> count = file.uint32At(position);
        if (!count)
            return file.fault(Kind::EndsEarly);
        model.ngrams.append(*count);
    }
    if (orders < 1 || orders > kHighestOrder)
        return file.fault(Kind::CountsDisagree);
    const qint64 words = model.ngrams.constFirst();
    for (const qint64 count : std::as_const(model.ngrams)) {
        if (count >= kMostEntries)
            return file.fault(Kind::CountsDisagree);
    }
    if (words < 1)
        return file.fault(Kind::CountsDisagree);
    if (orders > 1)
        position += 4 + (orders - 2) * 2 * kQuantTable + kQuantTable;
    position += (words + 1) * kTrieWordBytes;
    for (qint64 i = 1; i + 1 < orders; ++i)
        position += packedTable(model.ngrams.at(i), words, kMiddleWeightBits + requiredBits(model.ngrams.at(i + 1)));
    if (orders > 1)
        position += packedTable(model.ngrams.constLast(), words, kLongestWeightBits);
    const std::optional<qint32> strings = file.int32At(position);
    if (!strings)
        return file.fault(Kind::EndsEarly);
    // A NUL ends every word; the library reads the strings and nothing after them.
    if (*strings < words)
        return file.fault(Kind::CountsDisagree);
    if (const std::optional<ModelFileFault> fault = file.lengthFault(position + 4 + *strings, true))
        return *fault;
    return model;
}

std::optional<qint64> LanguageModelFile::dmpTable(ModelFileBytes &file, qint64 &position, qint64 entryBytes)
{
    const std::optional<qint32> entries = file.int32At(position);
    if (!entries || *entries < 0)
        return std::nullopt;
    position += 4 + qint64(*entries) * entryBytes;
    return *entries;
}

// The header and the name of the file it was made from; a version, and for
// newer files a time and description strings ending with an empty one, then
// the unigram count (older files hold the count in the version's place); the
// bigram and trigram counts; the words, bigrams and trigrams (one more word
// and one more bigram than counted); the tables of weights and trigram
// segments, each with its length; the word strings' length and the strings.
ModelFileRead<LanguageModelFile> LanguageModelFile::readDmp(ModelFileBytes &file)
{
    using Kind = ModelFileFault::Kind;
    LanguageModelFile model;
    model.form = Form::Dmp;
    qint64 position = 4 + kDmpHeader.size() + 1;
    const std::optional<qint64> name = dmpTable(file, position, 1);
    if (!name || *name > kDmpLongestString)
        return file.fault(Kind::NoHeader);
    const std::optional<qint32> version = file.int32At(position);
    if (!version)
        return file.fault(Kind::EndsEarly);
    position += 4;
    qint64 words = *version;
    if (*version <= 0) {
        position += 4; // the time it was made
        for (int strings = 0;; ++strings) {
            const std::optional<qint64> length = dmpTable(file, position, 1);
            if (!length || *length > kDmpLongestString || strings > 1000)
                return file.fault(position >= file.size() ? Kind::EndsEarly : Kind::NoHeader);
            if (*length == 0)
                break;
        }
        const std::optional<qint32> unigrams = file.int32At(position);
        if (!unigrams)
            return file.fault(Kind::EndsEarly);
        words = *unigrams;
        position += 4;
    }
    const std::optional<qint32> bigrams = file.int32At(position);
    const std::optional<qint32> trigrams = file.int32At(position + 4);
    if (!bigrams || !trigrams)
        return file.fault(Kind::EndsEarly);
    position += 8;
    model.ngrams = {words, *bigrams, *trigrams};
    if (words < 1 || words >= kMostEntries || *bigrams < 0 || *trigrams < 0)
        return file.fault(Kind::CountsDisagree);
    const qint64 orders = *trigrams > 0 ? 3 : *bigrams > 0 ? 2 : 1;
    position += (words + 1) * kDmpWordBytes;
    if (orders > 1) {
        position += (qint64(*bigrams) + 1) * kDmpBigramBytes;
        if (orders > 2)
            position += qint64(*trigrams) * kDmpTrigramBytes;
        // Bigram probabilities; with trigrams, bigram back-offs, trigram probabilities and trigram segments.
        for (int table = 0; table < (orders > 2 ? 4 : 1); ++table) {
            if (!dmpTable(file, position, 4))
                return file.fault(position + 4 > file.size() ? Kind::EndsEarly : Kind::CountsDisagree);
        }
    }
    if (!dmpTable(file, position, 1))
        return file.fault(position + 4 > file.size() ? Kind::EndsEarly : Kind::CountsDisagree);
    if (const std::optional<ModelFileFault> fault = file.lengthFault(position, false))
        return *fault;
    return model;
}
