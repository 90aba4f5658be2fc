#pragma once

#include "ModelFileBytes.h"

#include <QList>

// An acoustic model's parameter files, in the format they share ("s3"): a
// text header ending with "endhdr", a byte-order marker, the array's
// dimensions, the number of values and the values (32-bit floats), then a
// checksum when the header names one. The library reads them whole and
// refuses any byte more or less than the dimensions call for; a reader per
// kind of file says what its dimensions are.
class ModelParameterFile
{
public:
    // Means and variances: codebooks × densities × the lengths of the feature streams.
    struct Gaussians
    {
        qint64 codebooks = 0;
        qint64 densities = 0;
        QList<qint64> streamLengths;
        bool operator==(const Gaussians &) const = default;
    };
    // Mixture weights: senones × feature streams × densities.
    struct MixtureWeights
    {
        qint64 senones = 0;
        qint64 streams = 0;
        qint64 densities = 0;
    };
    // Transition matrices: matrices × emitting states × states.
    struct TransitionMatrices
    {
        qint64 matrices = 0;
        qint64 fromStates = 0;
        qint64 toStates = 0;
    };

    static ModelFileRead<Gaussians> gaussians(const QString &path);
    static ModelFileRead<MixtureWeights> mixtureWeights(const QString &path);
    static ModelFileRead<TransitionMatrices> transitionMatrices(const QString &path);

private:
    explicit ModelParameterFile(const QString &path);

    // The header and the byte-order marker; the fault when they do not read.
    std::optional<ModelFileFault> readHeader();
    // The next `count` dimensions, none when the file ends first or one is below 1.
    std::optional<QList<qint64>> dimensions(qint64 count);
    // The number of values, which must be `values`, then the values and the checksum to the file's end.
    std::optional<ModelFileFault> valuesToTheEnd(qint64 values);
    // Three dimensions and the values they call for.
    ModelFileRead<QList<qint64>> threeDimensions();
    // A file of three dimensions, as the layout of its kind.
    template<typename Layout> static ModelFileRead<Layout> threeDimensional(const QString &path);

    ModelFileBytes m_file;
    qint64 m_position = 0;
    bool m_checksummed = false;
};
