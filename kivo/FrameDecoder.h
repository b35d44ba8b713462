#pragma once

#include <QByteArray>

namespace kivo {

class CountedWarning;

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

    FrameDecoder() = default;
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Feeds one byte; true when it completed a good frame, whose packet
    // takePacket() then returns. Bad frames are logged and dropped: each in
    // full, or through warnings where set (setWarnings()).
    bool push(char byte)
    {
        // Most bytes are plain data inside a frame: store them and go on.
        if (m_inFrame && !m_escapePending && m_size < m_capacity
            && static_cast<quint8>(byte - 0x7D) > 2) {
            m_data[m_size++] = byte;
            return false;
        }
        return pushOne(byte);
    }
    // Feeds up to size bytes, as many single pushes would, but stops right
    // after a byte that completed a good frame (completed is then true).
    // Returns how many bytes it took.
    int push(const char* data, int size, bool& completed);
    QByteArray takePacket();

    // Drops the partial frame; the in-frame and escape states stay.
    void clearBuffer() { m_size = 0; }

    bool inFrame() const { return m_inFrame; }

    // Has warnings decide which of the bad frames' lines are logged in full
    // and count the rest; not owned. summarizeBadFrames() is its summary.
    void setWarnings(CountedWarning* warnings) { m_warnings = warnings; }
    static void summarizeBadFrames(int count, int periodMs);
    int bufferSize() const { return m_size; }

private:
    // The whole state machine for one byte: flags, escapes, growing the buffer.
    bool pushOne(char byte);
    void append(char byte);
    bool endFrame();
    // Whether the line of a bad frame is to be logged in full.
    bool logInFull();

    // Unescaped bytes of the frame being received: the first m_size bytes of
    // m_buffer, which grows as needed up to MaxBufferSize and is kept.
    QByteArray m_buffer;
    char* m_data = nullptr;
    int m_size = 0;
    int m_capacity = 0;
    QByteArray m_packet;
    bool m_escapePending = false;
    bool m_inFrame = false;
    CountedWarning* m_warnings = nullptr;
};

} // namespace kivo
