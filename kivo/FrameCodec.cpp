#include "kivo/FrameCodec.h"

#include <array>
#include <cstring>

namespace kivo {

namespace {

using CrcTable = std::array<quint16, 256>;

// Entry i: the CRC register after shifting i << 8 through eight steps of the
// polynomial 0x1021.
constexpr CrcTable makeCrcTable()
{
    CrcTable t{};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = static_cast<quint16>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<quint16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        t[static_cast<size_t>(i)] = crc;
    }
    return t;
}

// The register after byte i and then one more zero byte, from the table of
// one byte less.
constexpr CrcTable followedByZero(const CrcTable& shorter, const CrcTable& t)
{
    CrcTable longer{};
    for (size_t i = 0; i < 256; ++i)
        longer[i] = static_cast<quint16>(((shorter[i] & 0xFF) << 8) ^ t[shorter[i] >> 8]);
    return longer;
}

// The table is linear (t[a ^ b] == t[a] ^ t[b]), so four bytes b0..b3 move
// the register c to t4[(c >> 8) ^ b0] ^ t3[(c & 0xFF) ^ b1] ^ t2[b2] ^ t1[b3],
// where tk holds the register after one byte and k - 1 zero bytes.
constexpr CrcTable kCrc1 = makeCrcTable();
constexpr CrcTable kCrc2 = followedByZero(kCrc1, kCrc1);
constexpr CrcTable kCrc3 = followedByZero(kCrc2, kCrc1);
constexpr CrcTable kCrc4 = followedByZero(kCrc3, kCrc1);
static_assert(kCrc1[1] == 0x1021 && kCrc1[255] == 0x1EF0, "CRC table of polynomial 0x1021");

quint16 crcUpdate(quint16 crc, const char* data, int size)
{
    const auto* p = reinterpret_cast<const quint8*>(data);
    for (; size >= 4; size -= 4, p += 4)
        crc = kCrc4[(crc >> 8) ^ p[0]] ^ kCrc3[(crc & 0xFF) ^ p[1]] ^ kCrc2[p[2]] ^ kCrc1[p[3]];
    for (; size > 0; --size, ++p)
        crc = static_cast<quint16>(kCrc1[(crc >> 8) ^ *p] ^ (crc << 8));
    return crc;
}

bool needsEscape(char byte)
{
    // 7D, 7E and 7F.
    return static_cast<quint8>(byte - FrameCodec::Escape) <= 2;
}

// Whether any of the eight bytes is 7D, 7E or 7F: for a byte below 0x80,
// adding 3 sets bit 7 exactly for those three (no carry crosses a byte).
bool anyNeedsEscape(quint64 word)
{
    constexpr quint64 low7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr quint64 three = 0x0303030303030303ull;
    constexpr quint64 high = 0x8080808080808080ull;
    return (((word & low7) + three) & ~word & high) != 0;
}

// Writes one byte, escaped when needed, to out; returns the end of the output.
char* escapeByte(char* out, char byte)
{
    if (needsEscape(byte)) {
        *out++ = FrameCodec::Escape;
        *out++ = static_cast<char>(byte - FrameCodec::Escape);
    } else {
        *out++ = byte;
    }
    return out;
}

// Writes the n bytes at in, escaped, to out; returns the end of the output.
// Runs of eight bytes that need no escape are copied whole.
char* escapeInto(char* out, const char* in, int n)
{
    const char* const end = in + n;
    while (end - in >= 8) {
        quint64 word;
        std::memcpy(&word, in, 8);
        if (!anyNeedsEscape(word)) {
            std::memcpy(out, in, 8);
            out += 8;
            in += 8;
            continue;
        }
        for (const char* stop = in + 8; in != stop; ++in)
            out = escapeByte(out, *in);
    }
    for (; in != end; ++in)
        out = escapeByte(out, *in);
    return out;
}

// The length field of a packet of size bytes; returns its size (1 or 2).
int writeLengthField(char* out, int size)
{
    const quint16 length = static_cast<quint16>(size + 2);
    if (length < 0x80) {
        out[0] = static_cast<char>(length);
        return 1;
    }
    const quint16 field = static_cast<quint16>(length | 0x8000);
    out[0] = static_cast<char>(field >> 8);
    out[1] = static_cast<char>(field & 0xFF);
    return 2;
}

} // namespace

quint16 FrameCodec::crcTableEntry(int index)
{
    return kCrc1[static_cast<size_t>(index & 0xFF)];
}

quint16 FrameCodec::crc16(const char* data, int size)
{
    return crcUpdate(0xFFFF, data, size);
}

int FrameCodec::plainRun(const char* data, int size)
{
    int i = 0;
    for (; size - i >= 8; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (anyNeedsEscape(word))
            break;
    }
    while (i < size && !needsEscape(data[i]))
        ++i;
    return i;
}

QByteArray FrameCodec::frameBody(const QByteArray& packet)
{
    QByteArray body(packet.size() + 4, Qt::Uninitialized);
    char* out = body.data();
    const int fieldSize = writeLengthField(out, packet.size());
    if (!packet.isEmpty())
        std::memcpy(out + fieldSize, packet.constData(), static_cast<size_t>(packet.size()));
    const int covered = fieldSize + packet.size();
    const quint16 crc = crc16(out, covered);
    out[covered] = static_cast<char>(crc >> 8);
    out[covered + 1] = static_cast<char>(crc & 0xFF);
    body.resize(covered + 2);
    return body;
}

QByteArray FrameCodec::escapeFrame(const QByteArray& body)
{
    // Room for the worst case, every byte escaped; cut to size afterwards.
    QByteArray frame(2 * body.size() + 2, Qt::Uninitialized);
    char* const begin = frame.data();
    char* out = begin;
    *out++ = StartFlag;
    out = escapeInto(out, body.constData(), body.size());
    *out++ = EndFlag;
    frame.resize(static_cast<int>(out - begin));
    return frame;
}

QByteArray FrameCodec::frame(const char* packet, int size)
{
    char field[2];
    const int fieldSize = writeLengthField(field, size);
    quint16 crc = crcUpdate(0xFFFF, field, fieldSize);
    crc = crcUpdate(crc, packet, size);
    const char crcBytes[2] = {static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)};

    QByteArray frame(2 * (fieldSize + size + 2) + 2, Qt::Uninitialized);
    char* const begin = frame.data();
    char* out = begin;
    *out++ = StartFlag;
    out = escapeInto(out, field, fieldSize);
    out = escapeInto(out, packet, size);
    out = escapeInto(out, crcBytes, 2);
    *out++ = EndFlag;
    frame.resize(static_cast<int>(out - begin));
    return frame;
}

QByteArray FrameCodec::hexDump(const QByteArray& bytes)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray text;
    text.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const quint8 value = static_cast<quint8>(byte);
        text.append(digits[value >> 4]);
        text.append(digits[value & 0x0F]);
        text.append(' ');
    }
    return text;
}

QByteArray FrameCodec::headerDump(const QByteArray& packet)
{
    return hexDump(packet.left(4)) + "(" + QByteArray::number(packet.size()) + " bytes)";
}

} // namespace kivo
