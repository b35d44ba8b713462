/*
 * Each call appends one field through m_out and returns the writer for chaining; m_bytes is
 * declared before m_out, so it exists when the stream opens on it.
 */
#include "kivo/FieldWriter.h"

namespace kivo {

FieldWriter::FieldWriter()
    : m_out(&m_bytes, QIODevice::WriteOnly)
{
}

FieldWriter& FieldWriter::varNumber(quint32 value)
{
    m_out.writeVarNumber(value);
    return *this;
}

FieldWriter& FieldWriter::varNumberOrEmpty(int value)
{
    m_out.writeVarNumberOrEmpty(value);
    return *this;
}

FieldWriter& FieldWriter::byte(int value)
{
    // Only the low eight bits of value are written.
    m_out << static_cast<quint8>(value);
    return *this;
}

FieldWriter& FieldWriter::bitSet(const QSet<int>& numbers)
{
    m_out.writeBitSet(numbers, true);
    return *this;
}

} // namespace kivo
