#include "ModelDefinition.h"

#include <QByteArrayList>
#include <QHash>
#include <QtEndian>

namespace {

constexpr quint32 kBinaryMarker = 0x46444d42; // "BMDF" in the writer's byte order
constexpr qint64 kBinaryCounts = 10;
// A binary definition's tables: tree nodes (int16 context, int16 children, int32 index) and phones
// (int32 senone sequence, int32 transition matrix, four bytes of attributes); senone ids are int16.
constexpr qint64 kTreeNodeBytes = 8;
constexpr qint64 kPhoneBytes = 12;
constexpr qint64 kSenoneIdBytes = 2;
// The text form's counts stand in its first lines.
constexpr qint64 kTextHeaderBytes = 4096;

} // namespace

ModelFileRead<ModelDefinition> ModelDefinition::read(const QString &path)
{
    ModelFileBytes file(path);
    if (!file.isOpen())
        return file.fault(ModelFileFault::Kind::Unreadable);
    const std::optional<quint32> marker = file.uint32At(0);
    if (marker == kBinaryMarker || marker == qbswap(kBinaryMarker)) {
        file.setSwapped(marker != kBinaryMarker);
        return readBinary(file);
    }
    return readText(file);
}

// Marker, version and the length of a format description to skip; ten
// counts; the base phones' names, each ended by a NUL, padded to four bytes;
// the context tree, the phones, the length of the senone sequences and the
// sequences themselves; with phones of differing lengths, a length per sequence.
ModelFileRead<ModelDefinition> ModelDefinition::readBinary(ModelFileBytes &file)
{
    using Kind = ModelFileFault::Kind;
    const std::optional<qint32> description = file.int32At(8);
    if (!description)
        return file.fault(Kind::EndsEarly);
    const qint64 countsAt = 12 + qint64(*description);
    if (*description < 0)
        return file.fault(Kind::CountsDisagree);
    qint64 counts[kBinaryCounts] = {};
    for (qint64 i = 0; i < kBinaryCounts; ++i) {
        const std::optional<qint32> count = file.int32At(countsAt + 4 * i);
        if (!count)
            return file.fault(Kind::EndsEarly);
        counts[i] = *count;
    }
    ModelDefinition definition;
    definition.basePhones = counts[0];
    definition.phones = counts[1];
    definition.emittingStates = counts[2];
    definition.senones = counts[4];
    definition.transitionMatrices = counts[5];
    const qint64 sequences = counts[6];
    const qint64 treeNodes = counts[8];
    // Base phone ids are 16-bit, the tree's child counts too.
    if (definition.basePhones < 1 || definition.basePhones > 0x7fff || definition.phones < definition.basePhones
        || definition.emittingStates < 0 || definition.senones < 1 || definition.transitionMatrices < 1 || sequences < 1
        || treeNodes < 0)
        return file.fault(Kind::CountsDisagree);

    const qint64 namesAt = countsAt + 4 * kBinaryCounts;
    const QByteArray names = file.bytesAt(namesAt, ModelFileBytes::MaxPiece);
    qint64 namesLength = 0;
    for (qint64 found = 0; found < definition.basePhones; ++found) {
        const qsizetype end = names.indexOf('\0', namesLength);
        if (end < 0)
            return names.size() < ModelFileBytes::MaxPiece ? file.fault(Kind::EndsEarly)
                                                           : file.fault(Kind::CountsDisagree);
        namesLength = end + 1;
    }
    const qint64 sequenceLengthAt =
        namesAt + ((namesLength + 3) & ~qint64(3)) + treeNodes * kTreeNodeBytes + definition.phones * kPhoneBytes;
    const std::optional<qint32> sequenceLength = file.int32At(sequenceLengthAt);
    if (!sequenceLength)
        return file.fault(Kind::EndsEarly);
    if (*sequenceLength < 0 || *sequenceLength < sequences * definition.emittingStates)
        return file.fault(Kind::CountsDisagree);
    const qint64 declared = sequenceLengthAt + 4 + qint64(*sequenceLength) * kSenoneIdBytes
        + (definition.emittingStates == 0 ? sequences : 0);
    // The library reads everything after the counts; what follows the last table it never looks at.
    if (const std::optional<ModelFileFault> fault = file.lengthFault(declared, false))
        return *fault;
    return definition;
}

// "0.3", then "<count> n_base", "<count> n_tri", "<count> n_state_map",
// "<count> n_tied_state", "<count> n_tied_ci_state", "<count> n_tied_tmat",
// comments starting with '#' among them.
ModelFileRead<ModelDefinition> ModelDefinition::readText(ModelFileBytes &file)
{
    const QByteArrayList lines = file.bytesAt(0, kTextHeaderBytes).split('\n');
    static const QByteArrayList names{"n_base",       "n_tri",           "n_state_map",
                                      "n_tied_state", "n_tied_ci_state", "n_tied_tmat"};
    QHash<QByteArray, qint64> counts;
    bool versioned = false;
    for (const QByteArray &line : lines) {
        const QByteArray text = line.simplified();
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        if (!versioned) {
            if (text != "0.3")
                break;
            versioned = true;
            continue;
        }
        const QByteArrayList words = text.split(' ');
        const std::optional<qint64> count = ModelFileBytes::textCount(words.constFirst());
        if (words.size() != 2 || !count || !names.contains(words.at(1)))
            break; // the phones' lines begin
        counts.insert(words.at(1), *count);
    }
    if (!versioned || counts.size() != names.size())
        return file.fault(ModelFileFault::Kind::NoHeader);
    ModelDefinition definition;
    definition.basePhones = counts.value("n_base");
    definition.phones = definition.basePhones + counts.value("n_tri");
    definition.senones = counts.value("n_tied_state");
    definition.transitionMatrices = counts.value("n_tied_tmat");
    const qint64 states = counts.value("n_state_map");
    if (definition.basePhones < 1 || definition.phones < definition.basePhones || definition.senones < 1
        || definition.transitionMatrices < 1 || states < 0)
        return file.fault(ModelFileFault::Kind::CountsDisagree);
    // Each phone's states and its one final state that emits nothing.
    if (states % definition.phones == 0)
        definition.emittingStates = states / definition.phones - 1;
    return definition;
}
