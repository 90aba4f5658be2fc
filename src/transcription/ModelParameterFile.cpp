#include "ModelParameterFile.h"

#include <QByteArrayList>
#include <QtEndian>

namespace {

constexpr quint32 kByteOrderMarker = 0x11223344;
// The text header is a few short lines.
constexpr qint64 kHeaderBytes = 4096;
// More feature streams than any front end makes: a count beyond it is no count.
constexpr qint64 kMostStreams = 64;

} // namespace

ModelParameterFile::ModelParameterFile(const QString &path) : m_file(path) {}

// "s3", then "<name> <value>" lines up to "endhdr"; "chksum0" says a checksum follows the values.
std::optional<ModelFileFault> ModelParameterFile::readHeader()
{
    using Kind = ModelFileFault::Kind;
    if (!m_file.isOpen())
        return m_file.fault(Kind::Unreadable);
    const QByteArray header = m_file.bytesAt(0, kHeaderBytes);
    if (!header.startsWith("s3\n"))
        return m_file.fault(Kind::NoHeader);
    qsizetype lineStart = 3;
    for (;;) {
        const qsizetype lineEnd = header.indexOf('\n', lineStart);
        if (lineEnd < 0)
            return m_file.fault(header.size() < kHeaderBytes ? Kind::EndsEarly : Kind::NoHeader);
        const QByteArray line = header.mid(lineStart, lineEnd - lineStart).trimmed();
        lineStart = lineEnd + 1;
        if (line == "endhdr")
            break;
        m_checksummed = m_checksummed || line.split(' ').constFirst() == "chksum0";
    }
    const std::optional<quint32> marker = m_file.uint32At(lineStart);
    if (!marker)
        return m_file.fault(Kind::EndsEarly);
    if (*marker != kByteOrderMarker && *marker != qbswap(kByteOrderMarker))
        return m_file.fault(Kind::NoHeader);
    m_file.setSwapped(*marker != kByteOrderMarker);
    m_position = lineStart + 4;
    return std::nullopt;
}

std::optional<QList<qint64>> ModelParameterFile::dimensions(qint64 count)
{
    QList<qint64> read;
    for (qint64 i = 0; i < count; ++i) {
        const std::optional<qint32> dimension = m_file.int32At(m_position);
        if (!dimension || *dimension < 1)
            return std::nullopt;
        read.append(*dimension);
        m_position += 4;
    }
    return read;
}

std::optional<ModelFileFault> ModelParameterFile::valuesToTheEnd(qint64 values)
{
    const std::optional<qint32> count = m_file.int32At(m_position);
    if (!count)
        return m_file.fault(ModelFileFault::Kind::EndsEarly);
    if (*count != values)
        return m_file.fault(ModelFileFault::Kind::CountsDisagree);
    return m_file.lengthFault(m_position + 4 + values * 4 + (m_checksummed ? 4 : 0), true);
}

ModelFileRead<QList<qint64>> ModelParameterFile::threeDimensions()
{
    if (const std::optional<ModelFileFault> fault = readHeader())
        return *fault;
    const std::optional<QList<qint64>> read = dimensions(3);
    if (!read)
        return m_file.fault(m_position + 4 > m_file.size() ? ModelFileFault::Kind::EndsEarly
                                                           : ModelFileFault::Kind::CountsDisagree);
    if (const std::optional<ModelFileFault> fault =
            valuesToTheEnd(ModelFileBytes::product({read->at(0), read->at(1), read->at(2)})))
        return *fault;
    return *read;
}

// Codebooks, feature streams, densities, each stream's length, then the values.
ModelFileRead<ModelParameterFile::Gaussians> ModelParameterFile::gaussians(const QString &path)
{
    using Kind = ModelFileFault::Kind;
    ModelParameterFile file(path);
    if (const std::optional<ModelFileFault> fault = file.readHeader())
        return *fault;
    const std::optional<QList<qint64>> counts = file.dimensions(3);
    if (!counts || counts->at(1) > kMostStreams)
        return file.m_file.fault(file.m_position + 4 > file.m_file.size() ? Kind::EndsEarly : Kind::CountsDisagree);
    const std::optional<QList<qint64>> lengths = file.dimensions(counts->at(1));
    if (!lengths)
        return file.m_file.fault(file.m_position + 4 > file.m_file.size() ? Kind::EndsEarly : Kind::CountsDisagree);
    qint64 vectorLength = 0;
    for (const qint64 length : *lengths)
        vectorLength += length;
    if (const std::optional<ModelFileFault> fault =
            file.valuesToTheEnd(ModelFileBytes::product({counts->at(0), counts->at(2), vectorLength})))
        return *fault;
    return Gaussians{counts->at(0), counts->at(2), *lengths};
}

template<typename Layout> ModelFileRead<Layout> ModelParameterFile::threeDimensional(const QString &path)
{
    ModelParameterFile file(path);
    const ModelFileRead<QList<qint64>> read = file.threeDimensions();
    if (const auto *fault = std::get_if<ModelFileFault>(&read))
        return *fault;
    const QList<qint64> &dimensions = std::get<QList<qint64>>(read);
    return Layout{dimensions.at(0), dimensions.at(1), dimensions.at(2)};
}

ModelFileRead<ModelParameterFile::MixtureWeights> ModelParameterFile::mixtureWeights(const QString &path)
{
    return threeDimensional<MixtureWeights>(path);
}

ModelFileRead<ModelParameterFile::TransitionMatrices> ModelParameterFile::transitionMatrices(const QString &path)
{
    return threeDimensional<TransitionMatrices>(path);
}
