#pragma once

#include <QByteArray>

namespace kivo {

// The frame format of the panel link, as plain functions without I/O:
// CRC-16/CCITT-FALSE, the length field and the escaping of the flag bytes.
//
// One frame: 7E, length field, packet, CRC, 7F. The length field counts the
// packet and the CRC: one byte below 0x80, else two bytes big-endian with bit
// 15 set. The CRC covers the length field and the packet. Between the flags
// each of 7D, 7E and 7F travels as 7D followed by the byte minus 0x7D.
class FrameCodec
{
public:
    static constexpr char StartFlag = 0x7E;
    static constexpr char EndFlag = 0x7F;
    static constexpr char Escape = 0x7D;        // "KIVO_NON_FRAME" in the traces
    static constexpr int MaxLength = 0x7FFF;    // largest value of the length field
    static constexpr int MaxPacketSize = MaxLength - 2;

    // The CRC tables (polynomial 0x1021) are built at compile time.
    static quint16 crcTableEntry(int index);
    // Initial value 0xFFFF, not reflected, no final XOR.
    static quint16 crc16(const char* data, int size);
    static quint16 crc16(const QByteArray& data) { return crc16(data.constData(), data.size()); }

    // Length field, packet and CRC, unescaped and without flags.
    static QByteArray frameBody(const QByteArray& packet);
    // Start flag, the escaped body, end flag.
    static QByteArray escapeFrame(const QByteArray& body);
    // The whole frame of a packet in one go: escapeFrame(frameBody(packet)).
    static QByteArray frame(const char* packet, int size);

    // How many bytes from the start need no escape (none is 7D, 7E or 7F).
    static int plainRun(const char* data, int size);

    // Each byte as two lower-case hex digits and a space: "0a ff ".
    static QByteArray hexDump(const QByteArray& bytes);
    // A packet for the traces: its first four bytes (transport sequence,
    // acknowledgement, command word) and its size, never the payload, which
    // may hold an access code.
    static QByteArray headerDump(const QByteArray& packet);
};

} // namespace kivo
