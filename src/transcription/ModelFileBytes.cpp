#include "ModelFileBytes.h"

#include <QtEndian>
#include <algorithm>

ModelFileBytes::ModelFileBytes(const QString &path) : m_file(path)
{
    m_open = m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_size = m_open ? m_file.size() : 0;
}

QByteArray ModelFileBytes::bytesAt(qint64 offset, qint64 count)
{
    if (!m_open || offset < 0 || offset >= m_size || count <= 0 || !m_file.seek(offset))
        return {};
    return m_file.read(std::min({count, MaxPiece, m_size - offset}));
}

std::optional<quint32> ModelFileBytes::uint32At(qint64 offset)
{
    const QByteArray bytes = bytesAt(offset, 4);
    if (bytes.size() != 4)
        return std::nullopt;
    const quint32 value = qFromUnaligned<quint32>(bytes.constData()); // as the library reads it
    return m_swapped ? qbswap(value) : value;
}

std::optional<qint32> ModelFileBytes::int32At(qint64 offset)
{
    const std::optional<quint32> value = uint32At(offset);
    if (!value)
        return std::nullopt;
    return qint32(*value);
}

std::optional<qint64> ModelFileBytes::textCount(const QByteArray &text)
{
    bool isNumber = false;
    const qint64 count = text.toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return std::clamp(count, -CountBound, CountBound);
}

qint64 ModelFileBytes::product(std::initializer_list<qint64> counts)
{
    qint64 result = 1;
    for (const qint64 count : counts) {
        if (count <= 0)
            return 0;
        result = count > CountBound / result ? CountBound : result * count;
    }
    return result;
}

std::optional<ModelFileFault> ModelFileBytes::lengthFault(qint64 declared, bool exact) const
{
    if (m_size < declared)
        return fault(ModelFileFault::Kind::CutShort, declared);
    if (exact && m_size > declared)
        return fault(ModelFileFault::Kind::LongerThanDeclared, declared);
    return std::nullopt;
}
