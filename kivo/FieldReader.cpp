/*
 * Wraps a big-endian stream over the payload; each read first asks need() for its byte count, and
 * the first shortfall turns every later read into 0 or empty.
 */
#include "kivo/FieldReader.h"

#include "kivo/FieldCheck.h"

namespace kivo {

namespace {

constexpr int MaxVarNumberBytes = 4;

} // namespace

FieldReader::FieldReader(const QByteArray& data)
    : m_in(data)
{
}

int FieldReader::remaining() const
{
    return static_cast<int>(FieldCheck::bytesLeft(m_in));
}

bool FieldReader::need(int count)
{
    // Once false, m_ok is never set back, even when a later, smaller read would fit.
    if (m_ok && remaining() < count)
        m_ok = false;
    return m_ok;
}

template <typename Number>
Number FieldReader::number()
{
    Number value = 0;
    // On a shortfall nothing is read and the zero initial value is returned.
    if (need(sizeof(Number)))
        m_in >> value;
    return value;
}

quint8 FieldReader::byte()
{
    return number<quint8>();
}

quint16 FieldReader::word()
{
    return number<quint16>();
}

qint16 FieldReader::int16()
{
    return number<qint16>();
}

QDateTime FieldReader::packedDateTime()
{
    return need(4) ? m_in.readPackedDateTime() : QDateTime();
}

int FieldReader::varNumber()
{
    if (!need(1))
        return 0;
    const int count = FieldCheck::nextByte(m_in);
    // The count byte was only peeked; readVarNumber() then consumes it and logs, leaving the bytes
    // it announced unread.
    if (count > MaxVarNumberBytes) {
        m_in.readVarNumber();   // logs the codec's warning
        m_ok = false;
        return 0;
    }
    // A count byte of 3 needs 4 bytes: the count and three value bytes.
    return need(1 + count) ? m_in.readVarNumber() : 0;
}

QSet<int> FieldReader::bitSet()
{
    if (!need(1) || !need(1 + FieldCheck::nextByte(m_in)))
        return QSet<int>();
    return m_in.readBitSet();
}

QByteArray FieldReader::bytes(int count)
{
    // A count of 0 or less gives an empty array without marking the reader failed.
    if (count <= 0 || !need(count))
        return QByteArray();
    QByteArray out(count, Qt::Uninitialized);
    m_in.readRawData(out.data(), count);
    return out;
}

QString FieldReader::hexString(int byteCount)
{
    if (byteCount <= 0 || !need(byteCount))
        return QString();
    return m_in.readHexString(byteCount);
}

} // namespace kivo
