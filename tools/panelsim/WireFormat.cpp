/*
 * Converts between the panel link's bit sets and lists of 1-based numbers. It also packs access
 * codes and variable-length numbers through the stream's own writers. readRequestBitSet reads the
 * count and the bytes, then hands them to bitNumbers, the inverse of bitmap.
 */
#include "tools/panelsim/WireFormat.h"

#include <algorithm>

namespace panelsim {

QList<int> WireFormat::readRequestBitSet(Stream& in)
{
    quint8 count = 0;
    in >> count;
    // The count is one byte, so a request's set holds at most 255 bytes, which is numbers 1 to
    // 2040.
    QByteArray bytes(count, '\0');
    for (char& byte : bytes) {
        // Starting at zero means a byte the stream cannot supply sets no numbers, and readOk shows
        // the short read.
        quint8 bits = 0;
        in >> bits;
        byte = static_cast<char>(bits);
    }
    return bitNumbers(bytes);
}

QByteArray WireFormat::bitmap(const QList<int>& numbers, int minBytes)
{
    int highest = 0;
    for (int n : numbers)
        highest = std::max(highest, n);
    // The array is sized to reach the highest number: for {3, 9} the highest is 9 and (9 + 7) / 8
    // gives 2 bytes, unless minBytes asks for more.
    QByteArray bytes(std::max(minBytes, (highest + 7) / 8), '\0');
    for (int n : numbers) {
        if (n < 1)
            continue;
        // Number n sets bit (n - 1) % 8 of byte (n - 1) / 8, so 9 sets bit 0 of byte 1; zero and
        // negative numbers were skipped above.
        bytes[(n - 1) / 8] = static_cast<char>(bytes.at((n - 1) / 8) | (1 << ((n - 1) % 8)));
    }
    return bytes;
}

QList<int> WireFormat::bitNumbers(const QByteArray& bytes)
{
    QList<int> numbers;
    // Bytes and bits are walked low to high, so the result comes out ascending: bit 2 of byte 1
    // gives 8 * 1 + 2 + 1 = 11.
    for (int i = 0; i < bytes.size(); ++i)
        for (int k = 0; k < 8; ++k)
            if (static_cast<quint8>(bytes.at(i)) & (1 << k))
                numbers.append(8 * i + k + 1);
    return numbers;
}

QByteArray WireFormat::readRest(Stream& in)
{
    // This reads the device directly and takes everything left, so it must be the last field read
    // from the stream.
    return in.device()->readAll();
}

QByteArray WireFormat::packCode(const QString& digits)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeHexString(digits);
    return bytes;
}

QByteArray WireFormat::varNumber(quint32 value)
{
    QByteArray bytes;
    Stream out(&bytes, QIODevice::WriteOnly);
    out.writeVarNumber(value);
    return bytes;
}

} // namespace panelsim
