#include "SenoneDump.h"

#include <QtEndian>

namespace {

// The library reads each string into a buffer of a thousand bytes.
constexpr qint32 kLongestString = 999;
// More strings than any dump describes itself with.
constexpr int kMostStrings = 1000;

qint64 declaredCount(const QByteArray &string, const char *name, qint64 otherwise)
{
    const QByteArray prefix = QByteArray(name) + ' ';
    if (!string.startsWith(prefix))
        return otherwise;
    QByteArray value = string.mid(prefix.size());
    if (const qsizetype end = value.indexOf('\0'); end >= 0)
        value.truncate(end); // read up to its NUL, as the library reads it
    return ModelFileBytes::textCount(value.trimmed()).value_or(0);
}

} // namespace

std::optional<QByteArray> SenoneDump::string(ModelFileBytes &file, qint64 &position, bool ended)
{
    const std::optional<qint32> length = file.int32At(position);
    if (!length || *length < 1 || *length > kLongestString)
        return std::nullopt;
    const QByteArray text = file.bytesAt(position + 4, *length);
    if (text.size() != *length || (ended && !text.endsWith('\0')))
        return std::nullopt;
    position += 4 + *length;
    return text;
}

ModelFileRead<SenoneDump> SenoneDump::read(const QString &path, const Counts &model)
{
    using Kind = ModelFileFault::Kind;
    ModelFileBytes file(path);
    if (!file.isOpen())
        return file.fault(Kind::Unreadable);
    // The title's length tells the byte order.
    const std::optional<qint32> titleLength = file.int32At(0);
    if (!titleLength)
        return file.fault(Kind::EndsEarly);
    file.setSwapped(*titleLength < 1 || *titleLength > kLongestString);
    qint64 position = 0;
    // A string that does not read: the file ends inside it, or it is no string.
    const auto stringFault = [&file](qint64 at) {
        const std::optional<qint32> length = file.int32At(at);
        return file.fault(!length || (*length >= 1 && at + 4 + *length > file.size()) ? Kind::EndsEarly
                                                                                      : Kind::NoHeader);
    };
    if (!string(file, position, true) || !string(file, position, true)) // the title and the description
        return stringFault(position);
    SenoneDump dump;
    dump.declared = model;
    qint64 clusters = 0;
    qint64 bits = 8;
    for (int read = 0;; ++read) {
        const std::optional<qint32> length = file.int32At(position);
        if (!length)
            return file.fault(Kind::EndsEarly);
        if (*length == 0)
            break;
        const std::optional<QByteArray> text = read < kMostStrings ? string(file, position, false) : std::nullopt;
        if (!text)
            return stringFault(position);
        dump.declared.streams = declaredCount(*text, "feature_count", dump.declared.streams);
        dump.declared.densities = declaredCount(*text, "mixture_count", dump.declared.densities);
        dump.declared.senones = declaredCount(*text, "model_count", dump.declared.senones);
        clusters = declaredCount(*text, "cluster_count", clusters);
        bits = declaredCount(*text, "cluster_bits", bits);
    }
    position += 4;
    dump.rows = dump.declared.densities;
    dump.columns = dump.declared.senones;
    if (clusters == 0) { // older dumps give the table's size here
        const std::optional<qint32> rows = file.int32At(position);
        const std::optional<qint32> columns = file.int32At(position + 4);
        if (!rows || !columns)
            return file.fault(Kind::EndsEarly);
        dump.rows = *rows;
        dump.columns = *columns;
        position += 8;
    }
    if ((clusters != 0 && clusters != 15 && clusters != 16) || (bits != 4 && bits != 8) || dump.rows < 1
        || dump.columns < 1 || dump.declared.streams < 1)
        return file.fault(Kind::CountsDisagree);
    const qint64 codebook = clusters == 15 ? 16 : clusters;
    const qint64 rowBytes = bits == 4 ? (dump.columns + 1) / 2 : dump.columns;
    // Older dumps may be padded after the table.
    if (const std::optional<ModelFileFault> fault = file.lengthFault(
            position + codebook + ModelFileBytes::product({dump.declared.streams, dump.rows, rowBytes}), false))
        return *fault;
    return dump;
}
