#pragma once

#include "ModelFileBytes.h"

// The quantised mixture weights of a tied-mixture acoustic model ("sendump"):
// a title, a description and "<name> <value>" strings, each with its length
// before it; then, without a cluster count, the table's rows and columns; then
// a cluster codebook and a table of rows × columns weights per feature stream,
// one byte each (or two to a byte with 4-bit clusters). The library takes the
// table's rows at the places these counts give and indexes them by the
// densities of the model's codebooks and its senones, so the table must hold
// them all.
struct SenoneDump
{
    // The model's own counts, which the dump's strings may restate.
    struct Counts
    {
        qint64 streams = 0;
        qint64 densities = 0;
        qint64 senones = 0;
    };

    Counts declared; // the model's counts with what the dump's strings say in their place
    qint64 rows = 0;
    qint64 columns = 0;

    static ModelFileRead<SenoneDump> read(const QString &path, const Counts &model);

private:
    // A length and the string that follows it; none when the file ends, the
    // length is out of range, or `ended` asks for a NUL at its end and none is there.
    static std::optional<QByteArray> string(ModelFileBytes &file, qint64 &position, bool ended);
};
