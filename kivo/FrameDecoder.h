#pragma once

#include <QByteArray>

namespace kivo {

// Rebuilds frames from the line one byte at a time and checks them; owns no
// I/O. States: outside a frame or in a frame, each with or without a pending
// escape. A start flag always (re)enters a frame with an empty buffer, an end
// flag inside a frame always leaves it, and both states survive between
// reads, so a frame may arrive in any number of pieces.
class FrameDecoder
{
public:
    // Largest frame the length field can describe: a two-byte field and
    // 0x7FFF bytes of packet and CRC. Longer frames are dropped.
    static constexpr int MaxBufferSize = 2 + 0x7FFF;

    // Feeds one byte; true when it completed a good frame, whose packet
    // takePacket() then returns. Bad frames are logged and dropped.
    bool push(char byte);
    QByteArray takePacket();

    // Drops the partial frame; the in-frame and escape states stay.
    void clearBuffer() { m_buffer.clear(); }

    bool inFrame() const { return m_inFrame; }
    bool escapePending() const { return m_escapePending; }
    int bufferSize() const { return m_buffer.size(); }

private:
    void append(char byte);
    bool endFrame();

    QByteArray m_buffer;
    QByteArray m_packet;
    bool m_escapePending = false;
    bool m_inFrame = false;
};

} // namespace kivo
