#include "kivo/FrameCodec.h"

#include <array>

namespace kivo {

namespace {

const std::array<quint16, 256>& crcTable()
{
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 crc = static_cast<quint16>(i << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<quint16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
            t[static_cast<size_t>(i)] = crc;
        }
        return t;
    }();
    return table;
}

bool needsEscape(char byte)
{
    return byte == FrameCodec::Escape || byte == FrameCodec::StartFlag || byte == FrameCodec::EndFlag;
}

} // namespace

void FrameCodec::initCrcTable()
{
    crcTable();
}

quint16 FrameCodec::crcTableEntry(int index)
{
    return crcTable()[static_cast<size_t>(index & 0xFF)];
}

quint16 FrameCodec::crc16(const char* data, int size)
{
    const auto& table = crcTable();
    quint16 crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        const quint8 byte = static_cast<quint8>(data[i]);
        crc = static_cast<quint16>(table[((crc >> 8) ^ byte) & 0xFF] ^ (crc << 8));
    }
    return crc;
}

QByteArray FrameCodec::frameBody(const QByteArray& packet)
{
    const quint16 length = static_cast<quint16>(packet.size() + 2);
    QByteArray body;
    body.reserve(packet.size() + 4);
    if (length < 0x80) {
        body.append(static_cast<char>(length));
    } else {
        const quint16 field = length | 0x8000;
        body.append(static_cast<char>(field >> 8));
        body.append(static_cast<char>(field & 0xFF));
    }
    body.append(packet);
    const quint16 crc = crc16(body);
    body.append(static_cast<char>(crc >> 8));
    body.append(static_cast<char>(crc & 0xFF));
    return body;
}

QByteArray FrameCodec::escapeFrame(const QByteArray& body)
{
    QByteArray frame;
    frame.reserve(body.size() + 8);
    frame.append(StartFlag);
    for (const char byte : body) {
        if (needsEscape(byte)) {
            frame.append(Escape);
            frame.append(static_cast<char>(byte - Escape));
        } else {
            frame.append(byte);
        }
    }
    frame.append(EndFlag);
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
